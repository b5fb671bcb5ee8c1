# The 32-bit Windows build: the program and the renderer from the same sources
# as the Linux build, against the real system libraries instead of platform/.
# Both executables link the C and C++ run-times statically, so they need only
# system DLLs, and carry dialog template 1 as their only resource.
if(NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  message(FATAL_ERROR "The Windows build targets 32-bit Windows; configure it with "
    "-DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i686-w64-mingw32.cmake")
endif()
enable_language(RC)

# A Visual Studio project defines both by default; the sources name the ANSI
# forms themselves, so either way builds the same program.
option(QV_WIN32_UNICODE "Define UNICODE and _UNICODE, as a Windows developer's project does" OFF)
if(QV_WIN32_UNICODE)
  add_compile_definitions(UNICODE _UNICODE)
endif()

# Both executables side by side at the top of the build directory.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# gcc links default-manifest.o into every executable when its run-time has
# one; an empty object of that name, found first, keeps the template the only
# resource.
set(QV_NO_MANIFEST_DIR ${CMAKE_BINARY_DIR}/no-default-manifest)
file(MAKE_DIRECTORY ${QV_NO_MANIFEST_DIR})
file(WRITE ${QV_NO_MANIFEST_DIR}/empty.c "")
execute_process(
  COMMAND ${CMAKE_C_COMPILER} -c -o ${QV_NO_MANIFEST_DIR}/default-manifest.o ${QV_NO_MANIFEST_DIR}/empty.c
  RESULT_VARIABLE QV_RESULT)
if(NOT QV_RESULT EQUAL 0)
  message(FATAL_ERROR "Cannot compile the empty default-manifest.o")
endif()

add_link_options(-static -static-libgcc -static-libstdc++ -B${QV_NO_MANIFEST_DIR}/
  $<$<CONFIG:Release,MinSizeRel>:-s>)

# The same target names as the Linux build, so tools/render builds unchanged:
# qv_platform is the system's own libraries here, and quorvina5_res links the
# template, compiled by windres, into each executable.
add_library(qv_platform INTERFACE)
target_link_libraries(qv_platform INTERFACE comctl32 gdi32 user32 kernel32)

add_library(quorvina5_res OBJECT ${CMAKE_SOURCE_DIR}/res/Quorvina5.rc)

# The program's sources, as the Linux build defines them.
include(${CMAKE_SOURCE_DIR}/cmake/Core.cmake)

# WIN32 makes it a GUI-subsystem program (-mwindows): the CRT's
# WinMainCRTStartup runs and calls the program's WinMain.
add_executable(Quorvina5 WIN32 ${CMAKE_SOURCE_DIR}/src/shell/Quorvina5.cpp)
target_link_libraries(Quorvina5 PRIVATE quorvina5_core quorvina5_res)

# The renderer, a console program, as its own folder defines it.
if(EXISTS ${CMAKE_SOURCE_DIR}/tools/render/CMakeLists.txt)
  add_subdirectory(${CMAKE_SOURCE_DIR}/tools/render ${CMAKE_BINARY_DIR}/render)
else()
  add_custom_target(quorvina5-render ALL
    COMMAND ${CMAKE_COMMAND} -E echo "quorvina5-render: tools/render/ does not exist yet, nothing to build"
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
endif()

# The program's tests, which use Win32 calls only, cross-built to run under a
# Windows implementation (the Linux build runs them under Wine). GoogleTest
# comes from the sources Debian's googletest package ships, built here with
# the same toolchain. The Linux fixtures stay in the Linux build:
# save_bitmap_short_write_test.cpp stops a write short through a POSIX limit,
# save_bitmap_in_place_test.cpp saves as another user.
option(QV_WIN32_TESTS "Cross-build the program's tests" ON)
set(QV_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources")
if(QV_WIN32_TESTS)
  if(NOT EXISTS ${QV_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest's sources are not in ${QV_GOOGLETEST_SOURCE_DIR}: "
      "install Debian's googletest (scripts/setup.sh), or configure with -DQV_WIN32_TESTS=OFF")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  add_subdirectory(${QV_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # Every file that includes GoogleTest's headers gets its Notification for
  # the win32 thread model first.
  target_compile_options(gtest PUBLIC -include ${CMAKE_SOURCE_DIR}/tests/wine/gtest_notification.h)

  set(QV_PROGRAM_TESTS_DIR ${CMAKE_SOURCE_DIR}/tests/program)
  file(GLOB QV_PROGRAM_TEST_SOURCES CONFIGURE_DEPENDS ${QV_PROGRAM_TESTS_DIR}/*_test.cpp)
  list(REMOVE_ITEM QV_PROGRAM_TEST_SOURCES ${QV_PROGRAM_TESTS_DIR}/save_bitmap_short_write_test.cpp
    ${QV_PROGRAM_TESTS_DIR}/save_bitmap_in_place_test.cpp)
  add_executable(quorvina5_program_tests ${QV_PROGRAM_TESTS_DIR}/scene_image.cpp ${QV_PROGRAM_TEST_SOURCES})
  target_compile_options(quorvina5_program_tests PRIVATE ${QV_WARNINGS})
  target_link_libraries(quorvina5_program_tests PRIVATE quorvina5_paint quorvina5_res GTest::gtest_main)
endif()
