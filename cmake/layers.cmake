# quorvane_add_layer(<folder> [USES <folder>...] SOURCES <file>...
#                    [PUBLIC <target>...] [PRIVATE <target>...])
#
# Makes the library quorvane_<folder> of src/<folder>/, linked to the layers
# it USES and to nothing else of ours. A layer can name only layers made
# before it, that is below it in the order of the top CMakeLists.txt.
#
# The rule of the layers, which the build enforces: a layer's sources compile
# against the include roots of itself and of the layers it names, no others.
# Includes of the program's own headers are written "<folder>/<file>.h". The
# include root of a layer is a directory of the build tree that holds one
# symbolic link, <folder> -> src/<folder>, and a layer hands it on to the
# targets that link it and to none further up, for it links the layers it
# uses privately. An include of a layer it does not name, above it or below,
# names a folder that no include root of the compiled file holds, and fails
# to compile. So a layer names every layer whose headers it compiles against,
# those that a header of another layer includes too.
#
# An include with ".." or from "/", looked for beside the file that has it,
# would reach any layer; every layer waits for quorvane_include_guard
# (include_guard.cmake), which fails the build on one anywhere in src/.
#
# Third-party libraries are linked PUBLIC when the layer's headers include
# them, PRIVATE when only its sources do.

add_custom_target(quorvane_include_guard
  COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR}/src
    -P ${CMAKE_CURRENT_LIST_DIR}/include_guard.cmake
  COMMENT "Checking the includes of src/"
  VERBATIM)

function(quorvane_add_layer folder)
  cmake_parse_arguments(PARSE_ARGV 1 LAYER "" "" "USES;SOURCES;PUBLIC;PRIVATE")
  set(target quorvane_${folder})
  set(uses)
  foreach(used IN LISTS LAYER_USES)
    if(NOT TARGET quorvane_${used})
      message(FATAL_ERROR "layer ${folder} uses '${used}', which is no layer below it")
    endif()
    list(APPEND uses quorvane_${used})
  endforeach()
  add_library(${target} STATIC ${LAYER_SOURCES})
  set(root ${CMAKE_BINARY_DIR}/include/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
  add_dependencies(${target} quorvane_include_guard)
  target_link_libraries(${target}
    PUBLIC ${LAYER_PUBLIC}
    PRIVATE ${uses} ${LAYER_PRIVATE} quorvane_warnings)
endfunction()
