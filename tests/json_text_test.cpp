/*
 * Checks to_json_text: nested values one per line with two-space indents, empty objects and arrays
 * kept as {} and [], string escapes, and invalid UTF-8 replaced by U+FFFD instead of throwing.
 */
#include "platform/json_text.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

TEST(JsonText, LayoutOfNestedAndEmptyValues) {
  Json doc;
  doc["schemaVersion"] = 1;
  doc["b"] = Json::array({1, Json::object({{"k", true}})});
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

}  // namespace
}  // namespace quorvane
