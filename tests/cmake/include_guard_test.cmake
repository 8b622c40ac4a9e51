# cmake -DGUARD=<cmake/include_guard.cmake> -DWORK=<scratch dir> -P include_guard_test.cmake
#
# The include guard passes includes of "<folder>/<file>.h" and system headers,
# and refuses, with file and line, every include with a ".." component or an
# absolute path, however the directive is spaced.
cmake_minimum_required(VERSION 3.25)

function(run_guard status_var output_var)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -P ${GUARD}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${status_var} ${status} PARENT_SCOPE)
  set(${output_var} "${out}${err}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/scan/ok.cpp
  "#include \"scan/ok.h\"\n#include <vector>\n#include \"scan/a..b.h\"\n// x;y\n")
run_guard(status output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "a tree without such includes is refused:\n${output}")
endif()

file(WRITE ${WORK}/scan/bad.cpp
  "#include \"scan/ok.h\"\n\n#include \"../trace/trace.h\"\n")
file(WRITE ${WORK}/scan/deep/bad.h
  "// x;y\n#  include <../x.h>\n#include \"/abs/x.h\"\n#include_next \"scan/../ok.h\"\n"
  "#include \"../trace/trace.h\"\n")
run_guard(status output)
if(status EQUAL 0)
  message(FATAL_ERROR "includes out of the folder pass:\n${output}")
endif()
foreach(expected
    "scan/bad.cpp:3: #include \"../trace/trace.h\""
    "scan/deep/bad.h:2: #  include <../x.h>"
    "scan/deep/bad.h:3: #include \"/abs/x.h\""
    "scan/deep/bad.h:4: #include_next \"scan/../ok.h\""
    "scan/deep/bad.h:5: #include \"../trace/trace.h\"")
  string(FIND "${output}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "'${expected}' is not refused:\n${output}")
  endif()
endforeach()
if(output MATCHES "ok.cpp")
  message(FATAL_ERROR "a good include is refused:\n${output}")
endif()
file(REMOVE_RECURSE ${WORK})
