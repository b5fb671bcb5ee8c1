# The compiler warnings every C and C++ source of the project is built with,
# set here only. QV_WERROR makes them errors; the test command's builds
# set it, so a warning fails them.
option(QV_WERROR "Treat compiler warnings as errors" OFF)
add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-Wall> $<$<COMPILE_LANGUAGE:C,CXX>:-Wextra>)
if(QV_WERROR)
  add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-Werror>)
endif()
