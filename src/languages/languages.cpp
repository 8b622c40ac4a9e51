#include "languages/languages.h"

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>

#include "index/rules/rules.h"
#include "languages/language_table.h"
#include "platform/ascii.h"
#include "platform/unicode.h"

namespace quorvane {
namespace {

// ---- the languages ----------------------------------------------------------

// A field that every row must give. It has no default, so a row that leaves
// it out does not compile, whichever the compiler: a warning such as GCC's
// -Wmissing-field-initializers binds only the compilers that have it.
template <class T>
struct Given {
  template <std::convertible_to<T> From>
  constexpr Given(From from) : value(from) {}
  T value;
};

// A row of kLanguages as written here: a Language whose fields all need a
// value, the file name alone aside.
struct Row {
  Given<std::string_view> name;
  Given<std::string_view> extensions;
  std::string_view file_name = {};
  Given<ScanLanguage> scan;
  Given<CommentFamily> comments;
  // None for a language without items.
  Given<std::optional<GrammarLanguage>> grammar;
  Given<const LanguageRules*> rules;
};

constexpr Row kRows[] = {
    {.name = "rust", .extensions = "rs",
     .scan = ScanLanguage::Rust, .comments = CommentFamily::CLike,
     .grammar = GrammarLanguage::Rust, .rules = &kRustRules},
    {.name = "python", .extensions = "py",
     .scan = ScanLanguage::Python, .comments = CommentFamily::Python,
     .grammar = GrammarLanguage::Python, .rules = &kPythonRules},
    {.name = "c++", .extensions = "c cc cpp cxx c++ h hh hpp hxx h++",
     .scan = ScanLanguage::CLike, .comments = CommentFamily::CLike,
     .grammar = GrammarLanguage::Cpp, .rules = &kCppRules},
    {.name = "javascript", .extensions = "js jsx mjs cjs",
     .scan = ScanLanguage::JsTs, .comments = CommentFamily::CLike,
     .grammar = GrammarLanguage::JavaScript, .rules = &kJavaScriptRules},
    {.name = "typescript", .extensions = "ts mts cts",
     .scan = ScanLanguage::JsTs, .comments = CommentFamily::CLike,
     .grammar = GrammarLanguage::TypeScript, .rules = &kTypeScriptRules},
    {.name = "tsx", .extensions = "tsx",
     .scan = ScanLanguage::JsTs, .comments = CommentFamily::CLike,
     .grammar = GrammarLanguage::Tsx, .rules = &kTsxRules},
    {.name = "bash", .extensions = "sh bash",
     .scan = ScanLanguage::Hash, .comments = CommentFamily::Hash,
     .grammar = GrammarLanguage::Bash, .rules = &kBashRules},
    {.name = "powershell", .extensions = "ps1 psm1 psd1",
     .scan = ScanLanguage::Hash, .comments = CommentFamily::Hash,
     .grammar = GrammarLanguage::PowerShell, .rules = &kPowerShellRules},
    {.name = "yaml", .extensions = "yml yaml",
     .scan = ScanLanguage::Yaml, .comments = CommentFamily::Hash,
     .grammar = GrammarLanguage::Yaml, .rules = &kYamlRules},
    {.name = "cmake", .extensions = "cmake", .file_name = "CMakeLists.txt",
     .scan = ScanLanguage::CMake, .comments = CommentFamily::Hash,
     .grammar = GrammarLanguage::CMake, .rules = &kCMakeRules},
    {.name = "markdown", .extensions = "md markdown",
     .scan = ScanLanguage::Markdown, .comments = CommentFamily::Markdown,
     .grammar = std::nullopt, .rules = nullptr},
    {.name = "tla", .extensions = "tla",
     .scan = ScanLanguage::Tla, .comments = CommentFamily::Tla,
     .grammar = std::nullopt, .rules = nullptr},
};

constexpr std::array<Language, std::size(kRows)> kLanguages = [] {
  std::array<Language, std::size(kRows)> languages{};
  for (std::size_t i = 0; i < languages.size(); ++i) {
    const Row& row = kRows[i];
    languages[i] = {row.name.value, row.extensions.value, row.file_name, row.scan.value,
                    row.comments.value, row.grammar.value, row.rules.value};
  }
  return languages;
}();

// ---- the comment families ---------------------------------------------------

struct CommentSyntax {
  CommentFamily family;
  std::string_view name;  // as a manifest names it for a custom extension
  ScanLanguage custom;    // the language such an extension takes
  std::string_view watched_bytes;
};

// In CommentFamily order, which is also the order messages list the names in.
constexpr CommentSyntax kCommentFamilies[] = {
    // A comment opens or closes only with a "/".
    {CommentFamily::CLike, "c_like", ScanLanguage::CLike, "[/"},
    {CommentFamily::Hash, "hash", ScanLanguage::Hash, "["},
    // A triple quote opens or closes a string comment.
    {CommentFamily::Python, "python", ScanLanguage::Python, "[\"'"},
    {CommentFamily::Markdown, "markdown", ScanLanguage::Markdown, "["},
    {CommentFamily::Tla, "tla", ScanLanguage::Tla, "["},
};

// ---- checks of the tables ---------------------------------------------------

constexpr std::size_t index_of(auto value) { return static_cast<std::size_t>(value); }

// Rows with a grammar come first, each at the index of its GrammarLanguage,
// so that a grammar's row is found by its value. (Whether the rules go with
// the grammar is a test's to check: an address is no constant to compare
// under the sanitizers.)
constexpr bool grammars_in_order() {
  bool grammars_done = false;
  for (std::size_t i = 0; i < std::size(kLanguages); ++i) {
    const Language& row = kLanguages[i];
    if (!row.grammar) {
      grammars_done = true;
    } else if (grammars_done || index_of(*row.grammar) != i) {
      return false;
    }
  }
  return true;
}

constexpr bool is_extension(std::string_view extension) {
  if (extension.empty()) return false;
  for (const char c : extension) {
    if (c == '.' || c == ' ' || c != ascii_lower(c)) return false;
  }
  return true;
}

// Every row is found by some name, and no extension belongs to two rows.
constexpr bool extensions_well_formed() {
  for (const Language& row : kLanguages) {
    if (row.extensions.empty() && row.file_name.empty()) return false;
    bool ok = true;
    for_each_extension(row, [&](std::string_view extension) {
      if (!is_extension(extension)) ok = false;
      unsigned seen = 0;
      for (const Language& other : kLanguages) {
        for_each_extension(other, [&](std::string_view e) { seen += e == extension; });
      }
      if (seen != 1) ok = false;
    });
    if (!ok) return false;
  }
  return true;
}

constexpr std::size_t kScanLanguageCount = [] {
  std::size_t count = 0;
  for (const Language& row : kLanguages) count = std::max(count, index_of(row.scan) + 1);
  return count;
}();

// The comment family of each ScanLanguage, from the rows that use it.
constexpr std::array<CommentFamily, kScanLanguageCount> kFamilyOf = [] {
  std::array<CommentFamily, kScanLanguageCount> family{};
  for (const Language& row : kLanguages) family[index_of(row.scan)] = row.comments;
  return family;
}();

// One family per ScanLanguage, every value below the largest used by a row,
// and a custom extension read as the built-in language its family names.
constexpr bool scan_languages_agree() {
  for (std::size_t scan = 0; scan < kScanLanguageCount; ++scan) {
    bool used = false;
    for (const Language& row : kLanguages) {
      if (index_of(row.scan) != scan) continue;
      used = true;
      if (row.comments != kFamilyOf[scan]) return false;
    }
    if (!used) return false;
  }
  for (std::size_t i = 0; i < std::size(kCommentFamilies); ++i) {
    const CommentSyntax& syntax = kCommentFamilies[i];
    if (index_of(syntax.family) != i) return false;
    if (index_of(syntax.custom) >= kScanLanguageCount) return false;
    if (kFamilyOf[index_of(syntax.custom)] != syntax.family) return false;
    const std::string_view watched = syntax.watched_bytes;
    if (watched.empty() || watched.size() > 3 || watched.front() != '[') return false;
  }
  for (const Language& row : kLanguages) {
    if (index_of(row.comments) >= std::size(kCommentFamilies)) return false;
  }
  return true;
}

static_assert(grammars_in_order(), "rows with a grammar first, in GrammarLanguage order");
static_assert(extensions_well_formed(), "lower-case extensions, each in one row only");
static_assert(scan_languages_agree(), "one comment family per ScanLanguage");

const CommentSyntax& syntax_of(ScanLanguage language) {
  return kCommentFamilies[index_of(kFamilyOf[index_of(language)])];
}

const Language* row_of_extension(std::string_view lower_extension) {
  for (const Language& row : kLanguages) {
    bool found = false;
    for_each_extension(row, [&](std::string_view extension) { found = found || extension == lower_extension; });
    if (found) return &row;
  }
  return nullptr;
}

}  // namespace

std::span<const Language> language_table() { return kLanguages; }

std::optional<std::string> lower_extension(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return ascii_lower(name.substr(dot + 1));
}

std::optional<ScanLanguage> builtin_language(std::string_view lower_extension) {
  const Language* row = row_of_extension(lower_extension);
  if (!row) return std::nullopt;
  return row->scan;
}

bool is_builtin_extension(std::string_view lower_extension) {
  return row_of_extension(lower_extension) != nullptr;
}

std::optional<FileLanguage> language_for_path(std::string_view path,
                                              const ExtensionMap& extensions) {
  const std::size_t slash = path.rfind('/');
  const std::string_view file_name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  for (const Language& row : kLanguages) {
    if (!row.file_name.empty() && row.file_name == file_name) return FileLanguage{row.scan, row.grammar};
  }
  const auto extension = lower_extension(file_name);
  if (!extension) return std::nullopt;
  if (const Language* row = row_of_extension(*extension)) return FileLanguage{row->scan, row->grammar};
  if (!is_valid_utf8(*extension)) return std::nullopt;
  if (auto custom = extensions.find(*extension); custom != extensions.end()) {
    return FileLanguage{custom->second, std::nullopt};
  }
  return std::nullopt;
}

std::optional<ScanLanguage> family_from_name(std::string_view name) {
  for (const CommentSyntax& syntax : kCommentFamilies) {
    if (syntax.name == name) return syntax.custom;
  }
  return std::nullopt;
}

std::string family_names() {
  std::string names;
  for (const CommentSyntax& syntax : kCommentFamilies) {
    if (!names.empty()) names += ", ";
    names += syntax.name;
  }
  return names;
}

CommentFamily comment_family(ScanLanguage language) { return syntax_of(language).family; }

std::string_view watched_bytes(ScanLanguage language) { return syntax_of(language).watched_bytes; }

}  // namespace quorvane
