/*
 * Checks read_raw_manifest, which turns manifest text into a RawManifest of optional records, maps
 * and lists without judging their values. The tests cover the TOML spellings that must read alike:
 * headers, dotted keys, inline tables and positional arrays. They also cover keys that are passed
 * over, the difference between an absent value and an empty list, and how maps and lists are
 * ordered. The failure tests pin down each reader message exactly, with its line and column and
 * which failure wins when several exist, and require TOML syntax errors to come back as one line
 * that starts with a position.
 */
#include "manifest/manifest_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane {
namespace {

using Strings = std::vector<std::string>;

// Reads text that must parse. On failure it records a test failure naming the input and the
// message, then returns an empty RawManifest so the caller's assertions fail instead of reading a
// value the Result does not hold.
RawManifest read_ok(const std::string& text) {
  Result<RawManifest> raw = read_raw_manifest(text);
  EXPECT_TRUE(raw.ok()) << text << "\n-> " << (raw.ok() ? "" : raw.error());
  return raw.ok() ? std::move(raw).value() : RawManifest{};
}

// One manifest that uses every section once. The second requirement gives only its id, so the test
// can see that the optional fields stay absent.
TEST(ManifestRecords, ReadsTheFullExample) {
  const RawManifest raw = read_ok(R"([scan]
roots = ['src', 'tests']
exclude = ['target']
git = 'auto'
[scan.extensions]
'.kt' = 'c_like'
[policy]
required_stages = ['doc', 'impl', 'unit']
[types.FUNC]
description = 'Functional requirement'
[stages.review]
description = 'Design review'
[[requirements]]
id = 'REQ-LOGIN-001'
title = 'Users can log in with a password'
type = 'FUNC'
priority = 'must'
required_stages = ['doc', 'impl', 'unit', 'int']
[[requirements]]
id = 'REQ-LOGOUT-002'
[[signoffs]]
requirement = 'REQ-LOGIN-001'
stage = 'review'
url = 'reviews/login-001.md'
[[groups]]
name = 'core'
requirements = ['REQ-LOGIN-001', 'REQ-LOGOUT-002']
[placement]
enforce = 'on'
module_banner = 'reject'
)");
  ASSERT_TRUE(raw.scan.has_value());
  EXPECT_EQ(raw.scan->roots, (Strings{"src", "tests"}));
  EXPECT_EQ(raw.scan->exclude, (Strings{"target"}));
  EXPECT_EQ(raw.scan->extensions, (StringMap{{".kt", "c_like"}}));
  EXPECT_EQ(raw.scan->git, "auto");
  ASSERT_TRUE(raw.policy.has_value());
  EXPECT_EQ(raw.policy->required_stages, (Strings{"doc", "impl", "unit"}));
  ASSERT_EQ(raw.types.size(), 1u);
  EXPECT_EQ(raw.types.at("FUNC").description, "Functional requirement");
  EXPECT_EQ(raw.stages.at("review").description, "Design review");
  ASSERT_EQ(raw.requirements.size(), 2u);
  const RawRequirement& first = raw.requirements[0];
  EXPECT_EQ(first.id, "REQ-LOGIN-001");
  EXPECT_EQ(first.title, "Users can log in with a password");
  // The TOML key is `type`; its value lands in the req_type field.
  EXPECT_EQ(first.req_type, "FUNC");
  EXPECT_EQ(first.priority, "must");
  EXPECT_EQ(first.required_stages, (Strings{"doc", "impl", "unit", "int"}));
  const RawRequirement& second = raw.requirements[1];
  EXPECT_EQ(second.id, "REQ-LOGOUT-002");
  // A requirement that names only its id keeps every optional field empty; no defaults are filled
  // in at this level.
  EXPECT_FALSE(second.title || second.req_type || second.priority || second.required_stages);
  ASSERT_EQ(raw.signoffs.size(), 1u);
  EXPECT_EQ(raw.signoffs[0].url, "reviews/login-001.md");
  ASSERT_EQ(raw.groups.size(), 1u);
  EXPECT_EQ(raw.groups[0].requirements, (Strings{"REQ-LOGIN-001", "REQ-LOGOUT-002"}));
  ASSERT_TRUE(raw.placement.has_value());
  EXPECT_EQ(raw.placement->enforce, "on");
  EXPECT_EQ(raw.placement->module_banner, "reject");
}

// Empty input is valid: every optional section is absent and every list or map is empty.
TEST(ManifestRecords, EmptyTextIsACompleteManifest) {
  const RawManifest raw = read_ok("");
  EXPECT_FALSE(raw.scan || raw.policy || raw.placement);
  EXPECT_TRUE(raw.requirements.empty() && raw.types.empty() && raw.stages.empty());
  EXPECT_TRUE(raw.signoffs.empty() && raw.groups.empty());
}

// A record may be written as an array whose elements fill its fields by position. A requirement
// takes id, title, type, required_stages and priority; a scan takes roots, exclude, extensions and
// git. The third placement element, 42, is not a string, yet the read succeeds, so elements beyond
// a record's fields are passed over.
TEST(ManifestRecords, ArrayFormReadsValuesInKeyOrder) {
  const RawManifest raw = read_ok(
      "placement = ['off', 'accept', 42]\n"
      "signoffs = [['REQ-A', 'doc', 'a.md']]\n"
      "requirements = [['REQ-A', 'T', 'FUNC', [], 'could']]\n"
      "types = { FUNC = ['Functional'] }\n"
      "scan = [['src'], [], { '.kt' = 'c_like' }, 'off']\n");
  EXPECT_EQ(raw.placement->enforce, "off");
  EXPECT_EQ(raw.placement->module_banner, "accept");
  ASSERT_EQ(raw.signoffs.size(), 1u);
  EXPECT_EQ(raw.signoffs[0].stage, "doc");
  ASSERT_EQ(raw.requirements.size(), 1u);
  EXPECT_EQ(raw.requirements[0].req_type, "FUNC");
  EXPECT_EQ(raw.requirements[0].required_stages, Strings{});
  EXPECT_EQ(raw.requirements[0].priority, "could");
  EXPECT_EQ(raw.types.at("FUNC").description, "Functional");
  EXPECT_EQ(raw.scan->roots, Strings{"src"});
  EXPECT_EQ(raw.scan->exclude, Strings{});
  EXPECT_EQ(raw.scan->git, "off");
}

// A dotted key, an inline table and a header all build the same scan record, and fields they do
// not mention stay absent.
TEST(ManifestRecords, OtherTableFormsReadTheSame) {
  const char* texts[] = {
      "scan.git = 'off'\n",
      "scan = { git = 'off' }\n",
      "[scan]\ngit = 'off'\n",
  };
  for (const char* text : texts) {
    const RawManifest raw = read_ok(text);
    ASSERT_TRUE(raw.scan.has_value()) << text;
    EXPECT_EQ(raw.scan->git, "off") << text;
    EXPECT_FALSE(raw.scan->roots.has_value()) << text;
  }
  // Requirements given as an inline array of tables keep their file order, so REQ-B stays first
  // even though it sorts after REQ-A.
  const RawManifest listed = read_ok("requirements = [{ id = 'REQ-B' }, { id = 'REQ-A' }]\n");
  ASSERT_EQ(listed.requirements.size(), 2u);
  EXPECT_EQ(listed.requirements[0].id, "REQ-B");
  EXPECT_EQ(listed.requirements[1].id, "REQ-A");
}

// All of these are ignored whatever their value type, including dates, mixed arrays and deep
// dotted keys: unknown top-level keys and tables, unknown keys inside known records, keys
// differing only in case or separator (Title, required-stages), and req_type, which is the field
// name but not the TOML key.
TEST(ManifestRecords, UnknownAndMisspeltKeysArePassedOver) {
  const RawManifest raw = read_ok(R"(version = 1
[metadata]
owner = { name = 'x', list = [1, 2.5, true] }
[scan]
colour = [[1], ['a']]
[types.FUNC]
extra = 1979-05-27
[[requirements]]
id = 'REQ-A'
Title = 'ignored'
required-stages = ['doc']
req_type = 'FUNC'
notes.deep.deeper = 1
)");
  ASSERT_TRUE(raw.scan.has_value());
  // The scan table exists because its header was seen, but nothing in it was recognised.
  EXPECT_FALSE(raw.scan->roots || raw.scan->exclude || raw.scan->extensions || raw.scan->git);
  EXPECT_FALSE(raw.types.at("FUNC").description.has_value());
  ASSERT_EQ(raw.requirements.size(), 1u);
  EXPECT_FALSE(raw.requirements[0].title || raw.requirements[0].required_stages || raw.requirements[0].req_type);
}

// An explicit empty list is kept as a present, empty value, so it is not treated like a missing
// key.
TEST(ManifestRecords, EmptyListsStayEmptyNotAbsent) {
  const RawManifest raw = read_ok("[scan]\nroots = []\n[policy]\nrequired_stages = []\n");
  EXPECT_EQ(raw.scan->roots, Strings{});
  EXPECT_EQ(raw.policy->required_stages, Strings{});
}

// The types map is keyed, so it iterates ALPHA before ZETA despite file order, while groups, a
// list, keep the order written.
TEST(ManifestRecords, MapsComeOutInKeyOrderListsInFileOrder) {
  const RawManifest raw = read_ok("[types.ZETA]\n[types.ALPHA]\n[[groups]]\nname = 'z'\nrequirements = []\n"
                                  "[[groups]]\nname = 'a'\nrequirements = []\n");
  ASSERT_EQ(raw.types.size(), 2u);
  EXPECT_EQ(raw.types.begin()->first, "ALPHA");
  ASSERT_EQ(raw.groups.size(), 2u);
  EXPECT_EQ(raw.groups[0].name, "z");
}

// One failing input: a label for reports, the text, and the exact message expected (in the
// position tests, the prefix the message must start with).
struct FailureCase {
  const char* name;
  const char* text;
  const char* message;
};

TEST(ManifestRecords, RecordReaderMessages) {
  const FailureCase cases[] = {
      {"integer for a record", "scan = 5\n",
       "line 1, column 8: invalid type: integer `5`, expected struct RawScan"},
      {"boolean for a record", "placement = true\n",
       "line 1, column 13: invalid type: boolean `true`, expected struct RawPlacement"},
      {"string for a record", "[types]\nFUNC = 'Functional'\n",
       "line 2, column 8: invalid type: string \"Functional\", expected struct RawTypeDef"},
      {"escaped string for a record", "policy = \"a\\\"b\\\\c\\n\\u0001\"\n",
       "line 1, column 10: invalid type: string \"a\\\"b\\\\c\\n\\u{1}\", expected struct RawPolicy"},
      {"C1 control character in a string", "policy = \"a\\u0085\u00e9\"\n",
       "line 1, column 10: invalid type: string \"a\\u{85}\u00e9\", expected struct RawPolicy"},
      {"float for a record", "policy = 1e3\n",
       "line 1, column 10: invalid type: floating point `1000.0`, expected struct RawPolicy"},
      {"fractional float for a record", "policy = -2.5\n",
       "line 1, column 10: invalid type: floating point `-2.5`, expected struct RawPolicy"},
      {"date-time for a record", "policy = 1979-05-27T07:32:00Z\n",
       "line 1, column 10: invalid type: date-time `1979-05-27T07:32:00Z`, expected struct RawPolicy"},
      {"short array form", "placement = ['off']\n",
       "line 1, column 13: invalid length 1, expected struct RawPlacement with 2 elements"},
      {"empty array form", "scan = []\n",
       "line 1, column 8: invalid length 0, expected struct RawScan with 4 elements"},
      {"short requirement array", "requirements = [['REQ-A']]\n",
       "line 1, column 17: invalid length 1, expected struct RawRequirement with 5 elements"},
      {"wrong element before the end of a short array", "placement = [5]\n",
       "line 1, column 14: invalid type: integer `5`, expected a string"},
      {"wrong later element of a short array", "requirements = [['REQ-A', 5]]\n",
       "line 1, column 27: invalid type: integer `5`, expected a string"},
      {"requirement without id", "[[requirements]]\ntitle = 'x'\n", "line 1, column 1: missing field `id`"},
      {"group without members", "[[groups]]\nname = 'core'\n", "line 1, column 1: missing field `requirements`"},
      {"signoff missing two keys", "[[signoffs]]\nurl = 'x'\n", "line 1, column 1: missing field `requirement`"},
      {"string for a list", "[scan]\nroots = 'src'\n",
       "line 2, column 9: invalid type: string \"src\", expected a sequence"},
      {"number in a list", "[scan]\nroots = ['a', 3]\n",
       "line 2, column 15: invalid type: integer `3`, expected a string"},
      {"number for a string", "[scan]\ngit = 1\n", "line 2, column 7: invalid type: integer `1`, expected a string"},
      {"date-time for a string", "[[requirements]]\nid = 1979-05-27\n",
       "line 2, column 6: invalid type: date `1979-05-27`, expected a string"},
      {"table for the requirement list", "[requirements]\nid = 'x'\n",
       "line 1, column 1: invalid type: map, expected a sequence"},
      {"array for the types table", "types = ['FUNC']\n",
       "line 1, column 9: invalid type: sequence, expected a map"},
      {"array for the extensions", "[scan]\nextensions = ['.kt']\n",
       "line 2, column 14: invalid type: sequence, expected a map"},
      {"earlier failure wins", "[[requirements]]\nid = 'A'\ntitle = 5\n[[requirements]]\ntitle = 'x'\n",
       "line 3, column 9: invalid type: integer `5`, expected a string"},
      {"present keys read before a missing one", "[[requirements]]\ntitle = 5\n",
       "line 2, column 9: invalid type: integer `5`, expected a string"},
      {"file order, not key order", "[scan]\ngit = 5\n[policy]\nrequired_stages = 5\n",
       "line 2, column 7: invalid type: integer `5`, expected a string"},
      {"file order of first mention", "[scan.extensions]\n'.kt' = 1\n[policy]\nrequired_stages = 5\n",
       "line 2, column 9: invalid type: integer `1`, expected a string"},
  };
  // Each case must fail, and its message must match exactly.
  for (const auto& c : cases) {
    Result<RawManifest> raw = read_raw_manifest(c.text);
    ASSERT_FALSE(raw.ok()) << c.name;
    EXPECT_EQ(raw.error(), c.message) << c.name;
  }
}

// Failures raised by the TOML parser itself, rather than by the record reader, are checked only
// for a leading line and column, since the rest of their wording is not asserted here. Each must
// also be a single line.
TEST(ManifestRecords, TomlReaderFailuresNameTheirPosition) {
  const FailureCase cases[] = {
      {"syntax error", "[scan\n", "line 1, column "},
      {"duplicate key", "a = 1\na = 2\n", "line 2, column "},
      {"repeated table header", "[scan]\n[scan]\n", "line 2, column "},
      {"dotted key into a value", "a = 1\na.b = 2\n", "line 2, column "},
      {"integer too large", "a = 99999999999999999999\n", "line 1, column "},
      {"deep nesting", nullptr, "line 1, column "},
  };
  for (const auto& c : cases) {
    // A null text means the input is built at run time: an array nested 2000 levels deep, which
    // must be rejected with a position instead of being read.
    const std::string text = c.text ? c.text : "a = " + std::string(2000, '[') + std::string(2000, ']') + "\n";
    Result<RawManifest> raw = read_raw_manifest(text);
    ASSERT_FALSE(raw.ok()) << c.name;
    // rfind starting at 0 can only match at the beginning, so this is a starts-with check.
    EXPECT_EQ(raw.error().rfind(c.message, 0), 0u) << c.name << ": " << raw.error();
    EXPECT_EQ(raw.error().find('\n'), std::string::npos) << c.name;
  }
}

// The UTF-8 byte order mark before the first header is skipped, and the header after it still
// reads.
TEST(ManifestRecords, ByteOrderMarkIsAccepted) {
  const RawManifest raw = read_ok("\xEF\xBB\xBF[scan]\ngit = 'off'\n");
  ASSERT_TRUE(raw.scan.has_value());
  EXPECT_EQ(raw.scan->git, "off");
}

}  // namespace
}  // namespace quorvane
