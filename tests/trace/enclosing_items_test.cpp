#include "trace/enclosing_items.h"

#include <gtest/gtest.h>

#include "support/e2e.h"
#include "support/item_builders.h"

namespace quorvane {
namespace {

using testing::scoped;
using testing::item;

TEST(EnclosingItems, ChoosesByTheAttachRuleOverScopedItemsOnly) {
  // 1  impl Widget {            (scoped, 1-12)
  // 2    // tag above draw
  // 3    fn draw() {            (scoped, 3-8)
  // 4      let x = 1;           (value declaration, unscoped)
  // 5      // tag above inner, after a blank line
  // 6
  // 7      fn inner() {}        (scoped, 7-7)
  // 8    }
  // 9    // trivia
  // 10   let y = 2;
  // 11   fn after() {}          (scoped, 11-11)
  // 12 }
  // 13 // tag past the end
  // 14 struct S;                (unscoped)
  FileSymbols symbols;
  symbols.items = {scoped("Widget", 1, 12), scoped("Widget::draw", 3, 8),
                   item("x", 4, 4, ItemCategory::ValueDeclaration),
                   scoped("Widget::draw::inner", 7, 7), scoped("Widget::after", 11, 11),
                   item("S", 14, 14, ItemCategory::TypeModuleBlock)};
  symbols.trivia_lines = {2, 5, 9, 13};
  symbols.blank_lines = {6};

  struct Case {
    unsigned line;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {2, "Widget::draw"},          // following item wins inside the enclosing one
      {3, "Widget::draw"},          // on the item's own first line
      {4, "Widget::draw::inner"},   // not the unscoped declaration; trivia leads on
      {5, "Widget::draw::inner"},   // blank and trivia lines may lie between
      {8, "Widget::draw"},          // closing line of the function
      {9, "Widget"},                // a code line separates the following item
      {13, std::nullopt},           // only an unscoped item follows
      {20, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(enclosing_symbol(symbols, c.line), c.expected) << "line " << c.line;
  }
}

TEST(EnclosingItems, TiesOnStartLine) {
  FileSymbols symbols;
  symbols.items = {scoped("outer", 3, 9), scoped("outer.inner", 3, 5), scoped("a", 12, 13),
                   scoped("b", 12, 12)};
  symbols.blank_lines = {10, 11};
  EXPECT_EQ(enclosing_symbol(symbols, 4), "outer.inner");  // the later, inner item
  EXPECT_EQ(enclosing_symbol(symbols, 7), "outer");
  // Line 9 closes outer; a follows only after it ends, so outer keeps it.
  EXPECT_EQ(enclosing_symbol(symbols, 9), "outer");
  EXPECT_EQ(enclosing_symbol(symbols, 1), std::nullopt);  // line 2 is code
  symbols.trivia_lines = {2};
  EXPECT_EQ(enclosing_symbol(symbols, 1), "outer");  // the first of equal starts
  EXPECT_EQ(enclosing_symbol(symbols, 10), "a");
}


// A context file with the language the scan gives its path.
ContextFile context_file(std::string path, std::vector<unsigned> lines) {
  ContextFile file{std::move(path), std::nullopt, {}};
  file.language = language_for_path(file.path, {}).value_or(FileLanguage{});
  for (unsigned line : lines) file.tags.push_back({"REQ-A", "impl", line, std::nullopt});
  return file;
}

TEST(EnclosingItemsContextFiles, NamesScopedItemsAndLeavesUnparsedFilesAlone) {
  e2e::TempRepo repo({
      {"src/widget.rs",
       "// tag above struct\n"
       "pub struct Widget;\n"
       "\n"
       "impl Widget {\n"
       "    // tag above draw\n"
       "    pub fn draw(&self) {\n"
       "        let x = 1;\n"
       "    }\n"
       "}\n"},
      {"app.py", "class Server:\n    # tag\n    def start(self):\n        return 1 +\n"},
      {"config.yaml", "server:\n  # tag\n  port: 8080\n"},
      {"docs/a.md", "# Title\n\ntext\n"},
      {"latin1.rs", "// caf\xe9\nfn run() {}\n"},
  });
  // A path that became a directory since the scan.
  std::filesystem::create_directories(repo.root() / "dir.rs");
  ChangeContract contract;
  contract.context_files = {
      context_file("app.py", {2, 4}),
      context_file("config.yaml", {2}),
      context_file("dir.rs", {1}),
      context_file("docs/a.md", {1}),
      context_file("gone.rs", {1}),
      context_file("latin1.rs", {1}),
      context_file("src/widget.rs", {1, 5, 7}),
  };
  resolve_context_files(contract, repo.root());

  struct Expected {
    std::optional<std::string_view> resolution;
    std::vector<std::optional<std::string>> symbols;
  };
  const Expected expected[] = {
      {"syntactic", {"Server.start", "Server.start"}},  // a syntax error still serves
      {"syntactic", {"server.port"}},
      {std::nullopt, {std::nullopt}},  // a directory
      {std::nullopt, {std::nullopt}},  // no grammar
      {std::nullopt, {std::nullopt}},  // unreadable
      {std::nullopt, {std::nullopt}},  // not UTF-8
      {"syntactic", {std::nullopt, "Widget::draw", "Widget::draw"}},
  };
  for (std::size_t i = 0; i < contract.context_files.size(); ++i) {
    const auto& file = contract.context_files[i];
    SCOPED_TRACE(file.path);
    EXPECT_EQ(file.resolution, expected[i].resolution);
    std::vector<std::optional<std::string>> symbols;
    for (const auto& tag : file.tags) symbols.push_back(tag.enclosing_symbol);
    EXPECT_EQ(symbols, expected[i].symbols);
  }
}

TEST(EnclosingItemsContextFiles, EveryTagOfAFileGetsItsOwnItem) {
  e2e::TempRepo repo(std::vector<e2e::FixtureFile>{{"src/s.rs",
                       "// tag\n"                              // 1
                       "pub struct S;\n"                       // 2
                       "\n"                                    // 3
                       "impl S {\n"                            // 4
                       "    // tag\n"                          // 5
                       "\n"                                    // 6
                       "    #[inline]\n"                       // 7
                       "    pub fn new() -> Self {\n"          // 8
                       "        // tag\n"                      // 9
                       "        fn helper() {}\n"              // 10
                       "        let x = 1;\n"                  // 11
                       "        S\n"                           // 12
                       "    }\n"                               // 13
                       "    pub fn a() {} pub fn b() {}\n"     // 14
                       "}\n"                                   // 15
                       "// tag\n"                              // 16
                       "use std::fmt;\n"                       // 17
                       "fn last() {\n"                         // 18
                       "}\n"}});                               // 19
  const std::vector<std::pair<unsigned, std::optional<std::string>>> expected = {
      {1, std::nullopt},           // a code line before the impl block
      {5, "S::new"},               // through a blank line and an attribute
      {6, "S::new"},
      {7, "S::new"},
      {8, "S::new::helper"},       // on a signature, directly above a nested function
      {9, "S::new::helper"},
      {10, "S::new::helper"},
      {11, "S::new"},              // the nested function has ended
      {13, "S::new"},              // the next function starts after this one ends
      {14, "S::b"},                // two functions on one line: the later one
      {15, "impl S"},
      {16, std::nullopt},
      {18, "last"},
      {19, "last"},
      {20, std::nullopt},          // past the end of the file
  };
  std::vector<unsigned> lines;
  for (const auto& [line, symbol] : expected) lines.push_back(line);
  ChangeContract contract;
  contract.context_files = {context_file("src/s.rs", lines)};
  resolve_context_files(contract, repo.root());
  std::vector<std::pair<unsigned, std::optional<std::string>>> resolved;
  for (const auto& tag : contract.context_files[0].tags) {
    resolved.emplace_back(tag.line, tag.enclosing_symbol);
  }
  EXPECT_EQ(resolved, expected);
}

}  // namespace
}  // namespace quorvane
