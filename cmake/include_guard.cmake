# cmake -DROOT=<dir> -P include_guard.cmake
#
# Fails, naming each one, when a source or header under ROOT has an include
# whose path climbs out of a folder ("..") or starts at the file system's
# root. A quoted include is first looked for beside the file that has it, and
# from there "../trace/trace.h" reaches any folder of src/, past the layers'
# include roots (layers.cmake).
cmake_minimum_required(VERSION 3.25)

if(NOT IS_DIRECTORY "${ROOT}")
  message(FATAL_ERROR "include_guard.cmake: ROOT is no directory: '${ROOT}'")
endif()

file(GLOB_RECURSE files LIST_DIRECTORIES false "${ROOT}/*.h" "${ROOT}/*.c" "${ROOT}/*.cpp")
list(SORT files)
set(refused)
foreach(file IN LISTS files)
  file(READ "${file}" rest)
  set(line 1)
  while(rest MATCHES "#[ \t]*include[_a-z]*[ \t]*[\"<]([^\"<>\n]*)[\">]")
    set(directive "${CMAKE_MATCH_0}")
    set(path "${CMAKE_MATCH_1}")
    string(FIND "${rest}" "${directive}" at)
    string(SUBSTRING "${rest}" 0 ${at} before)
    string(REGEX REPLACE "[^\n]" "" newlines "${before}")
    string(LENGTH "${newlines}" count)
    math(EXPR line "${line} + ${count}")
    string(LENGTH "${directive}" length)
    math(EXPR after "${at} + ${length}")
    string(SUBSTRING "${rest}" ${after} -1 rest)
    if(path MATCHES "^/" OR "/${path}/" MATCHES "/\\.\\./")
      file(RELATIVE_PATH name "${ROOT}" "${file}")
      list(APPEND refused "  ${name}:${line}: ${directive}")
    endif()
  endwhile()
endforeach()

if(refused)
  list(JOIN refused "\n" lines)
  message(FATAL_ERROR
    "includes of the program's headers are written \"<folder>/<file>.h\", "
    "never with \"..\" or from \"/\":\n${lines}")
endif()
