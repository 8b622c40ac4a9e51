// The floor for placement judgement: reads the listed files and parses each
// with the grammar quorvane would use for it, and does nothing else with the
// tree. Usage: parse_only ROOT LIST_FILE (LIST_FILE: one relative path a line).
// Prints the number of files parsed, of trees with errors and the bytes read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <tree_sitter/api.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "index/cmake_syntax.h"
#include "languages/grammars.h"

namespace {

using quorvane::GrammarLanguage;

// One read into a buffer that is reused from file to file.
bool read_file(const std::string& path, std::string& buffer) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  if (ok) {
    buffer.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (ok && done < buffer.size()) {
      ssize_t n = ::read(fd, buffer.data() + done, buffer.size() - done);
      if (n <= 0) ok = false; else done += static_cast<std::size_t>(n);
    }
  }
  ::close(fd);
  return ok;
}

// Whether the tree has errors; the tree itself is dropped at once.
bool parse_has_error(TSParser* parser, GrammarLanguage language, const std::string& text) {
  if (language == GrammarLanguage::CMake) return quorvane::parse_cmake(text).root().has_error;
  ts_parser_set_language(parser, quorvane::tree_sitter_language(language));
  TSTree* tree = ts_parser_parse_string(parser, nullptr, text.data(),
                                        static_cast<std::uint32_t>(text.size()));
  bool error = ts_node_has_error(ts_tree_root_node(tree));
  ts_tree_delete(tree);
  return error;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: parse_only ROOT LIST_FILE\n");
    return 2;
  }
  const std::string root = argv[1];
  std::ifstream list(argv[2]);
  TSParser* parser = ts_parser_new();
  std::string buffer;
  std::string line;
  unsigned long parsed = 0, with_errors = 0, skipped = 0;
  unsigned long long bytes = 0;
  while (std::getline(list, line)) {
    if (line.empty()) continue;
    auto language = quorvane::grammar_for_path(line);
    if (!language || !read_file(root + "/" + line, buffer)) {
      ++skipped;
      continue;
    }
    bytes += buffer.size();
    ++parsed;
    if (parse_has_error(parser, *language, buffer)) {
      ++with_errors;
      if (std::getenv("PARSE_ONLY_VERBOSE")) std::fprintf(stderr, "error tree: %s\n", line.c_str());
    }
  }
  ts_parser_delete(parser);
  std::printf("parsed %lu files (%llu bytes), %lu with syntax errors, %lu skipped\n", parsed,
              bytes, with_errors, skipped);
  return 0;
}
