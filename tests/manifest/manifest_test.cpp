/*
 * Checks the Manifest model and load_manifest, which reads quorvane.toml from a repository root,
 * checks it and builds the model. The stage tests cover how custom stages extend the four built-in
 * ones. The ManifestLoad fixture lays out a scratch repository with files, a sibling directory and
 * symlinks, then writes each manifest text to the root and loads it, so scan roots are checked
 * against a real tree. The tests pin down the defaults for absent settings and how roots and
 * extension keys are normalised. They also pin down the exact text of every failure, each prefixed
 * `manifest_error: `, and the order of checks that decides which failure is reported when several
 * apply.
 */
#include "manifest/manifest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_repo.h"

namespace quorvane {
namespace {

// ---- stages ----

TEST(ManifestStages, BuiltinOrderWithoutCustomStages) {
  // A default-built manifest has no custom stages, so its order and its set hold only the
  // built-ins, in their built-in order.
  Manifest manifest;
  EXPECT_EQ(manifest.stage_order(), (std::vector<std::string>{"doc", "impl", "unit", "int"}));
  EXPECT_EQ(manifest.known_stages(), (StageSet{"doc", "impl", "unit", "int"}));
}

TEST(ManifestStages, CustomStagesFollowInByteOrder) {
  Manifest manifest;
  // Custom stages follow the built-ins, sorted by bytes. '-' is below '_', so a-x comes before
  // a_x, and both come before review.
  manifest.stages = {{"review", std::nullopt}, {"a_x", std::nullopt}, {"a-x", std::nullopt}};
  EXPECT_EQ(manifest.stage_order(),
            (std::vector<std::string>{"doc", "impl", "unit", "int", "a-x", "a_x", "review"}));
  EXPECT_EQ(manifest.known_stages().size(), 7u);
  EXPECT_TRUE(manifest.known_stages().contains("review"));
}

// ---- load_manifest ----

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// A repository in a fresh temporary directory, next to a sibling directory
// whose name begins with the repository's own name.
class ManifestLoad : public ::testing::Test {
 protected:
  // Each entry here feeds a root check below. inside_link points into the repository and
  // outside_link to the sibling repo-old. dangling points to a path that does not exist. deep_link
  // points two levels down to deep/er, so text and disk disagree about where .. leads.
  void SetUp() override {
    repo_.write("src/a.rs", "fn main() {}\n");
    repo_.mkdir("tests");
    repo_.mkdir("../repo-old");
    repo_.symlink("src", "inside_link");
    repo_.symlink("../repo-old", "outside_link");
    repo_.symlink("nowhere", "dangling");
    repo_.mkdir("deep/er");
    repo_.symlink("deep/er", "deep_link");
  }

  void write_manifest(const std::string& text) { repo_.write("quorvane.toml", text); }
  // Writes the text as the manifest at the repository root, then loads from that root.
  Result<Manifest> load(const std::string& text) {
    write_manifest(text);
    return load_manifest(repo_.root());
  }
  // Returns the error text, or the marker (loaded) on success, so a comparison with the expected
  // message fails visibly instead of touching a missing error.
  std::string load_error(const std::string& text) {
    Result<Manifest> manifest = load(text);
    return manifest.ok() ? "(loaded)" : manifest.error();
  }

  testing::TempRepo repo_;
};

// No manifest has been written yet, so this first load fails on a missing file. The message names
// the root that was searched and says where quorvane must run.
TEST_F(ManifestLoad, ReadFailures) {
  EXPECT_EQ(load_manifest(repo_.root()).error(),
            "manifest_error: cannot read quorvane.toml (No such file or directory (os error 2)). Looked in " +
                repo_.root().string() +
                " (the current directory): quorvane runs at the repository root, the directory that holds "
                "quorvane.toml.");
  // A lone 0xFF byte is not valid UTF-8, so reading fails before any TOML parsing.
  EXPECT_EQ(load_error("[scan]\ngit = '\xFF'\n"),
            "manifest_error: cannot read quorvane.toml (stream did not contain valid UTF-8)");
  // Replacing the file with a directory of the same name leaves a path that exists but cannot be
  // read as a file.
  repo_.remove("quorvane.toml");
  repo_.mkdir("quorvane.toml");
  EXPECT_EQ(load_manifest(repo_.root()).error(), "manifest_error: cannot read quorvane.toml (Is a directory (os error 21))");
}

// Record-reader errors are wrapped unchanged inside `cannot parse quorvane.toml (...)`. For parser
// errors, only the leading position is checked.
TEST_F(ManifestLoad, ParseFailureCarriesTheReaderText) {
  EXPECT_EQ(load_error("scan = 5\n"),
            "manifest_error: cannot parse quorvane.toml (line 1, column 8: invalid type: integer `5`, "
            "expected struct RawScan)");
  EXPECT_EQ(load_error("[scan]\n[scan]\n").rfind("manifest_error: cannot parse quorvane.toml (line 2, column ", 0),
            0u);
}

// An empty manifest loads. Roots default to the repository root `.`, git to Auto and placement to
// On and Reject, and every list is empty.
TEST_F(ManifestLoad, EmptyFileGivesTheDefaults) {
  Result<Manifest> manifest = load("");
  ASSERT_TRUE(manifest.ok()) << manifest.error();
  EXPECT_EQ(manifest->roots, Strings{"."});
  EXPECT_TRUE(manifest->exclude.empty() && manifest->extensions.empty());
  EXPECT_EQ(manifest->git, GitStrategy::Auto);
  EXPECT_TRUE(manifest->requirements.empty() && manifest->types.empty() && manifest->stages.empty());
  EXPECT_TRUE(manifest->signoffs.empty() && manifest->groups.empty());
  EXPECT_EQ(manifest->placement.enforce, Enforce::On);
  EXPECT_EQ(manifest->placement.module_banner, ModuleBanner::Reject);
}

// The values are picked to show what the load keeps rather than rejects: repeated roots, a file
// root and a link root, and mixed-case extension keys. It also keeps requirement ids differing
// only in case, a free-form id, repeated stages and group members, an empty group, and a url with
// surrounding spaces.
TEST_F(ManifestLoad, BuildsTheModel) {
  Result<Manifest> manifest = load(R"([scan]
roots = ['src', 'tests', 'src', '', 'inside_link', 'src/a.rs']
exclude = ['target', '**/gen/*.rs']
git = 'off'
[scan.extensions]
'.KT' = 'c_like'
'.pyi' = 'python'
[policy]
required_stages = ['doc', 'review']
[types.ZETA]
[types.FUNC]
description = 'Functional'
[stages.zreview]
[stages.review]
description = 'Design review'
[[requirements]]
id = 'REQ-B'
title = 'Second'
type = 'FUNC'
priority = 'could'
required_stages = ['int', 'int']
[[requirements]]
id = 'req-b'
[[requirements]]
id = 'anything goes'
required_stages = []
[[signoffs]]
requirement = 'REQ-B'
stage = 'zreview'
url = '  reviews/b.md '
[[groups]]
name = 'core'
requirements = ['REQ-B', 'REQ-B']
[[groups]]
name = 'empty'
requirements = []
[placement]
enforce = 'off'
module_banner = 'accept'
)");
  ASSERT_TRUE(manifest.ok()) << manifest.error();
  // Roots keep their order and repeats; only the empty root is rewritten, to `.`.
  EXPECT_EQ(manifest->roots, (Strings{"src", "tests", "src", ".", "inside_link", "src/a.rs"}));
  EXPECT_EQ(manifest->exclude, (Strings{"target", "**/gen/*.rs"}));
  // Extension keys lose their leading dot and are lower-cased, so '.KT' becomes kt.
  EXPECT_EQ(manifest->extensions, (std::map<std::string, ScanLanguage, std::less<>>{
                                      {"kt", ScanLanguage::CLike}, {"pyi", ScanLanguage::Python}}));
  EXPECT_EQ(manifest->git, GitStrategy::Off);
  ASSERT_EQ(manifest->types.size(), 2u);
  // Types and stages come out sorted by name, not in file order: FUNC before ZETA, and review
  // before zreview.
  EXPECT_EQ(manifest->types[0].name, "FUNC");
  EXPECT_EQ(manifest->types[0].description, "Functional");
  EXPECT_EQ(manifest->types[1].name, "ZETA");
  ASSERT_EQ(manifest->stages.size(), 2u);
  EXPECT_EQ(manifest->stages[0].name, "review");
  EXPECT_EQ(manifest->stages[0].description, "Design review");
  EXPECT_EQ(manifest->stage_order(), (Strings{"doc", "impl", "unit", "int", "review", "zreview"}));

  ASSERT_EQ(manifest->requirements.size(), 3u);
  const Requirement& first = manifest->requirements[0];
  EXPECT_EQ(first.id, "REQ-B");
  EXPECT_EQ(first.title, "Second");
  EXPECT_EQ(first.req_type, "FUNC");
  EXPECT_EQ(first.priority, Priority::Could);
  // Repeated stages in a requirement are kept as written.
  EXPECT_EQ(first.required_stages, (Strings{"int", "int"}));
  const Requirement& second = manifest->requirements[1];
  // Ids are compared case-sensitively, so req-b does not clash with REQ-B.
  EXPECT_EQ(second.id, "req-b");
  // A requirement without a priority gets Must. Without its own stages, it takes the policy list,
  // here doc and review.
  EXPECT_EQ(second.priority, Priority::Must);
  EXPECT_FALSE(second.title || second.req_type);
  EXPECT_EQ(second.required_stages, (Strings{"doc", "review"}));
  // An explicit empty list overrides the policy rather than falling back to it.
  EXPECT_EQ(manifest->requirements[2].required_stages, Strings{});

  ASSERT_EQ(manifest->signoffs.size(), 1u);
  // The url is stored exactly as written, spaces included; a url of nothing but whitespace is
  // rejected in the error cases below.
  EXPECT_EQ(manifest->signoffs[0].url, "  reviews/b.md ");
  ASSERT_EQ(manifest->groups.size(), 2u);
  EXPECT_EQ(manifest->groups[0].requirements, (Strings{"REQ-B", "REQ-B"}));
  EXPECT_TRUE(manifest->groups[1].requirements.empty());
  EXPECT_EQ(manifest->placement.enforce, Enforce::Off);
  EXPECT_EQ(manifest->placement.module_banner, ModuleBanner::Accept);
}

// Without a policy list the default stages are doc, impl and unit, without int. An empty [policy]
// table gives the same, an explicit empty policy list gives none, and a requirement's own list
// replaces the policy entirely.
TEST_F(ManifestLoad, PolicyAndDefaults) {
  struct Case {
    const char* text;
    Strings stages;
  };
  const Case cases[] = {
      {"[[requirements]]\nid = 'A'\n", {"doc", "impl", "unit"}},
      {"[policy]\n[[requirements]]\nid = 'A'\n", {"doc", "impl", "unit"}},
      {"[policy]\nrequired_stages = []\n[[requirements]]\nid = 'A'\n", {}},
      {"[policy]\nrequired_stages = ['int']\n[[requirements]]\nid = 'A'\nrequired_stages = ['doc']\n", {"doc"}},
  };
  for (const auto& c : cases) {
    Result<Manifest> manifest = load(c.text);
    ASSERT_TRUE(manifest.ok()) << c.text << manifest.error();
    EXPECT_EQ(manifest->requirements.at(0).required_stages, c.stages) << c.text;
  }
  // An empty [placement] table takes the same defaults as no table.
  Result<Manifest> placement = load("[placement]\n");
  ASSERT_TRUE(placement.ok());
  EXPECT_EQ(placement->placement.enforce, Enforce::On);
  EXPECT_EQ(placement->placement.module_banner, ModuleBanner::Reject);
  // With no [types] declared, any well-formed type name is accepted. The undeclared-type error
  // case shows the membership check applies once types exist.
  Result<Manifest> untyped = load("[[requirements]]\nid = 'A'\ntype = 'ANY_TYPE'\n");
  ASSERT_TRUE(untyped.ok()) << untyped.error();
  EXPECT_EQ(untyped->requirements[0].req_type, "ANY_TYPE");
}

TEST_F(ManifestLoad, AcceptedScanSettings) {
  // Edge values that must load: an empty roots list, roots that normalise to existing paths, **
  // only as a whole path segment, and classes whose first ']' is literal. Extensions that differ
  // only in the case of a non-ASCII letter also load and are not treated as duplicates, unlike
  // '.kt' and '.KT'.
  const char* texts[] = {
      "[scan]\nroots = []\n",
      "[scan]\nroots = ['.', './src', 'src/../tests', 'inside_link', 'src/a.rs', '']\n",
      "[scan]\nexclude = ['**', '**/x', 'a/**/b', 'a/**', 'a/**/', '[]]', '[!]]', '*.rs']\n",
      "[scan.extensions]\n'.k\xC3\x89' = 'hash'\n'.k\xC3\xA9' = 'hash'\n",
      "[scan]\ngit = 'auto'\n",
  };
  for (const char* text : texts) {
    Result<Manifest> manifest = load(text);
    EXPECT_TRUE(manifest.ok()) << text << "\n-> " << (manifest.ok() ? "" : manifest.error());
  }
}

// Every root is kept in its normal form, worked out on the text: git names
// files that way, and a scan of "src/../src" would not.
TEST_F(ManifestLoad, ScanRootsAreKeptInTheirNormalForm) {
  // Roots that climb out and come back in through the repository's own directory name, as ../repo
  // does, normalise to paths inside it.
  const std::pair<const char*, Strings> cases[] = {
      {"['.', './', '', 'src/..', '../repo']", {".", ".", ".", ".", "."}},
      {"['src/', './src/./', 'src//a.rs', 'src/../src', '../repo/tests/']",
       {"src", "src", "src/a.rs", "src", "tests"}},
      // A link stays as written; past it, .. is taken on the text too.
      {"['inside_link', 'inside_link/', 'inside_link/../tests', 'deep_link/..']",
       {"inside_link", "inside_link", "tests", "."}},
  };
  // Each root list is written as a TOML array into a fresh manifest, and the result must equal the
  // normal forms in the same order.
  for (const auto& [roots, normal] : cases) {
    Result<Manifest> manifest = load(std::string("[scan]\nroots = ") + roots + "\n");
    ASSERT_TRUE(manifest.ok()) << roots << "\n-> " << manifest.error();
    EXPECT_EQ(manifest->roots, normal) << roots;
  }
}

// A named failing input and the message expected after the `manifest_error: ` prefix.
struct ErrorCase {
  const char* name;
  const char* text;
  const char* message;
};

// Each case trips one check. Custom stages and extension keys are checked in byte order of name
// (a-Bad before zz-Bad, '.A' before 'b'); lists go in file order. A stage name differing from a
// built-in only by case fails the name shape, not the collision. The sibling repo-old has the
// repository's name as a prefix, yet counts as outside. Built-in extension collisions ignore case,
// and the key is judged before its family. For a requirement, stages are checked before priority,
// and priority before type.
TEST_F(ManifestLoad, EveryCheckHasItsMessage) {
  const ErrorCase cases[] = {
      // custom stages, in byte order of their names
      {"stage collides", "[stages.doc]\n", "custom stage 'doc' collides with a built-in stage"},
      {"capitalised built-in", "[stages.Doc]\n", "invalid custom stage name 'Doc' (expected [a-z][a-z0-9_-]*)"},
      {"first bad stage by name", "[stages.zz-Bad]\n[stages.a-Bad]\n",
       "invalid custom stage name 'a-Bad' (expected [a-z][a-z0-9_-]*)"},
      // types
      {"type shape", "[types.func]\n", "invalid requirement type 'func' (expected [A-Z][A-Z0-9_-]*)"},
      // policy list
      {"policy stage", "[policy]\nrequired_stages = ['doc', 'review']\n",
       "invalid stage 'review' in policy.required_stages"},
      // scan roots
      {"absolute root", "[scan]\nroots = ['/tmp']\n", "scan root '/tmp' must not be absolute"},
      {"missing root", "[scan]\nroots = ['src', 'nope']\n", "scan root 'nope' is unreadable or does not exist"},
      {"dangling root", "[scan]\nroots = ['dangling']\n", "scan root 'dangling' is unreadable or does not exist"},
      {"parent root", "[scan]\nroots = ['..']\n", "scan root '..' escapes the repository root"},
      {"climbing root", "[scan]\nroots = ['src/../..']\n", "scan root 'src/../..' escapes the repository root"},
      {"sibling root", "[scan]\nroots = ['../repo-old']\n", "scan root '../repo-old' escapes the repository root"},
      {"linked root", "[scan]\nroots = ['outside_link']\n", "scan root 'outside_link' escapes the repository root"},
      // deep_link leads to deep/er: the path resolves inside, the text does not
      {"text climbing past a link", "[scan]\nroots = ['deep_link/../..']\n",
       "scan root 'deep_link/../..' escapes the repository root"},
      {"text naming nothing past a link", "[scan]\nroots = ['deep_link/../er']\n",
       "scan root 'deep_link/../er' is unreadable or does not exist"},
      // exclude patterns
      {"absolute exclude", "[scan]\nexclude = ['/target']\n", "scan exclude '/target' must not be absolute"},
      {"glued globstar", "[scan]\nexclude = ['ok', 'a**']\n", "scan exclude 'a**' is not a valid glob pattern"},
      {"globstar glued after", "[scan]\nexclude = ['**a']\n", "scan exclude '**a' is not a valid glob pattern"},
      {"three stars", "[scan]\nexclude = ['***']\n", "scan exclude '***' is not a valid glob pattern"},
      {"unclosed class", "[scan]\nexclude = ['src/[ab']\n", "scan exclude 'src/[ab' is not a valid glob pattern"},
      {"empty negated class", "[scan]\nexclude = ['[!]']\n", "scan exclude '[!]' is not a valid glob pattern"},
      // extensions, in byte order of the keys
      {"no dot", "[scan.extensions]\n'kt' = 'c_like'\n", "scan extension 'kt' must start with '.' (like \".kt\")"},
      {"dot alone", "[scan.extensions]\n'.' = 'c_like'\n",
       "scan extension '.' must name a single extension (like \".kt\")"},
      {"two dots", "[scan.extensions]\n'.a.b' = 'c_like'\n",
       "scan extension '.a.b' must name a single extension (like \".kt\")"},
      {"built-in in capitals", "[scan.extensions]\n'.RS' = 'c_like'\n",
       "scan extension '.RS' collides with a built-in extension"},
      {"unknown family", "[scan.extensions]\n'.kt' = 'C_like'\n",
       "scan extension '.kt' uses unknown family 'C_like' (expected one of c_like, hash, python, markdown, tla)"},
      {"same extension twice", "[scan.extensions]\n'.kt' = 'c_like'\n'.KT' = 'hash'\n",
       "scan extension '.kt' is declared more than once (extensions are case-insensitive)"},
      {"keys in byte order", "[scan.extensions]\n'b' = 'c_like'\n'.A' = 'nope'\n",
       "scan extension '.A' uses unknown family 'nope' (expected one of c_like, hash, python, markdown, tla)"},
      {"key checked before family", "[scan.extensions]\n'.rs' = 'nope'\n",
       "scan extension '.rs' collides with a built-in extension"},
      // git
      {"git in capitals", "[scan]\ngit = 'Off'\n", "scan git 'Off' is not a valid strategy (expected auto or off)"},
      // requirements
      {"duplicate id", "[[requirements]]\nid = 'A'\n[[requirements]]\nid = 'A'\n", "duplicate requirement id 'A'"},
      {"requirement stage", "[[requirements]]\nid = 'REQ-X'\nrequired_stages = ['doc', 'review']\n",
       "invalid stage 'review' in requirements[REQ-X].required_stages"},
      {"priority in capitals", "[[requirements]]\nid = 'REQ-X'\npriority = 'Must'\n",
       "invalid priority 'Must' in requirements[REQ-X] (expected must, should, or could)"},
      {"type shape in requirement", "[[requirements]]\nid = 'REQ-X'\ntype = 'func'\n",
       "invalid type 'func' in requirements[REQ-X] (expected [A-Z][A-Z0-9_-]*)"},
      {"undeclared type", "[types.FUNC]\n[[requirements]]\nid = 'REQ-X'\ntype = 'PERF'\n",
       "unknown type 'PERF' in requirements[REQ-X]"},
      {"stage before priority", "[[requirements]]\nid = 'R'\npriority = 'x'\nrequired_stages = ['x']\n",
       "invalid stage 'x' in requirements[R].required_stages"},
      {"priority before type", "[[requirements]]\nid = 'R'\ntype = 'x'\npriority = 'x'\n",
       "invalid priority 'x' in requirements[R] (expected must, should, or could)"},
      // sign-offs
      {"signoff undeclared", "[[requirements]]\nid = 'A'\n[[signoffs]]\nrequirement = 'a'\nstage = 'doc'\nurl = 'u'\n",
       "signoffs[0] references undeclared requirement 'a'"},
      {"signoff stage",
       "signoffs = [['A', 'doc', 'u'], ['A', 'review', 'u']]\n[[requirements]]\nid = 'A'\n",
       "signoffs[1] uses invalid stage 'review'"},
      {"signoff blank url", "signoffs = [['A', 'doc', \" \\t\\u3000 \"]]\n[[requirements]]\nid = 'A'\n",
       "signoffs[0] has empty url"},
      // groups
      {"group shape", "[[groups]]\nname = 'Core'\nrequirements = []\n",
       "invalid group name 'Core' (expected [a-z][a-z0-9_-]*)"},
      {"duplicate group", "groups = [['core', []], ['core', []]]\n", "duplicate group name 'core'"},
      {"group member", "[[requirements]]\nid = 'A'\n[[groups]]\nname = 'core'\nrequirements = ['A', 'B', 'C']\n",
       "group 'core' references undeclared requirement 'B'"},
      // placement
      {"enforce", "placement = ['yes', 'accept']\n",
       "placement enforce 'yes' is not a valid setting (expected on or off)"},
      {"module banner", "[placement]\nmodule_banner = 'Accept'\n",
       "placement module_banner 'Accept' is not a valid setting (expected reject or accept)"},
      {"both placement settings", "[placement]\nmodule_banner = 'x'\nenforce = 'x'\n",
       "placement enforce 'x' is not a valid setting (expected on or off)"},
  };
  for (const auto& c : cases) {
    // Every message must match exactly, prefix included.
    EXPECT_EQ(load_error(c.text), std::string("manifest_error: ") + c.message) << c.name;
  }
}

// With faults in several sections, the fault whose check runs first is reported, whatever the file
// order. The chain of cases sets that order: custom stages, types, policy, roots, exclude,
// extensions, git, requirements, sign-offs, groups, placement. The last case shows requirements
// are checked one at a time, so a bad stage in the first entry is reported before the second entry
// repeats its id.
TEST_F(ManifestLoad, OnlyTheEarlierCheckIsReported) {
  const ErrorCase cases[] = {
      {"stage before group", "[[groups]]\nname = 'Bad'\nrequirements = []\n[stages.Bad]\n",
       "invalid custom stage name 'Bad' (expected [a-z][a-z0-9_-]*)"},
      {"stage before type", "[types.bad]\n[stages.Bad]\n",
       "invalid custom stage name 'Bad' (expected [a-z][a-z0-9_-]*)"},
      {"type before policy", "[policy]\nrequired_stages = ['x']\n[types.bad]\n",
       "invalid requirement type 'bad' (expected [A-Z][A-Z0-9_-]*)"},
      {"policy before root", "[scan]\nroots = ['/abs']\n[policy]\nrequired_stages = ['x']\n",
       "invalid stage 'x' in policy.required_stages"},
      {"root before exclude", "[scan]\nexclude = ['/abs']\nroots = ['nope']\n",
       "scan root 'nope' is unreadable or does not exist"},
      {"exclude before extension", "[scan]\nextensions = { 'kt' = 'x' }\nexclude = ['***']\n",
       "scan exclude '***' is not a valid glob pattern"},
      {"extension before git", "[scan]\ngit = 'x'\nextensions = { 'kt' = 'x' }\n",
       "scan extension 'kt' must start with '.' (like \".kt\")"},
      {"git before requirement", "[[requirements]]\nid = 'A'\npriority = 'x'\n[scan]\ngit = 'x'\n",
       "scan git 'x' is not a valid strategy (expected auto or off)"},
      {"requirement before signoff", "signoffs = [['B', 'doc', 'u']]\n[[requirements]]\nid = 'A'\npriority = 'x'\n",
       "invalid priority 'x' in requirements[A] (expected must, should, or could)"},
      {"signoff before group", "groups = [['Bad', []]]\nsignoffs = [['B', 'doc', 'u']]\n",
       "signoffs[0] references undeclared requirement 'B'"},
      {"group before placement", "placement = ['x', 'x']\ngroups = [['Bad', []]]\n",
       "invalid group name 'Bad' (expected [a-z][a-z0-9_-]*)"},
      {"earlier entry before later duplicate", "requirements = [{ id = 'A', required_stages = ['x'] }, { id = 'A' }]\n",
       "invalid stage 'x' in requirements[A].required_stages"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(load_error(c.text), std::string("manifest_error: ") + c.message) << c.name;
  }
}

}  // namespace
}  // namespace quorvane
