# The tree-sitter runtime and grammars: pinned C sources installed by
# `npm ci --ignore-scripts` into node_modules/, compiled here as static libraries.
# Each grammar ships its own tree_sitter/parser.h, so include directories stay
# private to each grammar's target.

set(QUORVANE_NODE_MODULES ${CMAKE_SOURCE_DIR}/node_modules)
set(QUORVANE_TS_LIB ${QUORVANE_NODE_MODULES}/tree-sitter/vendor/tree-sitter/lib)

if(NOT EXISTS ${QUORVANE_TS_LIB}/src/lib.c)
  message(FATAL_ERROR
    "tree-sitter sources are missing: run `npm ci --ignore-scripts` "
    "(scripts/build.sh does this) before configuring.")
endif()

add_library(quorvane_ts_runtime STATIC ${QUORVANE_TS_LIB}/src/lib.c)
target_include_directories(quorvane_ts_runtime
  PUBLIC ${QUORVANE_TS_LIB}/include
  PRIVATE ${QUORVANE_TS_LIB}/src)
target_compile_definitions(quorvane_ts_runtime PRIVATE _POSIX_C_SOURCE=200112L _DEFAULT_SOURCE)
set_target_properties(quorvane_ts_runtime PROPERTIES C_STANDARD 11 C_STANDARD_REQUIRED ON C_EXTENSIONS OFF)
target_compile_options(quorvane_ts_runtime PRIVATE -w)

# Our pre-order walk reads the runtime's internal structures, so it sees the
# runtime's private headers (and, unlike the runtime, keeps its warnings).
add_library(quorvane_ts_preorder STATIC ${CMAKE_SOURCE_DIR}/src/ts_preorder.c)
target_include_directories(quorvane_ts_preorder PRIVATE ${QUORVANE_TS_LIB}/src)
target_link_libraries(quorvane_ts_preorder PUBLIC quorvane_ts_runtime)
set_target_properties(quorvane_ts_preorder PROPERTIES C_STANDARD 11 C_STANDARD_REQUIRED ON)
target_compile_options(quorvane_ts_preorder PRIVATE -Wall -Wextra)

# quorvane_add_grammar(<target> <src dir> <extra include dirs>...)
function(quorvane_add_grammar target src_dir)
  add_library(${target} STATIC ${src_dir}/parser.c ${src_dir}/scanner.c)
  target_include_directories(${target} PRIVATE ${src_dir} ${ARGN})
  set_target_properties(${target} PROPERTIES C_STANDARD 11 C_STANDARD_REQUIRED ON)
  # Generated parser tables: warnings there are not ours to fix.
  target_compile_options(${target} PRIVATE -w)
  set_property(GLOBAL APPEND PROPERTY QUORVANE_GRAMMAR_TARGETS ${target})
endfunction()

quorvane_add_grammar(quorvane_ts_rust ${QUORVANE_NODE_MODULES}/tree-sitter-rust/src)
quorvane_add_grammar(quorvane_ts_python ${QUORVANE_NODE_MODULES}/tree-sitter-python/src)
quorvane_add_grammar(quorvane_ts_cpp ${QUORVANE_NODE_MODULES}/tree-sitter-cpp/src)
quorvane_add_grammar(quorvane_ts_javascript ${QUORVANE_NODE_MODULES}/tree-sitter-javascript/src)
quorvane_add_grammar(quorvane_ts_typescript ${QUORVANE_NODE_MODULES}/tree-sitter-typescript/typescript/src)
quorvane_add_grammar(quorvane_ts_tsx ${QUORVANE_NODE_MODULES}/tree-sitter-typescript/tsx/src)
quorvane_add_grammar(quorvane_ts_bash ${QUORVANE_NODE_MODULES}/tree-sitter-bash/src)
quorvane_add_grammar(quorvane_ts_powershell ${QUORVANE_NODE_MODULES}/tree-sitter-powershell/src)
# The YAML scanner includes schema.core.c itself.
quorvane_add_grammar(quorvane_ts_yaml ${QUORVANE_NODE_MODULES}/@tree-sitter-grammars/tree-sitter-yaml/src)

function(quorvane_link_third_party target)
  get_property(grammars GLOBAL PROPERTY QUORVANE_GRAMMAR_TARGETS)
  target_link_libraries(${target} PUBLIC ${grammars} quorvane_ts_preorder quorvane_ts_runtime)
endfunction()
