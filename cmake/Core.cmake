# The program's sources, shared by the program, the renderer, tests and
# benchmarks: every source of src/ but the one with WinMain. Both builds
# define it here; qv_platform is the layer in one and the system's own
# libraries in the other.
file(GLOB QV_CORE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*/*.cpp)
list(REMOVE_ITEM QV_CORE_SOURCES ${CMAKE_SOURCE_DIR}/src/shell/Quorvina5.cpp)
add_library(quorvina5_core STATIC ${QV_CORE_SOURCES})
target_include_directories(quorvina5_core PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(quorvina5_core PUBLIC qv_platform)
