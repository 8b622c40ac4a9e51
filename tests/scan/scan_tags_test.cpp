/*
 * Tests of the tag grammar and of per-file extraction. The grammar tests cover the id shape,
 * looks_like_tag (whether bracket text is a tag attempt at all), the strict parse_tag, and
 * tag_candidates, which picks bracket contents from a line. extract_tags combines them: a
 * candidate that parses becomes a hit, one that only looks like a tag marks its line malformed,
 * and anything else is not a tag. Its results are appended to the given ScanResult, and the
 * language decides which text counts as comment.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan/scan_result.h"
#include "scan/scan_tags.h"

namespace quorvane {
namespace {

// "perf-2" shows that a stage may hold a hyphen and a digit.
const StageSet kStages{"doc", "impl", "unit", "int", "perf-2"};

TEST(ScanTagsGrammar, RequirementIdShapes) {
  // The cases accept "REQ-" followed by groups of upper-case ASCII letters and digits, joined by
  // single hyphens. They reject empty groups, lower case, underscores, dots, blanks and non-ASCII
  // letters.
  const std::pair<const char*, bool> cases[] = {
      {"REQ-LOGIN-001", true}, {"REQ-1", true},     {"REQ-A1-B2-C3", true},
      {"REQ-", false},         {"REQ--A", false},   {"REQ-A--B", false},
      {"REQ-A-", false},       {"REQ-a", false},    {"REQ-A_B", false},
      {"REQ-A.B", false},      {"req-A", false},    {"LOGIN-001", false},
      {"REQ-Ä", false},        {"", false},         {"REQ-A B", false},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(is_requirement_id(text), expected) << text;
  }
}

TEST(ScanTagsGrammar, LooksLikeTag) {
  // The stage part must start with a lower-case letter and hold no inner blank, while anything may
  // follow the arrow. Leading blanks, including non-ASCII ones such as the no-break space, are
  // trimmed, and so are blanks around the arrow.
  const std::pair<const char*, bool> cases[] = {
      {"impl->REQ-X", true},
      {" impl -> REQ-X", true},    // blanks are trimmed before the shape test
      {"\u00a0impl\u2003->x", true},
      {"nostage->", true},
      {"a_b-9->anything", true},
      {"x", false},
      {"->REQ-X", false},
      {"Impl->REQ-X", false},
      {"im pl->REQ-X", false},
      {"9impl->REQ-X", false},
      {"link text", false},
      {"impl=>REQ-X", false},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(looks_like_tag(text), expected) << text;
  }
}

TEST(ScanTagsGrammar, ParseTag) {
  // Unlike looks_like_tag, blanks next to the arrow, a second arrow, an unknown stage or a bad id
  // all give nullopt.
  const std::pair<const char*, std::optional<TagParts>> cases[] = {
      {"impl->REQ-LOGIN-001", TagParts{"impl", "REQ-LOGIN-001"}},
      {"perf-2->REQ-7", TagParts{"perf-2", "REQ-7"}},
      {"impl ->REQ-X", std::nullopt},
      {"impl-> REQ-X", std::nullopt},
      {"impl->REQ-X\u2028", std::nullopt},  // White_Space beyond ASCII
      {"impl->REQ-X->REQ-Y", std::nullopt},
      {"spec->REQ-X", std::nullopt},
      {"impl->req-x", std::nullopt},
      {"impl->LOGIN-1", std::nullopt},
      {"impl->REQ-X-", std::nullopt},
      {"impl", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(parse_tag(text, kStages), expected) << text;
  }
}

TEST(ScanTagsGrammar, CandidatesAreInnermostTagLikePairs) {
  using Views = std::vector<std::string_view>;
  // Only the innermost pair of brackets counts.
  EXPECT_EQ(tag_candidates("[[impl->REQ-X]]"), Views{"impl->REQ-X"});
  EXPECT_EQ(tag_candidates("[open [unit->REQ-Y] x"), Views{"unit->REQ-Y"});
  // Contents that don't look like tags, such as "[ ]", "[x]" and a link, are skipped, and "[c->d"
  // is never closed.
  EXPECT_EQ(tag_candidates("[ ] [x] [link](url) [a->b][c->d"), Views{"a->b"});
  // The first "]" closes the candidate, so the text is "doc->", which looks like a tag but fails
  // to parse.
  EXPECT_EQ(tag_candidates("[doc->]x]"), Views{"doc->"});
  EXPECT_EQ(tag_candidates("no brackets"), Views{});
  EXPECT_EQ(tag_candidates("[->REQ-X] [Impl->REQ-X]"), Views{});
}

// A TagHit without its path, so expected and found hits compare with ==.
struct Hit {
  std::string stage, id;
  unsigned line;
  bool operator==(const Hit&) const = default;
};

struct ExtractCase {
  const char* name;
  ScanLanguage language;
  std::string text;
  std::vector<Hit> tags;
  std::vector<unsigned> malformed_lines;
};

// Each case gives the language, the file text, the expected hits and the lines that hold malformed
// tags. A pair repeated on one line is recorded once, in the order of first appearance, while on a
// new line it counts again. A line with several bad tags gives one malformed record. Tag text
// inside string literals or ordinary code is not a tag, and a tag inside a block comment is
// reported on its own line.
const ExtractCase kExtractCases[] = {
    {"one_tag", ScanLanguage::Rust, "// [impl->REQ-LOGIN-001]\nfn f() {}",
     {{"impl", "REQ-LOGIN-001", 1}}, {}},
    {"repeat_on_line_counts_once", ScanLanguage::CLike,
     "/* [impl->REQ-X] */ // [impl->REQ-X] [unit->REQ-X]",
     {{"impl", "REQ-X", 1}, {"unit", "REQ-X", 1}}, {}},
    {"repeat_on_two_lines_counts_twice", ScanLanguage::CLike, "// [impl->REQ-X]\n// [impl->REQ-X]",
     {{"impl", "REQ-X", 1}, {"impl", "REQ-X", 2}}, {}},
    {"spaced_arrow_is_malformed", ScanLanguage::CLike, "// [impl -> REQ-X]", {}, {1}},
    {"unknown_stage_is_malformed", ScanLanguage::CLike, "// [spec->REQ-X]", {}, {1}},
    {"capital_stage_is_nothing", ScanLanguage::CLike, "// [Impl->REQ-X]", {}, {}},
    {"two_bad_tags_one_record", ScanLanguage::CLike, "// [impl->req-x] [impl->REQ-]", {}, {1}},
    {"valid_and_bad_on_one_line", ScanLanguage::CLike, "// [spec->REQ-X] [unit->REQ-1]",
     {{"unit", "REQ-1", 1}}, {1}},
    {"tag_in_code_is_nothing", ScanLanguage::CLike, "s = \"[impl->REQ-X]\";", {}, {}},
    {"tag_in_block_found_on_its_line", ScanLanguage::JsTs,
     "/**\n * text\n * [unit->REQ-B]\n */", {{"unit", "REQ-B", 3}}, {}},
    {"markdown_every_line", ScanLanguage::Markdown, "# Title\n\nSee [doc->REQ-D].\r\n",
     {{"doc", "REQ-D", 3}}, {}},
    {"python_docstring", ScanLanguage::Python,
     "def f():\n    \"\"\"Does it.\n\n    [impl->REQ-P]\n    \"\"\"\n    x = '[impl->REQ-Q]'",
     {{"impl", "REQ-P", 4}}, {}},
    {"yaml_remark", ScanLanguage::Yaml, "key: v # [int->REQ-Y]", {{"int", "REQ-Y", 1}}, {}},
    {"tla_comment", ScanLanguage::Tla, "Next == x' = x \\* [doc->REQ-T]", {{"doc", "REQ-T", 1}}, {}},
    {"no_bracket_anywhere", ScanLanguage::Markdown, "plain text only", {}, {}},
    // Lines that can neither hold a tag nor change the comment state are
    // passed over; the numbers and the state must survive the jump.
    {"block_state_kept_over_plain_lines", ScanLanguage::CLike,
     "x;\n/*\n" + std::string(40, 'a') + "\n\r\n\n   text of the block, long enough\n[unit->REQ-B] */\n"
     "int a[2]; // [impl->REQ-C]\n",
     {{"unit", "REQ-B", 7}, {"impl", "REQ-C", 8}}, {}},
    {"slash_far_into_a_long_line", ScanLanguage::Rust,
     std::string(100, ' ') + "let v = x[1];" + std::string(37, ' ') + "// [impl->REQ-L]\n\n"
     "let s = \"//[impl->REQ-S]\"; let t = \"a\";" + std::string(20, ' ') + "// [spec->REQ-M]",
     {{"impl", "REQ-L", 1}}, {3}},
    {"python_docstring_over_plain_lines", ScanLanguage::Python,
     "x = [1]\n'''\n" + std::string(33, 'w') + "\nplain\r\n  [impl->REQ-P]\n'''\n# [unit->REQ-Q]",
     {{"impl", "REQ-P", 5}, {"unit", "REQ-Q", 7}}, {}},
    {"markdown_tag_on_a_last_line_without_feed", ScanLanguage::Markdown,
     std::string(50, '\n') + "see [doc->REQ-E]", {{"doc", "REQ-E", 51}}, {}},
};

class ScanTags : public testing::TestWithParam<ExtractCase> {};

TEST_P(ScanTags, RecordsHitsAndMalformedLines) {
  const ExtractCase& c = GetParam();
  ScanResult result;
  // Every case uses the path "src/f", and each record must carry it unchanged.
  extract_tags(c.text, c.language, "src/f", kStages, result);
  std::vector<Hit> hits;
  for (const TagHit& hit : result.tags) {
    EXPECT_EQ(hit.path, "src/f");
    hits.push_back(Hit{hit.stage, hit.id, hit.line});
  }
  std::vector<unsigned> lines;
  for (const MalformedTag& bad : result.malformed) {
    EXPECT_EQ(bad.path, "src/f");
    lines.push_back(bad.line);
  }
  EXPECT_EQ(hits, c.tags);
  EXPECT_EQ(lines, c.malformed_lines);
  // extract_tags works on text already in memory, so it never adds unreadable records.
  EXPECT_TRUE(result.unreadable.empty());
}

// The empty prefix gives plain ScanTags/<name> test names; the case names use only letters and
// underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(, ScanTags, testing::ValuesIn(kExtractCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Lines of generated files may hold thousands of tags; a repeat is still
// recorded once per line, in the order of first appearance, and a pair seen
// on one line counts again on the next.
TEST(ScanTagsExtract, ManyTagsOnOneLineCountEachPairOnce) {
  std::string line = "//";
  std::vector<Hit> first_line;
  // For i = 0, 3, 6 … 39 the line gains a repeat of REQ-0 and of the current id, none of which
  // adds a hit. The result is 40 impl hits per line, one per id in order.
  for (int i = 0; i < 40; ++i) {
    const std::string id = "REQ-" + std::to_string(i);
    line += " [impl->" + id + "]";
    first_line.push_back({"impl", id, 1});
    if (i % 3 == 0) line += " [impl->REQ-0] [impl->" + id + "]";
  }
  // unit->REQ-0 is a new pair because its stage differs, so it adds a 41st hit; the repeated
  // impl->REQ-39 and the second unit->REQ-0 add nothing.
  line += " [unit->REQ-0] [impl->REQ-39] [unit->REQ-0]";
  first_line.push_back({"unit", "REQ-0", 1});

  ScanResult result;
  extract_tags(line + "\n" + line + "\n// [impl->REQ-0] [impl->REQ-0]", ScanLanguage::CLike,
               "gen.c", kStages, result);

  std::vector<Hit> expected = first_line;
  for (Hit hit : first_line) {
    hit.line = 2;
    expected.push_back(hit);
  }
  expected.push_back({"impl", "REQ-0", 3});
  std::vector<Hit> hits;
  for (const TagHit& hit : result.tags) hits.push_back(Hit{hit.stage, hit.id, hit.line});
  EXPECT_EQ(hits, expected);
  EXPECT_TRUE(result.malformed.empty());
}

TEST(ScanTagsExtract, AppendsAfterEarlierRecords) {
  ScanResult result;
  extract_tags("// [impl->REQ-A]", ScanLanguage::CLike, "a.c", kStages, result);
  // The second call appends to the records from the first; x is not a stage, so b.c also gets one
  // malformed record.
  extract_tags("// [unit->REQ-B] [x->REQ-B]", ScanLanguage::CLike, "b.c", kStages, result);
  ASSERT_EQ(result.tags.size(), 2u);
  EXPECT_EQ(result.tags[0].path, "a.c");
  EXPECT_EQ(result.tags[1].path, "b.c");
  ASSERT_EQ(result.malformed.size(), 1u);
  EXPECT_EQ(result.malformed[0].path, "b.c");
}

}  // namespace
}  // namespace quorvane
