// A byte order mark at the start of a file only marks the encoding: every
// language judges the file as it judges the same file without one.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/e2e.h"
#include "support/language_rows.h"

namespace quorvane::e2e {
namespace {

constexpr const char* kManifest =
    "[[requirements]]\nid = \"REQ-A\"\nrequired_stages = [\"impl\"]\n";
constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";

std::string with_crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

struct LanguageFile {
  std::string name;
  std::string path;
  std::string content;  // with LF line ends; each gives a misplaced tag
};

// Most tags sit on the first line, right after where the mark goes.
const std::vector<LanguageFile> kFiles = {
    {"Rust", "a.rs", "// [unit->REQ-A]\nconst LIMIT: u32 = 1;\n"},
    {"Python", "a.py", "# [unit->REQ-A]\nLIMIT = 1\n"},
    {"C++", "a.cpp", "// [unit->REQ-A]\nint limit = 1;\n"},
    {"JavaScript", "a.js", "// [unit->REQ-A]\nexport const LIMIT = 1;\n"},
    {"TypeScript", "a.ts", "// [unit->REQ-A]\nexport const LIMIT = 1;\n"},
    {"TSX", "a.tsx", "// [unit->REQ-A]\nexport const LIMIT = 1;\n"},
    {"Bash", "a.sh", "# [unit->REQ-A]\nLIMIT=1\n"},
    {"PowerShell", "a.ps1", "# [unit->REQ-A]\nparam($a)\n$x = 1\n"},
    {"YAML", "a.yaml", "# [unit->REQ-A]\n[1, 2]\n"},
    {"CMake", "CMakeLists.txt", "# [unit->REQ-A]\n\nset(X 1)\n# [unit->REQ-A]\n"},
    {"Markdown", "a.md", "<!-- [doc->REQ-A] -->\n[unit->REQ-A]\n"},
    // A first line that holds only the mark is blank, so the comment below
    // it still opens the file's header.
    {"Rust, mark alone on the first line", "a.rs", "\n// [unit->REQ-A]\nuse std::fmt;\nfn f() {}\n"},
    {"Markdown, mark alone on the first line", "a.md", "\n<!-- [doc->REQ-A] -->\n"},
};

TEST(ByteOrderMarkEndToEnd, EveryLanguageJudgesTheFileAsWithoutIt) {
  for (const LanguageFile& file : kFiles) {
    for (bool crlf : {false, true}) {
      SCOPED_TRACE(file.name + (crlf ? " (CR LF)" : " (LF)"));
      const std::string content = crlf ? with_crlf(file.content) : file.content;
      TempRepo plain({{"quorvane.toml", kManifest}, {file.path, content}});
      TempRepo marked({{"quorvane.toml", kManifest}, {file.path, kByteOrderMark + content}});
      const RunResult expected = plain.run({"check"});
      const RunResult result = marked.run({"check"});
      // The case must show a judgement, or the comparison proves nothing.
      EXPECT_NE(expected.out.find("misplaced_tag"), std::string::npos) << expected.out;
      EXPECT_EQ(expected.out.find("not placement-judged"), std::string::npos) << expected.out;
      EXPECT_EQ(result.out, expected.out);
      EXPECT_EQ(result.err, expected.err);
      EXPECT_EQ(result.status, expected.status);
    }
  }
}

TEST(ByteOrderMarkEndToEnd, CMakeListsWithMarkIsJudged) {
  const std::string text = "project(demo)\nadd_library(core core.cpp)\n# [impl->REQ-A]\n";
  const std::string report =
      "1 requirements: 1 complete, 0 incomplete, 1 findings\n"
      "  [OK] REQ-A  required: [impl]  stages: -doc +impl -unit -int\n"
      "\n"
      "Findings:\n"
      "  [must] misplaced_tag REQ-A criterion=tag-placement stage=impl CMakeLists.txt:3 \u2014 "
      "impl tag is not attached to an evidence item: a function, type, or value declaration "
      "must start on this line or directly below it, separated only by blank, comment, or "
      "attribute lines\n";
  expect_cases({
      {"LF",
       {{"quorvane.toml", kManifest}, {"CMakeLists.txt", kByteOrderMark + text}},
       {"check"},
       report,
       "",
       1},
      {"CR LF",
       {{"quorvane.toml", kManifest}, {"CMakeLists.txt", kByteOrderMark + with_crlf(text)}},
       {"check"},
       report,
       "",
       1},
  });
}

// Files of TLA+ have no grammar and are never judged, so the comparison
// above would prove nothing for them.
TEST(ByteOrderMarkEndToEnd, TheFilesHaveEveryLanguageThatIsJudged) {
  const auto covered = [](const Language& row) {
    if (row.name == "tla") return true;
    for (const LanguageFile& file : kFiles)
      if (testing::row_of_path(file.path) == &row) return true;
    return false;
  };
  EXPECT_EQ(testing::rows_left_out(covered), "") << "languages with no file in kFiles";
}

}  // namespace
}  // namespace quorvane::e2e
