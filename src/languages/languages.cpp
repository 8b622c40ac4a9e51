#include "languages/languages.h"

#include <array>
#include <utility>

namespace quorvane {
namespace {

// Consulted in this order; the first matching entry wins.
constexpr std::array<std::pair<std::string_view, ScanLanguage>, 31> kBuiltinExtensions{{
    {"rs", ScanLanguage::Rust},
    {"c", ScanLanguage::CLike},      {"cc", ScanLanguage::CLike},
    {"cpp", ScanLanguage::CLike},    {"cxx", ScanLanguage::CLike},
    {"c++", ScanLanguage::CLike},    {"h", ScanLanguage::CLike},
    {"hh", ScanLanguage::CLike},     {"hpp", ScanLanguage::CLike},
    {"hxx", ScanLanguage::CLike},    {"h++", ScanLanguage::CLike},
    {"js", ScanLanguage::JsTs},      {"jsx", ScanLanguage::JsTs},
    {"mjs", ScanLanguage::JsTs},     {"cjs", ScanLanguage::JsTs},
    {"ts", ScanLanguage::JsTs},      {"tsx", ScanLanguage::JsTs},
    {"mts", ScanLanguage::JsTs},     {"cts", ScanLanguage::JsTs},
    {"py", ScanLanguage::Python},
    {"md", ScanLanguage::Markdown},  {"markdown", ScanLanguage::Markdown},
    {"cmake", ScanLanguage::CMake},
    {"yml", ScanLanguage::Yaml},     {"yaml", ScanLanguage::Yaml},
    {"sh", ScanLanguage::Hash},      {"bash", ScanLanguage::Hash},
    {"ps1", ScanLanguage::Hash},     {"psm1", ScanLanguage::Hash},
    {"psd1", ScanLanguage::Hash},
    {"tla", ScanLanguage::Tla},
}};

}  // namespace

std::optional<ScanLanguage> builtin_language(std::string_view lower_extension) {
  for (const auto& [extension, language] : kBuiltinExtensions) {
    if (extension == lower_extension) return language;
  }
  return std::nullopt;
}

bool is_builtin_extension(std::string_view lower_extension) {
  return builtin_language(lower_extension).has_value();
}

std::optional<ScanLanguage> family_from_name(std::string_view name) {
  if (name == "c_like") return ScanLanguage::CLike;
  if (name == "python") return ScanLanguage::Python;
  if (name == "markdown") return ScanLanguage::Markdown;
  if (name == "hash") return ScanLanguage::Hash;
  if (name == "tla") return ScanLanguage::Tla;
  return std::nullopt;
}

}  // namespace quorvane
