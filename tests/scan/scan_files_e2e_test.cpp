// End-to-end tests of file selection through `quorvane list`: scan roots,
// exclude patterns, custom extensions and unreadable files, in walk mode and
// in git mode. Every tag names an undeclared id, so the findings show exactly
// which files were scanned and under which relative path.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/e2e.h"
#include "support/prompt_texts.h"

namespace quorvane::e2e {
namespace {

// Builds a manifest whose [scan] section holds the given lines and which always turns placement
// enforcement off, so the expected reports hold only findings about scanning.
std::string manifest(const std::string& scan) {
  return "[scan]\n" + scan + "\n[placement]\nenforce = \"off\"\n";
}

std::string undeclared(const std::string& id, const std::string& site) {
  return "[must] undeclared_id " + id + " " + site +
         " \u2014 Tag references an ID not declared in the manifest";
}

// The same finding shape as undeclared(), with the file's path and the error text in place of an
// id and a site.
std::string scan_error(const std::string& path, const std::string& message) {
  return "[must] scan_error " + path + " \u2014 " + message;
}

// The text report of a manifest without requirements.
std::string report(const std::vector<std::string>& findings) {
  // With two findings the header reads "0 requirements: 0 complete, 0 incomplete, 2 findings" and
  // is followed by a blank line, "Findings:" and each finding indented by two spaces; with none,
  // only the header is returned.
  std::string out = "0 requirements: 0 complete, 0 incomplete, " +
                    std::to_string(findings.size()) + " findings\n";
  if (findings.empty()) return out;
  out += "\nFindings:\n";
  for (const std::string& finding : findings) out += "  " + finding + "\n";
  return out;
}

// A tree with a file in every situation that file selection tells apart.
std::vector<FixtureFile> selection_tree(const std::string& scan) {
  // The .gitignore names docs/ignored.md, so only a walk reports it; src/gen is for the directory
  // exclude, x.skip.rs for the glob, api.PROTO and run.tpl for the custom extensions, notes.txt
  // has no language, bad.md holds an invalid byte, and other/o.rs lies outside the roots given in
  // kSelection.
  return {
      {"quorvane.toml", manifest(scan)},
      {".gitignore", "docs/ignored.md\n"},
      {"src/a.rs", "// [impl->REQ-SRC]\n"},
      {"src/gen/g.rs", "// [impl->REQ-GEN]\n"},
      {"src/x.skip.rs", "// [impl->REQ-SKIP]\n"},
      {"src/api.PROTO", "message A {} // [impl->REQ-PROTO]\n"},
      {"src/notes.txt", "[impl->REQ-TXT]\n"},
      {"docs/run.tpl", "{{ x }} # [doc->REQ-TPL]\n"},
      {"docs/bad.md", "[doc->REQ-BAD]\n\xff\n"},
      {"docs/ignored.md", "[doc->REQ-IGNORED]\n"},
      {"other/o.rs", "// [impl->REQ-OTHER]\n"},
  };
}

// "./docs/" is written with a leading ./ and a trailing slash, yet its files are reported as
// docs/...; ".Proto" matches src/api.PROTO, as the REQ-PROTO finding in every case shows.
const std::string kSelection =
    "roots = [\"src\", \"./docs/\"]\n"
    "exclude = [\"src/gen\", \"*.skip.rs\"]\n"
    "extensions = { \".Proto\" = \"c_like\", \".tpl\" = \"hash\" }\n";

// The message that a file with a language but invalid UTF-8 content yields as its scan_error.
const std::string kInvalidUtf8 = "stream did not contain valid UTF-8";

TEST(ScanFilesEndToEnd, RootsExcludesAndExtensionsSelectTheScannedFiles) {
  expect_cases({
      {"walk: a directory pattern prunes, ignore files are not read",
       selection_tree(kSelection + "git = \"off\"\n"),
       {"list"},
       report({scan_error("docs/bad.md", kInvalidUtf8),
               undeclared("REQ-IGNORED", "docs/ignored.md:1"),
               undeclared("REQ-PROTO", "src/api.PROTO:1"), undeclared("REQ-SRC", "src/a.rs:1"),
               undeclared("REQ-TPL", "docs/run.tpl:1")}),
       "",
       0},
      {"git: a directory pattern matches no file, ignored files are not listed",
       selection_tree(kSelection),
       {"list"},
       report({scan_error("docs/bad.md", kInvalidUtf8), undeclared("REQ-GEN", "src/gen/g.rs:1"),
               undeclared("REQ-PROTO", "src/api.PROTO:1"), undeclared("REQ-SRC", "src/a.rs:1"),
               undeclared("REQ-TPL", "docs/run.tpl:1")}),
       "",
       0,
       true},
      {"auto without a repository falls back to the walk",
       selection_tree(kSelection),
       {"list"},
       report({scan_error("docs/bad.md", kInvalidUtf8),
               undeclared("REQ-IGNORED", "docs/ignored.md:1"),
               undeclared("REQ-PROTO", "src/api.PROTO:1"), undeclared("REQ-SRC", "src/a.rs:1"),
               undeclared("REQ-TPL", "docs/run.tpl:1")}),
       "",
       0},
      {"walk: the files below a directory are excluded with /*",
       selection_tree("exclude = [\"src/*\", \"docs/bad.md\"]\ngit = \"off\"\n"),
       {"list"},
       report({undeclared("REQ-IGNORED", "docs/ignored.md:1"),
               undeclared("REQ-OTHER", "other/o.rs:1")}),
       "",
       0},
      {"git: the files below a directory are excluded with /*",
       selection_tree("exclude = [\"src/*\", \"docs/bad.md\"]\n"),
       {"list"},
       report({undeclared("REQ-OTHER", "other/o.rs:1")}),
       "",
       0,
       true},
  });
}

// Files in the roots' own shapes: the same tree for every case.
std::vector<FixtureFile> roots_tree(const std::string& scan) {
  return {
      {"quorvane.toml", manifest(scan)},
      {"src/a.rs", "// [impl->REQ-A]\n"},
      {"src/sub/b.rs", "// [impl->REQ-B]\n"},
      {"docs/d.md", "[doc->REQ-D]\n"},
  };
}

// Every case runs twice over one tree, once as a walk and once in a git repository, with its own
// expected findings for each mode.
TEST(ScanFilesEndToEnd, ScanRootsInWalkAndGitMode) {
  const std::vector<std::string> all = {undeclared("REQ-A", "src/a.rs:1"),
                                        undeclared("REQ-B", "src/sub/b.rs:1"),
                                        undeclared("REQ-D", "docs/d.md:1")};
  // `roots` is the TOML array text placed after "roots = "; `walk` and `git` are the findings
  // expected in each mode.
  struct RootCase {
    std::string name;
    std::string roots;
    std::vector<std::string> walk;
    std::vector<std::string> git;
  };
  const RootCase root_cases[] = {
      {"overlapping roots scan each file once", "[\".\", \"src\", \"src/sub/\"]", all, all},
      {"a root naming a file is scanned by the walk only", "[\"src/a.rs\"]",
       {undeclared("REQ-A", "src/a.rs:1")}, {}},
      // A root is scanned in its normal form, . and .. worked out on the text.
      {"a .. inside a root", "[\"src/sub/../sub\"]", {all[1]}, {all[1]}},
      {"., repeated and trailing slashes inside a root", "[\"./src/.//sub/\"]", {all[1]},
       {all[1]}},
      {"a root that names the repository root through ..", "[\"src/..\"]", all, all},
      // TempRepo's repository is the directory "repo".
      {"a root that climbs out and back in", "[\"../repo/docs\"]", {all[2]}, {all[2]}},
      {"roots that name one place in several spellings scan each file once",
       "[\"src\", \"src/../src\", \"./src/\", \"docs/../src//\"]", {all[0], all[1]},
       {all[0], all[1]}},
      {"an empty root list scans nothing", "[]", {}, {}},
  };
  // Each RootCase becomes two Cases: the walk one adds git = "off" and has no repository, while
  // the git one leaves git unset and passes true.
  std::vector<Case> cases;
  for (const RootCase& c : root_cases) {
    cases.push_back({"walk: " + c.name, roots_tree("roots = " + c.roots + "\ngit = \"off\""),
                     {"list"}, report(c.walk), "", 0});
    cases.push_back({"git: " + c.name, roots_tree("roots = " + c.roots), {"list"}, report(c.git),
                     "", 0, true});
  }
  expect_cases(cases);
}

// The lines --changed-since finds changed name files as git does, so a tag
// below a root written with .. must be filed under that name too.
TEST(ScanFilesEndToEnd, ChangedLinesBelowARootWithDotDot) {
  for (const std::string git : {"off", "auto"}) {
    SCOPED_TRACE(git);
    TempRepo repo({{"quorvane.toml", "[scan]\nroots = [\"./src/../src\"]\ngit = \"" + git +
                                         "\"\n\n[[requirements]]\nid = \"REQ-A\"\n"},
                   {"src/a.rs", "// [impl->REQ-A]\nfn a() {}\n"}},
                  true);
    repo.write("src/a.rs", "// [impl->REQ-A]\nfn a() {}\n// [unit->REQ-A]\nfn b() {}\n");
    const RunResult result = repo.run({"review", "--changed-since", "HEAD"});
    EXPECT_EQ(result.out,
              "Tag placement review: no deterministic findings; 1 tag placement queued for agent "
              "review.\n\n" +
                  testing::placement_prompt(1, "### REQ-A \u2014 (no title)\n- unit  src/a.rs:3\n\n"));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
  }
}

// Links are not followed: a root that links to a directory is entered, a
// root that links to a file is passed over like any other link.
TEST(ScanFilesEndToEnd, WalkOfRootsThatAreLinks) {
  // real.md and sub/ are not roots themselves, so anything found in them comes only through the
  // links.
  TempRepo repo({{"quorvane.toml", manifest("roots = [\"docs\", \"link.md\", \"linkdir\"]\n"
                                            "git = \"off\"")},
                 {"docs/d.md", "[doc->REQ-D]\n"},
                 {"real.md", "[doc->REQ-REAL]\n"},
                 {"sub/s.md", "[doc->REQ-SUB]\n"}});
  // A link to a file given as a root is passed over: REQ-REAL does not appear.
  std::filesystem::create_symlink("real.md", repo.root() / "link.md");
  // A link to a directory given as a root is entered, and its file is reported under the link's
  // name as linkdir/s.md.
  std::filesystem::create_symlink("sub", repo.root() / "linkdir");
  // The same findings that `list` reports with status 0 make `check` exit with status 1.
  const RunResult result = repo.run({"check"});
  EXPECT_EQ(result.out, report({undeclared("REQ-D", "docs/d.md:1"),
                                undeclared("REQ-SUB", "linkdir/s.md:1")}));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 1);
}

TEST(ScanFilesEndToEnd, FilesAndDirectoriesThatCannotBeReadAreScanErrors) {
  // The check needs a kernel that refuses to open a mode-000 file for this process; otherwise the
  // expected errors could never appear.
  if (!testing::permissions_apply()) GTEST_SKIP() << "permissions do not bind root";
  for (const bool git : {false, true}) {
    SCOPED_TRACE(git ? "git mode" : "walk mode");
    TempRepo repo({{"quorvane.toml", manifest(git ? "" : "git = \"off\"")},
                   {"locked.md", "[doc->REQ-L]\n"},
                   {"locked.txt", "[doc->REQ-T]\n"},  // no language: never opened
                   {"shut/x.md", "[doc->REQ-S]\n"},
                   {"ok.md", "[doc->REQ-OK]\n"}},
                  git);
    // locked.txt is locked too, but since it has no language it is never opened, so it yields no
    // error.
    for (const char* path : {"locked.md", "locked.txt", "shut"}) {
      std::filesystem::permissions(repo.root() / path, std::filesystem::perms::none);
    }
    // The walk's message holds the resolved root path followed by "/./shut", because the walk
    // starts from the root ".".
    const std::string root = std::filesystem::canonical(repo.root()).string();
    // git cannot look into the shut directory either, so only the walk reports it.
    std::vector<std::string> findings = {
        scan_error("locked.md", "Permission denied (os error 13)")};
    if (!git) {
      findings.push_back(scan_error(
          "shut", "IO error for operation on " + root + "/./shut: Permission denied (os error 13)"));
    }
    findings.push_back(undeclared("REQ-OK", "ok.md:1"));
    RunResult result = repo.run({"list"});
    // shut's owner permissions are given back right after the run, before any expectation is
    // checked.
    std::filesystem::permissions(repo.root() / "shut", std::filesystem::perms::owner_all);
    EXPECT_EQ(result.out, report(findings));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
  }
}

}  // namespace
}  // namespace quorvane::e2e
