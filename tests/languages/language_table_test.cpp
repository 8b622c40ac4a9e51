// The lists of languages kept outside the language table, in the benchmark's
// generators and in the seeds of the item fuzz target, have every language
// of the table they are meant to have: a new language fails here until they
// have it too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "languages/language_table.h"
#include "support/child_process.h"
#include "support/language_rows.h"
#include "support/temp_repo.h"

namespace quorvane::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kSourceDir = QUORVANE_SOURCE_DIR;

struct Generator {
  const char* name;
  // The arguments of python3, run in the source tree; "{dir}" stands for an
  // empty directory. The paths it prints, one a line, and those of the files
  // it writes into the directory are its kinds of file.
  std::vector<std::string> args;
  bool grammars_only;  // the list is meant to have every grammar, not every language
};

const Generator kGenerators[] = {
    {"the benchmark tree", {"bench/gen_repo.py", "--kinds"}, false},
    {"the files dimension of the scaling run", {"bench/gen_scale.py", "--kinds"}, false},
    {"the nesting dimensions of the scaling run", {"bench/gen_scale.py", "--nestings"}, true},
    {"the hostile files", {"bench/hostile.py", "--write", "{dir}", "200"}, true},
};

std::vector<std::string> kinds_of_file(const Generator& generator) {
  TempRepo work;
  std::vector<std::string> argv = {"python3"};
  for (const std::string& arg : generator.args) {
    argv.push_back(arg == "{dir}" ? work.root().string() : arg);
  }
  SpawnOptions options;
  options.cwd = kSourceDir;
  options.env = work.environment();
  options.env.push_back("PYTHONDONTWRITEBYTECODE=1");
  const RunResult run = run_process(argv, options);
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<std::string> paths;
  std::istringstream printed(run.out);
  for (std::string line; std::getline(printed, line);) paths.push_back(line);
  for (const auto& entry : fs::recursive_directory_iterator(work.root())) {
    if (entry.is_regular_file()) paths.push_back(entry.path().filename().string());
  }
  return paths;
}

TEST(LanguageTable, EveryBenchmarkGeneratorWritesEveryLanguage) {
  for (const Generator& generator : kGenerators) {
    SCOPED_TRACE(generator.name);
    std::set<const Language*> written;
    for (const std::string& path : kinds_of_file(generator)) {
      const Language* row = row_of_path(path);
      EXPECT_TRUE(row && (row->grammar || !generator.grammars_only))
          << path << " has no language of the table with a grammar";
      written.insert(row);
    }
    const auto covered = [&](const Language& row) {
      return (generator.grammars_only && !row.grammar) || written.contains(&row);
    };
    EXPECT_EQ(rows_left_out(covered), "") << "languages it writes no file of";
  }
}

// The item fuzz targets pick the grammar of an input by its first byte,
// modulo the number of rows with a grammar. Their seeds are named for the
// language they are written in: the name, after a prefix that says how the
// seed nests, starts with the language's name or one of its extensions. The
// first folder holds the plain seeds.
const std::vector<fs::path> kSeedDirs = {kSourceDir / "fuzz/corpus/fuzz_items",
                                         kSourceDir / "fuzz/corpus/fuzz_items_deep",
                                         kSourceDir / "fuzz/regressions/fuzz_items_deep"};

const Language* language_of_seed(std::string_view name) {
  for (std::string_view prefix : {"deep_", "flat_", "nested_"}) {
    if (name.starts_with(prefix)) name.remove_prefix(prefix.size());
  }
  name = name.substr(0, name.find('_'));
  if (name == "ps") name = "powershell";
  for (const Language& row : language_table()) {
    bool named = row.name == name;
    for_each_extension(row, [&](std::string_view extension) { named = named || extension == name; });
    if (named) return &row;
  }
  return nullptr;
}

TEST(LanguageTable, FuzzSeedsPickTheGrammarTheyAreNamedFor) {
  std::vector<const Language*> grammar_rows;
  for (const Language& row : language_table()) {
    if (row.grammar) grammar_rows.push_back(&row);
  }
  std::set<const Language*> seeded;  // by an input of plain text (first byte below 128)
  for (const fs::path& dir : kSeedDirs) {
    for (const auto& entry : fs::directory_iterator(dir)) {
      const std::string name = entry.path().filename().string();
      SCOPED_TRACE(entry.path().string());
      const Language* row = language_of_seed(name);
      ASSERT_TRUE(row && row->grammar) << "the name gives no language with a grammar";
      std::ifstream in(entry.path(), std::ios::binary);
      const int first = in.get();
      ASSERT_NE(first, EOF) << "an empty seed";
      EXPECT_EQ(grammar_rows[static_cast<std::size_t>(first) % grammar_rows.size()]->name,
                row->name)
          << "its first byte, " << first << ", picks another grammar";
      if (first < 128 && dir == kSeedDirs.front()) seeded.insert(row);
    }
  }
  const auto covered = [&](const Language& row) { return !row.grammar || seeded.contains(&row); };
  EXPECT_EQ(rows_left_out(covered), "") << "grammars without a seed of plain text";
}

}  // namespace
}  // namespace quorvane::testing
