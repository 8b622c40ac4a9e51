// The cost of each file's code item index: reads the listed files and, for
// each one with a grammar, prints a line of tab-separated fields:
//   path, bytes, work the parse counted, tree (1) or none (0), syntax
//   errors (1) or none (0), CPU seconds of the parse, CPU seconds of the
//   whole index (parse and item walk, as placement builds it).
// The work is the count that bounds each parse (cmake/tree-sitter-runtime-
// work-bound.patch); CMake files, read by the project's own reader, count 0.
// Usage: parse_cost ROOT LIST_FILE [RUNS]  (LIST_FILE: one relative path a
// line; each time is the least of RUNS runs, default 1).
#include <time.h>
#include <tree_sitter/api.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "index/item_parser.h"
#include "languages/grammars.h"

// Defined by the patched runtime.
extern "C" std::uint64_t ts_parser_last_parse_work(const TSParser* self);

namespace {

double cpu_seconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Cost {
  std::uint64_t work = 0;
  bool tree = false;
  bool error = false;
  double parse_seconds = 0;
  double index_seconds = 0;
};

Cost measure(TSParser* parser, quorvane::ItemParser& items, quorvane::GrammarLanguage language,
             const std::string& text) {
  Cost cost;
  double start = cpu_seconds();
  if (const TSLanguage* grammar = quorvane::tree_sitter_language(language)) {
    ts_parser_set_language(parser, grammar);
    TSTree* tree = ts_parser_parse_string(parser, nullptr, text.data(),
                                          static_cast<std::uint32_t>(text.size()));
    cost.work = ts_parser_last_parse_work(parser);
    ts_tree_delete(tree);
  }
  double parsed = cpu_seconds();
  auto symbols = items.parse(text, quorvane::rules_for(language));
  double indexed = cpu_seconds();
  cost.tree = symbols.has_value();
  cost.error = symbols && symbols->has_error;
  cost.parse_seconds = parsed - start;
  cost.index_seconds = indexed - parsed;
  return cost;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: parse_cost ROOT LIST_FILE [RUNS]\n");
    return 2;
  }
  const std::string root = argv[1];
  std::ifstream list(argv[2]);
  const int runs = argc == 4 ? std::max(1, std::atoi(argv[3])) : 1;
  TSParser* parser = ts_parser_new();
  quorvane::ItemParser items;
  std::string line;
  while (std::getline(list, line)) {
    auto language = quorvane::grammar_for_path(line);
    if (line.empty() || !language) continue;
    std::ifstream file(root + "/" + line, std::ios::binary);
    if (!file) continue;
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    Cost best = measure(parser, items, *language, text);
    for (int run = 1; run < runs; ++run) {
      Cost again = measure(parser, items, *language, text);
      best.parse_seconds = std::min(best.parse_seconds, again.parse_seconds);
      best.index_seconds = std::min(best.index_seconds, again.index_seconds);
    }
    std::printf("%s\t%zu\t%llu\t%d\t%d\t%.6f\t%.6f\n", line.c_str(), text.size(),
                static_cast<unsigned long long>(best.work), best.tree, best.error,
                best.parse_seconds, best.index_seconds);
    std::fflush(stdout);
  }
  ts_parser_delete(parser);
  return 0;
}
