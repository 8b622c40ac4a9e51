/*
 * Tests the JSON text form. to_json_text lays out a Json value with two-space indentation, and
 * JsonWriter, driven by the callback given to render_json_text, writes the same layout directly.
 * Both replace invalid byte sequences with kReplacement instead of throwing, and for long texts
 * the library's own dump with replacement is the reference.
 */
#include "platform/json_text.h"

#include <random>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace quorvane {
namespace {

TEST(JsonText, LayoutOfNestedAndEmptyValues) {
  Json doc;
  doc["schemaVersion"] = 1;
  doc["b"] = Json::array({1, Json::object({{"k", true}})});
  // Empty containers stay on one line as {} and [], and keys keep insertion order rather than
  // sorting.
  doc["empty"] = Json::object();
  doc["none"] = Json::array();
  EXPECT_EQ(to_json_text(doc),
            "{\n"
            "  \"schemaVersion\": 1,\n"
            "  \"b\": [\n"
            "    1,\n"
            "    {\n"
            "      \"k\": true\n"
            "    }\n"
            "  ],\n"
            "  \"empty\": {},\n"
            "  \"none\": []\n"
            "}");
}

TEST(JsonText, StringEscapes) {
  const std::string text = std::string("q\"b\\/\b\t\n\f\r") + '\x01' + '\x1f' + '\x7f' +
                           "\xC3\xA9\xE2\x80\x94";
  EXPECT_EQ(to_json_text(Json(text)),
            "\"q\\\"b\\\\/\\b\\t\\n\\f\\r\\u0001\\u001f\x7f\xC3\xA9\xE2\x80\x94\"");
}

TEST(JsonText, InvalidUtf8IsReplacedNotThrown) {
  EXPECT_EQ(to_json_text(Json(std::string("a\xFF" "b"))), "\"a\xEF\xBF\xBD" "b\"");
}

// The bytes each invalid sequence becomes in the output.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

std::string replaced(int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += kReplacement;
  return text;
}

TEST(JsonTextWriter, OddValuesAgainstLiteralText) {
  const std::string text = render_json_text([](JsonWriter& json) {
    json.begin_object();
    json.key("emptyObject");
    json.begin_object();
    json.end_object();
    json.key("emptyArray");
    json.begin_array();
    json.end_array();
    json.key("shapes");
    json.begin_array();
    json.begin_array();
    json.end_array();
    json.begin_object();
    json.end_object();
    json.begin_array();
    json.number(0);
    json.boolean(false);
    json.end_array();
    json.end_array();
    // Keys are escaped like strings, invalid byte included, and a number up to the largest 64-bit
    // unsigned value is written in full.
    json.key(std::string_view("k\"\\\x01\n\xFF", 6));
    json.number(18446744073709551615u);
    json.key("invalid");
    json.begin_array();
    // The number of replacements differs by case, from one for a sequence cut short by the end or
    // a following letter, up to one per byte. The last case keeps the valid sequence that follows
    // a cut one.
    for (const char* bytes : {"\xFF", "a\x80z", "\xE2\x82", "\xE2\x82z", "\xE0\x80z", "\xC0\xAF",
                              "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82\xE2\x82\xAC"}) {
      json.string(bytes);
    }
    json.end_array();
    json.key("controls");
    json.string(std::string_view("\0\x1f\x7f\b\t\n\f\r/", 9));
    // An empty key and an empty string are written as bare quotes.
    json.key("");
    json.string("");
    json.end_object();
  });
  const std::string r = std::string(kReplacement);
  EXPECT_EQ(text,
            "{\n"
            "  \"emptyObject\": {},\n"
            "  \"emptyArray\": [],\n"
            "  \"shapes\": [\n"
            "    [],\n"
            "    {},\n"
            "    [\n"
            "      0,\n"
            "      false\n"
            "    ]\n"
            "  ],\n"
            "  \"k\\\"\\\\\\u0001\\n" + r + "\": 18446744073709551615,\n"
            "  \"invalid\": [\n"
            "    \"" + r + "\",\n"
            "    \"a" + r + "z\",\n"
            "    \"" + r + "\",\n"
            "    \"" + r + "z\",\n"
            "    \"" + replaced(2) + "z\",\n"
            "    \"" + replaced(2) + "\",\n"
            "    \"" + replaced(3) + "\",\n"
            "    \"" + replaced(4) + "\",\n"
            "    \"" + r + "\xE2\x82\xAC\"\n"
            "  ],\n"
            "  \"controls\": \"\\u0000\\u001f\x7f\\b\\t\\n\\f\\r/\",\n"
            "  \"\": \"\"\n"
            "}");
}

TEST(JsonTextWriter, DeepNestingIsIndentedTwoSpacesPerLevel) {
  constexpr int kDepth = 40;
  const std::string text = render_json_text([](JsonWriter& json) {
    for (int i = 0; i < kDepth; ++i) json.begin_array();
    json.boolean(true);
    for (int i = 0; i < kDepth; ++i) json.end_array();
  });
  // Each line of the expected text is its indentation, then its value.
  std::string expected;
  // Appends one line at two spaces per level, joining lines with a newline but adding none after
  // the last, as the writer does.
  const auto line = [&](int level, std::string_view value) {
    if (!expected.empty()) expected += '\n';
    expected.append(2 * static_cast<std::size_t>(level), ' ').append(value);
  };
  for (int i = 0; i < kDepth; ++i) line(i, "[");
  line(kDepth, "true");
  for (int i = kDepth - 1; i >= 0; --i) line(i, "]");
  EXPECT_EQ(text, expected);
}

std::string json_string(std::string_view text) {
  return render_json_text([&](JsonWriter& json) { json.string(text); });
}

// Long texts are escaped a slice at a time; a sequence that a slice boundary
// would cut must come out as it does in one piece.
TEST(JsonTextWriter, SequencesAcrossTheSlicesOfALongText) {
  // The 65534 filler bytes put the following sequence at offsets 65534 to 65537, across offset
  // 65536.
  const std::string before(65534, 'a');
  EXPECT_EQ(json_string(before + "\xE2\x82" "b"),
            "\"" + before + std::string(kReplacement) + "b\"");
  EXPECT_EQ(json_string(before + "a\xE2\x82\xAC" "b"), "\"" + before + "a\xE2\x82\xAC" "b\"");
  // 70000 invalid bytes in a row span any slice boundary, and each becomes its own replacement.
  EXPECT_EQ(json_string(before + "a" + std::string(70000, '\x80')),
            "\"" + before + "a" + replaced(70000) + "\"");
}

// The library's own dump is the reference for every text, however its
// invalid sequences fall across the slices.
TEST(JsonTextWriter, LongTextsComeOutAsTheLibraryDumpsThem) {
  const std::string_view pieces[] = {"a",    "\"",   "\\",   "\n",   "\x01", "\x7f", "\x80", "\xBF",
                                     "\xC3", "\xE2", "\x82", "\xAC", "\xF0", "\x9F", "\xFF", "\xED"};
  // A fixed seed keeps the 8 texts the same on every run.
  std::mt19937 random(23);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
  for (int round = 0; round < 8; ++round) {
    std::string text;
    while (text.size() < 200'000) text += pieces[pick(random)];
    // The reference dump uses two-space indentation, keeps non-ASCII bytes and replaces invalid
    // ones, the settings the writer must match.
    ASSERT_EQ(json_string(text), Json(text).dump(2, ' ', false, Json::error_handler_t::replace))
        << "round " << round;
  }
}

}  // namespace
}  // namespace quorvane
