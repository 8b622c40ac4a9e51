// Control characters from the manifest, from file names and from the command
// line reach text reports and messages escaped, so no terminal acts on them;
// tab and line feed stay as they are, and JSON keeps its own escapes.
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
  TempRepo raw(fixture(kRaw));
  TempRepo shown(fixture(kShown));
  for (std::vector<std::string> args : commands) {
    SCOPED_TRACE(fmt::format("{}", fmt::join(args, " ")));
    std::vector<std::string> shown_args = args;
    if (args.back() == "ARG") {  // an unknown id, or an unknown subcommand
      args.back() = kRaw.argument;
      shown_args.back() = kShown.argument;
    }
    const RunResult expected = shown.run(shown_args);
    const RunResult result = raw.run(args);
    EXPECT_EQ(result.out, expected.out);
    EXPECT_EQ(result.err, expected.err);
    EXPECT_EQ(result.status, expected.status);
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
