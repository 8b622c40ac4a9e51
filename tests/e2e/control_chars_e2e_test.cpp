// Control characters from the manifest, from file names and from the command
// line reach text reports and messages escaped, so no terminal acts on them;
// tab and line feed stay as they are, and JSON keeps its own escapes. The
// characters that make text look like other text (bidirectional controls,
// line and paragraph separators, invisible ones) are escaped the same way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "support/e2e.h"

namespace quorvane::e2e {
namespace {

// A TOML basic string holding exactly `text`.
std::string toml_string(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7f) {
      out += fmt::format("\\u{:04x}", byte);
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The same repository twice: once with control characters in a title, a
// sign-off url, a file name and a command-line argument, once with the
// escaped forms written out as plain text in their place.
struct Texts {
  std::string title;
  std::string url;
  std::string file;
  std::string argument;
};

// ESC, BEL, DEL and the C1 CSI in the title; CR, NUL-free C0 and C1 NEL
// elsewhere (those two are white space, which would change the title's word
// count). Tab and line feed are printed as they are in both forms.
const Texts kRaw = {"Log in\x1b[2J now\x7f \xc2\x9b" "1m safely\a\tand\nquickly",
                    "https://reviews.example/\r\xc2\x85x", "src/\x1b[31mred\x01.rs",
                    "REQ-\x1b[2J"};
const Texts kShown = {"Log in\\u{1b}[2J now\\u{7f} \\u{9b}1m safely\\u{7}\tand\nquickly",
                      "https://reviews.example/\\r\\u{85}x", "src/\\u{1b}[31mred\\u{1}.rs",
                      "REQ-\\u{1b}[2J"};

// Every look-alike character once. U+2028 and U+2029 are white space, which
// would change the title's word count, so they stand in the url instead.
const Texts kLookAlikeRaw = {"Log in\u202Eno\u202C now\u200B \u2066safely\u2069 \u061C\u200E\u200F\u2060\uFEFF"
                             "\u202A\u202B\u202D\u2067\u2068",
                             "https://reviews.example/\u2028x\u2029", "src/ok\u202Esr.rs",
                             "REQ-A\u200B"};
const Texts kLookAlikeShown = {
    "Log in\\u{202e}no\\u{202c} now\\u{200b} \\u{2066}safely\\u{2069} "
    "\\u{61c}\\u{200e}\\u{200f}\\u{2060}\\u{feff}\\u{202a}\\u{202b}\\u{202d}\\u{2067}\\u{2068}",
    "https://reviews.example/\\u{2028}x\\u{2029}", "src/ok\\u{202e}sr.rs", "REQ-A\\u{200b}"};

std::vector<FixtureFile> fixture(const Texts& texts) {
  return {{"quorvane.toml",
           "[scan]\ngit = \"off\"\n\n[[requirements]]\nid = \"REQ-A\"\ntype = \"AUTH\"\ntitle = " +
               toml_string(texts.title) +
               "\n\n[[signoffs]]\nrequirement = \"REQ-A\"\nstage = \"doc\"\nurl = " +
               toml_string(texts.url) + "\n"},
          {texts.file, "// [impl->REQ-A]\nfn f() {}\n// [impl->REQ-X]\n"}};
}

TEST(ControlCharsEndToEnd, EveryTextReportShowsThemEscaped) {
  const std::vector<std::vector<std::string>> commands = {
      {"list"},   {"check"},  {"trace", "REQ-A"}, {"lint"},
      {"review"}, {"change", "compile", "REQ-A"}, {"trace", "ARG"}, {"ARG"}};
  const std::pair<const Texts&, const Texts&> forms[] = {{kRaw, kShown},
                                                         {kLookAlikeRaw, kLookAlikeShown}};
  for (const auto& [raw_texts, shown_texts] : forms) {
    TempRepo raw(fixture(raw_texts));
    TempRepo shown(fixture(shown_texts));
    for (std::vector<std::string> args : commands) {
      SCOPED_TRACE(fmt::format("{}: {}", shown_texts.file, fmt::join(args, " ")));
      std::vector<std::string> shown_args = args;
      if (args.back() == "ARG") {  // an unknown id, or an unknown subcommand
        args.back() = raw_texts.argument;
        shown_args.back() = shown_texts.argument;
      }
      const RunResult expected = shown.run(shown_args);
      const RunResult result = raw.run(args);
      EXPECT_EQ(result.out, expected.out);
      EXPECT_EQ(result.err, expected.err);
      EXPECT_EQ(result.status, expected.status);
    }
  }
}

TEST(ControlCharsEndToEnd, ExactFormsInReportsMessagesAndJson) {
  TempRepo repo(fixture(kRaw));
  const RunResult list = repo.run({"list"});
  EXPECT_NE(list.out.find("       Log in\\u{1b}[2J now\\u{7f} \\u{9b}1m safely\\u{7}\tand\nquickly\n"),
            std::string::npos)
      << list.out;
  EXPECT_NE(list.out.find(" src/\\u{1b}[31mred\\u{1}.rs:3 \u2014 "), std::string::npos) << list.out;
  // JSON escapes control characters itself and stays as it was.
  const RunResult json = repo.run({"trace", "REQ-A", "--json"});
  EXPECT_NE(json.out.find("\"Log in\\u001b[2J now\x7f \xc2\x9b" "1m safely\\u0007\\tand\\nquickly\""),
            std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find("\"src/\\u001b[31mred\\u0001.rs\""), std::string::npos) << json.out;

  // Look-alike characters alike; JSON writes them as they are.
  TempRepo look_alike(fixture(kLookAlikeRaw));
  const RunResult look_alike_list = look_alike.run({"list"});
  EXPECT_NE(look_alike_list.out.find(" src/ok\\u{202e}sr.rs:3 \u2014 "), std::string::npos)
      << look_alike_list.out;
  const RunResult look_alike_json = look_alike.run({"trace", "REQ-A", "--json"});
  EXPECT_NE(look_alike_json.out.find("\"" + kLookAlikeRaw.title + "\""), std::string::npos)
      << look_alike_json.out;
  EXPECT_NE(look_alike_json.out.find("\"src/ok\u202Esr.rs\""), std::string::npos)
      << look_alike_json.out;

  expect_cases({
      {"a manifest value quoted in a manifest_error",
       {{"quorvane.toml", "[[requirements]]\nid = \"REQ-A\"\ntype = \"X\\u001b[2J\"\n"}},
       {"list"},
       "",
       "manifest_error: invalid type 'X\\u{1b}[2J' in requirements[REQ-A] (expected "
       "[A-Z][A-Z0-9_-]*)\n",
       2},
      // A manifest_error stays one line: tab and line feed are escaped there too.
      {"NUL, CR, tab and line feed in a manifest_error",
       {{"quorvane.toml",
         "[[requirements]]\nid = \"a\\u0000b\\r\\tc\\nd\"\n"
         "[[requirements]]\nid = \"a\\u0000b\\r\\tc\\nd\"\n"}},
       {"list"},
       "",
       "manifest_error: duplicate requirement id 'a\\0b\\r\\tc\\nd'\n",
       2},
      {"a bidirectional control in a manifest_error",
       {{"quorvane.toml", "[[requirements]]\nid = \"REQ-A\"\ntype = \"X\\u202e\"\n"}},
       {"list"},
       "",
       "manifest_error: invalid type 'X\\u{202e}' in requirements[REQ-A] (expected "
       "[A-Z][A-Z0-9_-]*)\n",
       2},
      {"an invisible character in a string the TOML reader quotes",
       {{"quorvane.toml", "scan = \"\\ufeff\\u2060\"\n"}},
       {"list"},
       "",
       "manifest_error: cannot parse quorvane.toml (line 1, column 8: invalid type: string "
       "\"\\u{feff}\\u{2060}\", expected struct RawScan)\n",
       2},
      {"a command-line argument quoted in a message",
       {{"quorvane.toml", "[[requirements]]\nid = \"REQ-A\"\n"}},
       {"trace", "\xc2\x9b\x1b"},
       "",
       "trace error: requirement '\\u{9b}\\u{1b}' is not declared in the manifest\n",
       2},
  });
}

}  // namespace
}  // namespace quorvane::e2e
