# quorvane_add_layer(<folder> [BELOW <folder>] SOURCES <file>...
#                    [PUBLIC <target>...] [PRIVATE <target>...])
#
# Makes the library quorvane_<folder> of src/<folder>/, linked to the layer
# BELOW it (and through that one to every layer further down).
#
# Includes of the program's own headers are written "<folder>/<file>.h". The
# include root of a layer is a directory of the build tree that holds one
# symbolic link, <folder> -> src/<folder>, and it is handed on only to the
# libraries that link to this one. A layer thus sees its own headers and those
# of the layers below it; an include of a layer above names a folder that no
# include root of the compiled file holds, and fails to compile.
#
# Every layer waits for quorvane_include_guard, which fails the build on an
# include with ".." or from "/" anywhere in src/: such an include, looked for
# beside the file that has it, would reach any layer.

add_custom_target(quorvane_include_guard
  COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR}/src
    -P ${CMAKE_CURRENT_LIST_DIR}/include_guard.cmake
  COMMENT "Checking the includes of src/"
  VERBATIM)

function(quorvane_add_layer folder)
  cmake_parse_arguments(PARSE_ARGV 1 LAYER "" "BELOW" "SOURCES;PUBLIC;PRIVATE")
  set(target quorvane_${folder})
  add_library(${target} STATIC ${LAYER_SOURCES})
  set(root ${CMAKE_BINARY_DIR}/include/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
  add_dependencies(${target} quorvane_include_guard)
  if(LAYER_BELOW)
    target_link_libraries(${target} PUBLIC quorvane_${LAYER_BELOW})
  endif()
  target_link_libraries(${target} PUBLIC ${LAYER_PUBLIC} PRIVATE ${LAYER_PRIVATE} quorvane_warnings)
endfunction()
