#include <filesystem>

#include <gtest/gtest.h>

#include "support/e2e.h"
#include "manifest/manifest.h"
#include "platform/json_text.h"
#include "review/lint.h"

namespace quorvane::e2e {
namespace {

constexpr const char* kManifest = R"([[requirements]]
id = "REQ-B"
title = "TODO"
priority = "should"
required_stages = ["doc"]

[[requirements]]
id = "REQ-A"
title = "Users can log in with a password"
required_stages = ["impl", "unit"]
)";

Requirement req(std::string id, std::optional<std::string> title,
                std::vector<std::string> stages) {
  Requirement r;
  r.id = std::move(id);
  r.title = std::move(title);
  r.required_stages = std::move(stages);
  return r;
}

// The prompt the unit tests pin byte for byte, for the requirements given.
std::string prompt_for(std::vector<Requirement> requirements) {
  Manifest manifest;
  manifest.requirements = std::move(requirements);
  return render_quality_prompt(manifest);
}

std::string json_string(const std::string& text) { return Json(text).dump(); }

TEST(LintEndToEnd, TextJsonAndExitStatus) {
  const std::string prompt = prompt_for({req("REQ-B", "TODO", {"doc"}),
                                         req("REQ-A", "Users can log in with a password",
                                             {"impl", "unit"})});
  const std::string clean_prompt =
      prompt_for({req("REQ-A", "Users can log in with a password", {"impl", "unit"})});
  expect_cases({
      {"findings end with status 1",
       {{"quorvane.toml", kManifest}},
       {"lint"},
       "Requirement quality findings (2); 2 requirements queued for agent review:\n"
       "  [should] requirement_quality REQ-B criterion=length \u2014 title is 1 word(s); want "
       "3..=25\n"
       "  [should] requirement_quality REQ-B criterion=tbd-todo \u2014 title contains "
       "placeholder marker 'TODO'\n"
       "\n" +
           prompt,
       "",
       1},
      {"json carries findings and prompt",
       {{"quorvane.toml", kManifest}},
       {"lint", "--json"},
       "{\n"
       "  \"schemaVersion\": 1,\n"
       "  \"findings\": [\n"
       "    {\n"
       "      \"code\": \"requirement_quality\",\n"
       "      \"severity\": \"should\",\n"
       "      \"requirementId\": \"REQ-B\",\n"
       "      \"criterion\": \"length\",\n"
       "      \"message\": \"title is 1 word(s); want 3..=25\"\n"
       "    },\n"
       "    {\n"
       "      \"code\": \"requirement_quality\",\n"
       "      \"severity\": \"should\",\n"
       "      \"requirementId\": \"REQ-B\",\n"
       "      \"criterion\": \"tbd-todo\",\n"
       "      \"message\": \"title contains placeholder marker 'TODO'\"\n"
       "    }\n"
       "  ],\n"
       "  \"agentPrompt\": " +
           json_string(prompt) + "\n}\n",
       "",
       1},
      {"clean titles end with status 0",
       {{"quorvane.toml",
         "[[requirements]]\nid = \"REQ-A\"\ntitle = \"Users can log in with a password\"\n"
         "required_stages = [\"impl\", \"unit\"]\n"}},
       {"lint"},
       "Requirement quality: no deterministic findings; 1 requirement queued for agent "
       "review.\n\n" +
           clean_prompt,
       "",
       0},
      {"no manifest", {}, {"lint"}, "",
       "manifest_error: cannot read quorvane.toml (No such file or directory (os error 2)). Looked in {root} "
       "(the current directory): quorvane runs at the repository root, the directory that holds quorvane.toml.\n", 2},
  });
}

// The duplicate-titles messages are written only while the report is
// rendered; they must read the same in text and, escaped, in JSON.
TEST(LintEndToEnd, DuplicateTitlesNameEveryOtherRequirement) {
  const char* manifest = R"([[requirements]]
id = "REQ-C"
title = "Same title here"
required_stages = []

[[requirements]]
id = 'REQ-"Q"'
title = " Same title here "
required_stages = []

[[requirements]]
id = "REQ-A"
title = "Same title here"
required_stages = []
)";
  const std::string prompt = prompt_for({req("REQ-C", "Same title here", {}),
                                         req("REQ-\"Q\"", " Same title here ", {}),
                                         req("REQ-A", "Same title here", {})});
  const std::string head = "  [must] requirement_quality ";
  const std::string dash = " criterion=duplicate-titles \u2014 title is identical to 2 other "
                           "requirement(s): ";
  const auto json_finding = [](const std::string& id, const std::string& others) {
    return "    {\n"
           "      \"code\": \"requirement_quality\",\n"
           "      \"severity\": \"must\",\n"
           "      \"requirementId\": \"" + id + "\",\n"
           "      \"criterion\": \"duplicate-titles\",\n"
           "      \"message\": \"title is identical to 2 other requirement(s): " + others + "\"\n"
           "    }";
  };
  expect_cases({
      {"text",
       {{"quorvane.toml", manifest}},
       {"lint"},
       "Requirement quality findings (3); 3 requirements queued for agent review:\n" + head +
           "REQ-\"Q\"" + dash + "REQ-C, REQ-A\n" + head + "REQ-A" + dash + "REQ-C, REQ-\"Q\"\n" +
           head + "REQ-C" + dash + "REQ-\"Q\", REQ-A\n\n" + prompt,
       "",
       1},
      {"json",
       {{"quorvane.toml", manifest}},
       {"lint", "--json"},
       "{\n  \"schemaVersion\": 1,\n  \"findings\": [\n" +
           json_finding("REQ-\\\"Q\\\"", "REQ-C, REQ-A") + ",\n" +
           json_finding("REQ-A", "REQ-C, REQ-\\\"Q\\\"") + ",\n" +
           json_finding("REQ-C", "REQ-\\\"Q\\\", REQ-A") + "\n  ],\n  \"agentPrompt\": " +
           json_string(prompt) + "\n}\n",
       "",
       1},
  });
}

constexpr const char* kOldManifest = R"([[requirements]]
id = "REQ-KEEP"
title = "Keep this title as it is"
required_stages = ["doc"]

[[requirements]]
id = "REQ-RETITLE"
title = "Old wording of the title"
required_stages = ["doc"]
)";

constexpr const char* kNewManifest = R"([[requirements]]
id = "REQ-KEEP"
title = "Keep this title as it is"
required_stages = ["doc"]
priority = "could"

[[requirements]]
id = "REQ-RETITLE"
title = "New wording of the title etc"
required_stages = ["doc"]

[[requirements]]
id = "REQ-NEW"
title = "A brand new requirement"
required_stages = ["unit"]
)";

TEST(LintEndToEnd, ChangedSinceKeepsNewAndRetitledRequirements) {
  TempRepo repo({{"quorvane.toml", kOldManifest}}, true);
  repo.write("quorvane.toml", kNewManifest);
  const RunResult result = repo.run({"lint", "--changed-since", "HEAD"});
  EXPECT_EQ(result.out,
            "Requirement quality findings (1); 2 requirements queued for agent review:\n"
            "  [must] requirement_quality REQ-RETITLE criterion=trailing-etc \u2014 title ends "
            "with 'etc' \u2014 signals incompleteness\n\n" +
                prompt_for({req("REQ-RETITLE", "New wording of the title etc", {"doc"}),
                            req("REQ-NEW", "A brand new requirement", {"unit"})}));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 1);
}

TEST(LintEndToEnd, ChangedSinceAgainstRevisionsWithoutTheManifest) {
  TempRepo repo({{"README.md", "hello\n"}}, true);
  repo.write("quorvane.toml", kNewManifest);

  const RunResult absent = repo.run({"lint", "--changed-since", "HEAD", "--json"});
  EXPECT_EQ(absent.err, "");
  EXPECT_EQ(absent.status, 1);
  EXPECT_NE(absent.out.find("You are reviewing 3 requirement(s)"), std::string::npos);
}

TEST(LintEndToEnd, ManifestErrorComesBeforeTheRevision) {
  TempRepo repo(std::vector<FixtureFile>{{"quorvane.toml", "[[requirements]]\ntitle = 'x'\n"}});
  const RunResult result = repo.run({"lint", "--changed-since", "no-such-rev"});
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(result.err.starts_with("manifest_error: ")) << result.err;
  EXPECT_EQ(result.status, 2);
}

}  // namespace
}  // namespace quorvane::e2e
