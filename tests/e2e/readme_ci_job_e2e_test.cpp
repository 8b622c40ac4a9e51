// The GitHub Actions job of README.md ("CI use") run as the runner would run
// it: its quorvane steps, read from the README as they stand there, run with
// bash against the built binary in a repository checked out as a pull
// request is (the merge of its branch into the base, detached, with the base
// on the "origin" remote). Each step's status and log, and the files the
// upload keeps, are compared, so that the job cannot drift from the program.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support/e2e.h"

namespace quorvane::e2e {
namespace {

namespace fs = std::filesystem;

const fs::path kReadme = fs::path(QUORVANE_SOURCE_DIR) / "README.md";

// ---- the job, read from README.md --------------------------------------------

std::string read_text(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The lines of the first ```yaml block after the heading "## CI use".
std::vector<std::string> job_yaml(const std::string& readme) {
  const std::size_t section = readme.find("\n## CI use\n");
  if (section == std::string::npos) return {};
  const std::string fence = "```yaml\n";
  const std::size_t begin = readme.find(fence, section);
  if (begin == std::string::npos) return {};
  const std::size_t end = readme.find("\n```", begin + fence.size());
  if (end == std::string::npos) return {};
  return split_lines(std::string_view(readme).substr(begin + fence.size(),
                                                     end - begin - fence.size()));
}

std::size_t indent_of(const std::string& line) { return line.find_first_not_of(' '); }

bool is_blank(const std::string& line) { return indent_of(line) == std::string::npos; }

// A plain value without its trailing comment.
std::string plain_value(std::string value) {
  const std::size_t comment = value.find(" #");
  if (comment != std::string::npos) value.erase(comment);
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return value;
}

// The YAML the job is written in, flattened: nested keys are joined by dots
// and sequence items numbered ("jobs.trace.steps.4.run"); a block scalar
// (`key: |`) is its text. That is all of YAML the job uses.
std::map<std::string, std::string> flatten(const std::vector<std::string>& lines) {
  struct Frame {
    std::size_t indent;  // npos: the indentation of the next line
    std::string prefix;
    int items = 0;  // of the sequence at this level
  };
  std::map<std::string, std::string> flat;
  std::vector<Frame> stack = {{0, ""}};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (is_blank(lines[i]) || lines[i][indent_of(lines[i])] == '#') continue;
    std::size_t indent = indent_of(lines[i]);
    if (stack.back().indent == std::string::npos) stack.back().indent = indent;
    while (stack.size() > 1 && indent < stack.back().indent) stack.pop_back();
    std::string content = lines[i].substr(indent);
    if (content.starts_with("- ")) {
      Frame& sequence = stack.back();
      stack.push_back({indent + 2, sequence.prefix + std::to_string(sequence.items++) + "."});
      content.erase(0, 2);
      indent += 2;
    }
    const std::size_t colon = content.find(':');
    if (colon == std::string::npos) continue;
    const std::string key = stack.back().prefix + content.substr(0, colon);
    const std::string value = plain_value(content.substr(colon + 1));
    if (value.empty()) {
      stack.push_back({std::string::npos, key + "."});
    } else if (value == " |") {
      std::string text;
      std::size_t block_indent = std::string::npos;
      for (; i + 1 < lines.size(); ++i) {
        const std::string& next = lines[i + 1];
        if (!is_blank(next) && indent_of(next) <= indent) break;
        if (block_indent == std::string::npos && !is_blank(next)) block_indent = indent_of(next);
        text += (is_blank(next) ? "" : next.substr(block_indent)) + "\n";
      }
      flat[key] = text;
    } else {
      flat[key] = value.substr(1);
    }
  }
  return flat;
}

struct Step {
  std::string condition;  // `if:`, empty when none
  std::string run;        // the script of `run:`
  std::string uses;       // the action of `uses:`
  std::string paths;      // `with: path:` of an action
};

struct Job {
  std::string shell;  // `defaults: run: shell:`, empty when none
  std::vector<Step> steps;
};

Job read_job(const std::map<std::string, std::string>& flat) {
  Job job;
  const auto first = flat.lower_bound("jobs.");
  if (first == flat.end() || !first->first.starts_with("jobs.")) return job;
  const std::string name = first->first.substr(5, first->first.find('.', 5) - 5);
  const std::string prefix = "jobs." + name + ".";
  if (const auto shell = flat.find(prefix + "defaults.run.shell"); shell != flat.end()) {
    job.shell = shell->second;
  }
  std::map<int, Step> steps;
  const std::string steps_prefix = prefix + "steps.";
  for (const auto& [key, value] : flat) {
    if (!key.starts_with(steps_prefix)) continue;
    const std::string rest = key.substr(steps_prefix.size());
    const std::size_t dot = rest.find('.');
    Step& step = steps[std::stoi(rest.substr(0, dot))];
    const std::string field = rest.substr(dot + 1);
    if (field == "if") step.condition = value;
    if (field == "run") step.run = value;
    if (field == "uses") step.uses = value;
    if (field == "with.path") step.paths = value;
  }
  for (const auto& [n, step] : steps) job.steps.push_back(step);
  return job;
}

// The first quorvane command of a script: "check", "lint", ...; empty when
// the script calls no quorvane.
std::string quorvane_command(const std::string& script) {
  for (const std::string& line : split_lines(script)) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos || line.compare(start, 9, "quorvane ") != 0) continue;
    const std::size_t word = start + 9;
    return line.substr(word, line.find(' ', word) - word);
  }
  return "";
}

// ---- the runner -------------------------------------------------------------

// Whether a step runs, by its `if:` and whether every step before it passed.
bool step_runs(std::string condition, bool job_passed) {
  if (condition.empty()) return job_passed;
  if (condition.starts_with("${{") && condition.ends_with("}}")) {
    condition = condition.substr(3, condition.size() - 5);
  }
  std::erase(condition, ' ');
  if (condition == "always()" || condition == "!cancelled()" ||
      condition == "success()||failure()") {
    return true;
  }
  if (condition == "success()") return job_passed;
  if (condition == "failure()") return !job_passed;
  ADD_FAILURE() << "a condition the test does not know: " << condition;
  return false;
}

// The command line the runner gives a `run:` script.
std::vector<std::string> shell_argv(const std::string& shell, const std::string& script) {
  if (shell == "bash") return {"bash", "--noprofile", "--norc", "-eo", "pipefail", "-c", script};
  if (shell.empty()) return {"bash", "-e", "-c", script};
  ADD_FAILURE() << "a shell the test does not know: " << shell;
  return {"false"};
}

struct StepRun {
  std::string command;
  bool ran = false;
  RunResult result;
};

struct JobRun {
  std::vector<StepRun> steps;  // the quorvane steps, in order
  std::vector<std::string> artifacts;
  bool upload_ran = false;
};

// Runs the steps that call quorvane, with the built binary first on PATH;
// the steps before them (git, the checkout, the build) are taken to have
// passed.
JobRun run_job(const Job& job, const TempRepo& repo) {
  const fs::path bin = repo.root().parent_path() / "bin";
  fs::create_directories(bin);
  fs::create_symlink(QUORVANE_BIN, bin / "quorvane");
  SpawnOptions options;
  options.cwd = repo.root();
  for (std::string entry : repo.environment()) {
    if (entry.starts_with("PATH=")) entry.insert(5, bin.string() + ":");
    options.env.push_back(entry);
  }
  options.env.push_back("GITHUB_BASE_REF=main");
  options.env.push_back("GITHUB_WORKSPACE=" + repo.root().string());

  JobRun run;
  bool passed = true;
  for (const Step& step : job.steps) {
    if (step.uses.starts_with("actions/upload-artifact@")) {
      run.upload_ran = step_runs(step.condition, passed);
      for (const std::string& path : split_lines(step.paths)) run.artifacts.push_back(path);
      continue;
    }
    const std::string command = quorvane_command(step.run);
    if (command.empty()) continue;
    StepRun step_run;
    step_run.command = command;
    step_run.ran = step_runs(step.condition, passed);
    if (step_run.ran) {
      step_run.result = testing::run_process(shell_argv(job.shell, step.run), options);
      if (step_run.result.status != 0) passed = false;
    }
    run.steps.push_back(step_run);
  }
  return run;
}

// ---- the cases --------------------------------------------------------------

// The base branch: one requirement, covered at every stage it requires.
const std::vector<FixtureFile> kBase = {
    {"quorvane.toml",
     "[[requirements]]\nid = \"REQ-EXPORT-001\"\ntitle = \"The report can be exported as CSV\"\n"},
    {"docs/export.md", "# Export\n\nThe report can be saved as CSV. [doc->REQ-EXPORT-001]\n"},
    {"src/export.py", "# [impl->REQ-EXPORT-001]\ndef export_csv(rows):\n    return rows\n"},
    {"tests/test_export.py", "# [unit->REQ-EXPORT-001]\ndef test_export_csv():\n    pass\n"},
};

const std::string kImporter = "# [impl->REQ-IMPORT-001]\ndef import_csv(text):\n    return text\n";

std::string manifest_adding(const std::string& requirement) {
  return kBase[0].content + "\n[[requirements]]\nid = \"REQ-IMPORT-001\"\n" + requirement;
}

const std::string kExportRow =
    "  [OK] REQ-EXPORT-001  required: [doc, impl, unit]  stages: +doc +impl +unit -int\n"
    "       The report can be exported as CSV\n";

std::string json_head(int findings) {
  return "{\n  \"schemaVersion\": 1,\n  \"summary\": {\n    \"requirementCount\": 2,\n"
         "    \"completeCount\": 1,\n    \"incompleteCount\": 1,\n    \"findingCount\": " +
         std::to_string(findings) + "\n  },\n";
}

// Only the pull request's one tag is queued, not those of the base branch.
const std::string kReviewHead =
    "Tag placement review: no deterministic findings; 1 tag placement queued for agent "
    "review.\n\n# Tag placement review\n";

const std::string kBrokenManifest =
    "manifest_error: invalid priority 'high' in requirements[REQ-IMPORT-001] (expected must, "
    "should, or could)\n";

struct StepExpectation {
  std::string command;
  bool passes;
  std::string log;  // what standard output begins with; empty: nothing at all
  std::string err;
};

struct JobCase {
  std::string name;
  std::vector<FixtureFile> pull_request;  // written over the base and committed
  std::vector<StepExpectation> steps;
  std::map<std::string, std::string> artifacts;  // path: what it begins with, or empty
};

// Text that begins with `head`, or is empty when `head` is.
void expect_begins_with(const std::string& text, const std::string& head) {
  if (head.empty()) {
    EXPECT_EQ(text, "");
  } else {
    EXPECT_EQ(text.substr(0, head.size()), head);
  }
}

// A repository checked out as actions/checkout checks out a pull request:
// the base branch `main` on the remote "origin", and HEAD the merge of the
// pull request's branch into it.
void check_out_pull_request(const TempRepo& repo, const std::vector<FixtureFile>& changes) {
  const std::string origin = (repo.root().parent_path() / "origin.git").string();
  repo.git({"init", "--quiet", "--bare", origin});
  repo.git({"remote", "add", "origin", origin});
  repo.git({"push", "--quiet", "origin", "main"});
  repo.git({"checkout", "--quiet", "-b", "pull-request"});
  repo.write(changes);
  repo.commit_all("pull request");
  repo.git({"checkout", "--quiet", "--detach", "origin/main"});
  repo.git({"merge", "--quiet", "--no-ff", "--no-edit", "pull-request"});
}

TEST(ReadmeCiJobEndToEnd, StepsGiveTheirStatusesLogsAndArtifacts) {
  const std::vector<JobCase> cases = {
      {"a title finding of a could requirement passes the job",
       {{"quorvane.toml",
         manifest_adding("title = \"Rows are imported from CSV TBD\"\npriority = \"could\"\n")},
        {"src/importer.py", kImporter}},
       {{"check", true,
         "2 requirements: 1 complete, 1 incomplete, 2 findings\n" + kExportRow +
             "  [--] REQ-IMPORT-001  required: [doc, impl, unit]  stages: -doc +impl -unit -int\n"
             "       Rows are imported from CSV TBD\n"
             "\n"
             "Findings:\n"
             "  [could] missing_stage REQ-IMPORT-001 stage=doc — Requirement is missing "
             "documentation evidence\n"
             "  [could] missing_stage REQ-IMPORT-001 stage=unit — Requirement is missing unit "
             "test evidence\n",
         ""},
        {"lint", true,
         "Requirement quality findings (1); 1 requirement queued for agent review:\n"
         "  [could] requirement_quality REQ-IMPORT-001 criterion=tbd-todo — title contains "
         "placeholder marker 'TBD'\n\n# Requirement quality review\n",
         ""},
        {"review", true, "", ""}},
       {{"quorvane-check.json", json_head(2)},
        {"lint-prompt.md", "Requirement quality findings (1); 1 requirement queued"},
        {"review-prompt.md", kReviewHead}}},
      {"a failing gate shows its report, and the steps after it still run",
       {{"quorvane.toml", manifest_adding("title = \"Rows are imported from CSV files\"\n")},
        {"src/importer.py", kImporter}},
       {{"check", false,
         "2 requirements: 1 complete, 1 incomplete, 2 findings\n" + kExportRow +
             "  [--] REQ-IMPORT-001  required: [doc, impl, unit]  stages: -doc +impl -unit -int\n"
             "       Rows are imported from CSV files\n"
             "\n"
             "Findings:\n"
             "  [must] missing_stage REQ-IMPORT-001 stage=doc — Requirement is missing "
             "documentation evidence\n"
             "  [must] missing_stage REQ-IMPORT-001 stage=unit — Requirement is missing unit "
             "test evidence\n",
         ""},
        {"lint", true,
         "Requirement quality: no deterministic findings; 1 requirement queued for agent "
         "review.\n\n# Requirement quality review\n",
         ""},
        {"review", true, "", ""}},
       {{"quorvane-check.json", json_head(2)},
        {"lint-prompt.md", "Requirement quality: no deterministic findings"},
        {"review-prompt.md", kReviewHead}}},
      {"a manifest that cannot be read fails every step",
       {{"quorvane.toml", manifest_adding("title = \"Rows are imported\"\npriority = \"high\"\n")},
        {"src/importer.py", kImporter}},
       {{"check", false, "", kBrokenManifest},
        {"lint", false, "", kBrokenManifest},
        {"review", false, "", kBrokenManifest}},
       {{"quorvane-check.json", ""}, {"lint-prompt.md", ""}, {"review-prompt.md", ""}}},
  };

  const Job job = read_job(flatten(job_yaml(read_text(kReadme))));
  ASSERT_FALSE(job.steps.empty()) << "no job in the ```yaml block under \"## CI use\" of "
                                  << kReadme;
  for (const JobCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TempRepo repo(kBase, /*git=*/true);
    check_out_pull_request(repo, c.pull_request);
    const JobRun run = run_job(job, repo);

    ASSERT_EQ(run.steps.size(), c.steps.size()) << "quorvane steps in the job";
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const StepExpectation& want = c.steps[i];
      const StepRun& got = run.steps[i];
      SCOPED_TRACE("step " + std::to_string(i + 1) + ": quorvane " + want.command);
      EXPECT_EQ(got.command, want.command);
      ASSERT_TRUE(got.ran) << "the step was skipped";
      EXPECT_EQ(got.result.status == 0, want.passes) << "status " << got.result.status;
      expect_begins_with(got.result.out, want.log);
      EXPECT_EQ(got.result.err, want.err);
    }

    EXPECT_TRUE(run.upload_ran) << "the artifacts were not uploaded";
    std::vector<std::string> expected_paths;
    for (const auto& [path, head] : c.artifacts) expected_paths.push_back(path);
    std::vector<std::string> paths = run.artifacts;
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, expected_paths) << "the artifacts' paths";
    for (const auto& [path, head] : c.artifacts) {
      SCOPED_TRACE("artifact " + path);
      EXPECT_TRUE(fs::is_regular_file(repo.root() / path));
      expect_begins_with(read_text(repo.root() / path), head);
    }
  }
}

}  // namespace
}  // namespace quorvane::e2e
