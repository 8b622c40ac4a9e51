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

# The version of the npm package tree-sitter, whose vendor/tree-sitter/lib is
# the runtime (the package names no version of the C library itself; see the
# runtime patches). Code that reads the runtime's internal structures refuses
# another version than its own (src/index/CMakeLists.txt); a new npm install
# configures the build again.
set(QUORVANE_TS_PACKAGE_JSON ${QUORVANE_NODE_MODULES}/tree-sitter/package.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QUORVANE_TS_PACKAGE_JSON})
file(READ ${QUORVANE_TS_PACKAGE_JSON} ts_package)
string(JSON QUORVANE_TS_PACKAGE_VERSION GET "${ts_package}" version)

# quorvane_patched_src(<out var> <name> <src dir> OUTPUTS <file>... PATCHES <patch>...)
# Copies a src/ folder of the runtime or a grammar into the build tree and
# applies patches of ours to the copy, in the order given; node_modules stays
# exactly as npm installed it. OUTPUTS are the files compiled from the copy.
# Each patch file says what it guards against and when it can go.
find_program(QUORVANE_PATCH_PROGRAM patch REQUIRED)
function(quorvane_patched_src out_var name src_dir)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "" "OUTPUTS;PATCHES")
  set(copy_dir ${CMAKE_BINARY_DIR}/third_party/${name})
  set(outputs)
  set(sources)
  foreach(file ${arg_OUTPUTS})
    list(APPEND outputs ${copy_dir}/src/${file})
    list(APPEND sources ${src_dir}/${file})
  endforeach()
  set(apply_patches)
  foreach(patch_file ${arg_PATCHES})
    list(APPEND apply_patches
      COMMAND ${QUORVANE_PATCH_PROGRAM} --batch --forward --silent --no-backup-if-mismatch
              -p1 -d ${copy_dir} -i ${patch_file})
  endforeach()
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${copy_dir}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${src_dir} ${copy_dir}/src
    ${apply_patches}
    # The copies may keep the installed files' old times; the outputs must
    # look newer than the patches, or they would be made again on every build.
    COMMAND ${CMAKE_COMMAND} -E touch ${outputs}
    # This file too: a patch added to a list may be older than the copy.
    DEPENDS ${arg_PATCHES} ${sources} ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    COMMENT "Patching the ${name} sources"
    VERBATIM)
  set(${out_var} ${copy_dir}/src PARENT_SCOPE)
endfunction()

# Recovering from a syntax error can take time with the square of the run of
# tokens that do not parse; the patched runtime gives up on such a parse. It
# releases and merges the nodes of its parse stack without recursion, which
# deep nesting overflowed, and it gives up any parse whose work, counted in
# steps, passes an allowance per byte of the file.
quorvane_patched_src(QUORVANE_TS_SRC tree-sitter ${QUORVANE_TS_LIB}/src
  OUTPUTS lib.c parser.c
  PATCHES ${CMAKE_SOURCE_DIR}/cmake/tree-sitter-runtime-error-recovery.patch
          ${CMAKE_SOURCE_DIR}/cmake/tree-sitter-runtime-deep-stack.patch
          ${CMAKE_SOURCE_DIR}/cmake/tree-sitter-runtime-work-bound.patch)

add_library(quorvane_ts_runtime STATIC ${QUORVANE_TS_SRC}/lib.c)
target_include_directories(quorvane_ts_runtime
  PUBLIC ${QUORVANE_TS_LIB}/include
  PRIVATE ${QUORVANE_TS_SRC})
target_compile_definitions(quorvane_ts_runtime PRIVATE _POSIX_C_SOURCE=200112L _DEFAULT_SOURCE)
set_target_properties(quorvane_ts_runtime PROPERTIES C_STANDARD 11 C_STANDARD_REQUIRED ON C_EXTENSIONS OFF)
target_compile_options(quorvane_ts_runtime PRIVATE -w)
# Under the fuzzer the runtime keeps its edge coverage but not the tracing of
# its comparisons: recovering from an error, it looks every symbol of the
# grammar up in the parse table, and tracing those lookups, which give the
# fuzzer nothing to mutate towards, halved the rate of fuzz_items.
if(QUORVANE_FUZZ)
  target_compile_options(quorvane_ts_runtime PRIVATE -fno-sanitize-coverage=trace-cmp)
endif()

# quorvane_add_grammar(<target> <src dir> <extra include dirs>...)
function(quorvane_add_grammar target src_dir)
  add_library(${target} STATIC ${src_dir}/parser.c ${src_dir}/scanner.c)
  target_include_directories(${target} PRIVATE ${src_dir} ${ARGN})
  set_target_properties(${target} PROPERTIES C_STANDARD 11 C_STANDARD_REQUIRED ON)
  # Generated parser tables: warnings there are not ours to fix.
  target_compile_options(${target} PRIVATE -w)
  # The scanners' arrays grow through the runtime's allocator, which the
  # program sets (src/commands/run.cpp), rather than through plain realloc,
  # whose null result on a full memory they would write through.
  target_compile_definitions(${target} PRIVATE TREE_SITTER_REUSE_ALLOCATOR)
  set_property(GLOBAL APPEND PROPERTY QUORVANE_GRAMMAR_TARGETS ${target})
endfunction()


# The YAML and Python scanners write past the runtime's 1024-byte scanner
# state buffer on deeply nested input and crash the parse. The other scanners
# stay within it: Rust writes one byte, C++ at most 64, Bash checks every
# heredoc against the size before writing it, and JavaScript, TypeScript, TSX
# and PowerShell keep no state.
# Two scanners take time with the square of some input: Python reads a run of
# comment lines again after each one the parser consumes, and Bash, while the
# parser recovers from a syntax error, can read to the end of the file at
# every position. The YAML scanner kept rows and columns in 16 bits, so a
# file of more than 32,768 lines was a syntax error.
quorvane_patched_src(QUORVANE_PYTHON_SRC tree-sitter-python
  ${QUORVANE_NODE_MODULES}/tree-sitter-python/src
  OUTPUTS parser.c scanner.c
  PATCHES ${CMAKE_SOURCE_DIR}/cmake/tree-sitter-python-serialize.patch
          ${CMAKE_SOURCE_DIR}/cmake/tree-sitter-python-comment-lines.patch)
quorvane_patched_src(QUORVANE_YAML_SRC tree-sitter-yaml
  ${QUORVANE_NODE_MODULES}/@tree-sitter-grammars/tree-sitter-yaml/src
  OUTPUTS parser.c scanner.c
  PATCHES ${CMAKE_SOURCE_DIR}/cmake/tree-sitter-yaml-scanner-state.patch)
quorvane_patched_src(QUORVANE_BASH_SRC tree-sitter-bash
  ${QUORVANE_NODE_MODULES}/tree-sitter-bash/src
  OUTPUTS parser.c scanner.c
  PATCHES ${CMAKE_SOURCE_DIR}/cmake/tree-sitter-bash-expansion-word.patch)

quorvane_add_grammar(quorvane_ts_rust ${QUORVANE_NODE_MODULES}/tree-sitter-rust/src)
quorvane_add_grammar(quorvane_ts_python ${QUORVANE_PYTHON_SRC})
quorvane_add_grammar(quorvane_ts_cpp ${QUORVANE_NODE_MODULES}/tree-sitter-cpp/src)
quorvane_add_grammar(quorvane_ts_javascript ${QUORVANE_NODE_MODULES}/tree-sitter-javascript/src)
quorvane_add_grammar(quorvane_ts_typescript ${QUORVANE_NODE_MODULES}/tree-sitter-typescript/typescript/src)
quorvane_add_grammar(quorvane_ts_tsx ${QUORVANE_NODE_MODULES}/tree-sitter-typescript/tsx/src)
quorvane_add_grammar(quorvane_ts_bash ${QUORVANE_BASH_SRC})
quorvane_add_grammar(quorvane_ts_powershell ${QUORVANE_NODE_MODULES}/tree-sitter-powershell/src)
# The YAML scanner includes schema.core.c itself.
quorvane_add_grammar(quorvane_ts_yaml ${QUORVANE_YAML_SRC})

function(quorvane_link_third_party target)
  get_property(grammars GLOBAL PROPERTY QUORVANE_GRAMMAR_TARGETS)
  target_link_libraries(${target} PUBLIC ${grammars} quorvane_ts_runtime)
endfunction()
