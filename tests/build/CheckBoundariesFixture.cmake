# Runs CheckBoundaries.cmake on a fixture tree (tests/build/boundaries: a
# program's src/ beside a layer's public and private folders), one program
# source at a time, and checks that it passes exactly the source that keeps
# to the public folders and names the header or folder of each that does not.
# Run as: cmake -DFIXTURE=... -DWORK_DIR=... -DCXX=... -DCHECK=... -P CheckBoundariesFixture.cmake
cmake_minimum_required(VERSION 3.20)
set(include_public "-I${FIXTURE}/platform/include -I${FIXTURE}/platform/extensions")
# source | extra flags | what the check must say ("" for a pass)
set(cases
  "public_only.cpp||"
  "direct.cpp||direct.cpp includes the layer's internal ${FIXTURE}/platform/user32/internal.h"
  "through_header.cpp||through_header.cpp includes the layer's internal ${FIXTURE}/platform/user32/internal.h"
  "public_only.cpp|-I${FIXTURE}/platform/user32|public_only.cpp sees the layer's internal ${FIXTURE}/platform/user32")
set(failures "")
set(n 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 source)
  list(GET fields 1 flags)
  list(GET fields 2 expected)
  math(EXPR n "${n} + 1")
  set(build "${WORK_DIR}/case-${n}")
  file(REMOVE_RECURSE "${build}")
  file(MAKE_DIRECTORY "${build}")
  file(WRITE "${build}/compile_commands.json" "[{\"directory\": \"${build}\", \"command\": \"${CXX} ${include_public} ${flags} -o ${source}.o -c ${FIXTURE}/src/${source}\", \"file\": \"${FIXTURE}/src/${source}\"}]\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${build} -DSOURCE_DIR=${FIXTURE} -P ${CHECK}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  set(said "${out}${err}")
  if(expected STREQUAL "")
    if(NOT rc EQUAL 0)
      string(APPEND failures "case ${n} (${source}) should pass, but:\n${said}\n")
    endif()
  else()
    string(FIND "${said}" "${expected}" at)
    if(rc EQUAL 0 OR at EQUAL -1)
      string(APPEND failures "case ${n} (${source} ${flags}) should fail with \"${expected}\", but:\n${said}\n")
    endif()
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "${n} cases checked")
