# cmake -DLAYERS=<cmake/layers.cmake> -DWORK=<scratch dir> -P layers_test.cmake
#
# Three layers made with quorvane_add_layer, bottom to top low, mid (uses
# low) and top (uses mid): each compiles against its own headers and those of
# the layers it names, and an include of any other layer, below or above,
# fails to compile. A layer that names one above it fails the configure step.
cmake_minimum_required(VERSION 3.25)

set(project ${WORK}/project)
set(build ${WORK}/build)

# A layer's source: its own header, then the includes given.
function(write_layer folder)
  set(includes "#include \"${folder}/${folder}.h\"\n")
  foreach(header IN LISTS ARGN)
    string(APPEND includes "#include \"${header}\"\n")
  endforeach()
  file(WRITE ${project}/src/${folder}/${folder}.h "inline int ${folder}_value() { return 1; }\n")
  file(WRITE ${project}/src/${folder}/${folder}.cpp
    "${includes}int ${folder}_call() { return ${folder}_value(); }\n")
endfunction()

function(run status_var output_var)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${status_var} ${status} PARENT_SCOPE)
  set(${output_var} "${out}${err}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
file(WRITE ${project}/src/low/CMakeLists.txt
  "quorvane_add_layer(low SOURCES low.cpp)\n")
file(WRITE ${project}/src/mid/CMakeLists.txt
  "quorvane_add_layer(mid USES low SOURCES mid.cpp)\n")
file(WRITE ${project}/src/top/CMakeLists.txt
  "quorvane_add_layer(top USES mid SOURCES top.cpp)\n")
file(WRITE ${project}/CMakeLists.txt
  "cmake_minimum_required(VERSION 3.25)\n"
  "project(layers_test LANGUAGES CXX)\n"
  "add_library(quorvane_warnings INTERFACE)\n"
  "include(${LAYERS})\n"
  "add_subdirectory(src/low)\nadd_subdirectory(src/mid)\nadd_subdirectory(src/top)\n")
write_layer(low)
write_layer(mid low/low.h)
write_layer(top mid/mid.h)
run(status output ${CMAKE_COMMAND} -S ${project} -B ${build})
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the layers do not configure:\n${output}")
endif()
run(status output ${CMAKE_COMMAND} --build ${build})
if(NOT status EQUAL 0)
  message(FATAL_ERROR "layers that include only what they name do not build:\n${output}")
endif()

# (layer, the include it must not compile with)
foreach(case "top;low/low.h" "mid;top/top.h" "low;mid/mid.h")
  list(GET case 0 folder)
  list(GET case 1 header)
  write_layer(low)
  write_layer(mid low/low.h)
  write_layer(top mid/mid.h)
  write_layer(${folder} ${header})
  run(status output ${CMAKE_COMMAND} --build ${build} --target quorvane_${folder})
  if(status EQUAL 0)
    message(FATAL_ERROR "${folder} compiles with #include \"${header}\", a layer it does not name")
  endif()
  string(FIND "${output}" "${header}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${folder} fails for another reason than \"${header}\":\n${output}")
  endif()
endforeach()

# A layer that names one above it, which is not made yet.
file(WRITE ${project}/src/mid/CMakeLists.txt
  "quorvane_add_layer(mid USES low top SOURCES mid.cpp)\n")
file(REMOVE_RECURSE ${build})
run(status output ${CMAKE_COMMAND} -S ${project} -B ${build})
if(status EQUAL 0)
  message(FATAL_ERROR "a layer that uses one above it configures")
endif()
string(FIND "${output}" "layer mid uses 'top', which is no layer below it" at)
if(at EQUAL -1)
  message(FATAL_ERROR "a layer that uses one above it fails without saying so:\n${output}")
endif()
file(REMOVE_RECURSE ${WORK})
