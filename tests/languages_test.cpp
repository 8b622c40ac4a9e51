#include "languages/languages.h"

#include <gtest/gtest.h>

#include <optional>

namespace quorvane {
namespace {

TEST(Languages, BuiltinExtensionsTakeLowerCaseWithoutDot) {
  const std::pair<const char*, std::optional<ScanLanguage>> cases[] = {
      {"rs", ScanLanguage::Rust},       {"c++", ScanLanguage::CLike},     {"h++", ScanLanguage::CLike},
      {"cts", ScanLanguage::JsTs},      {"markdown", ScanLanguage::Markdown},
      {"cmake", ScanLanguage::CMake},   {"yaml", ScanLanguage::Yaml},     {"psd1", ScanLanguage::Hash},
      {"tla", ScanLanguage::Tla},       {"py", ScanLanguage::Python},
      {"RS", std::nullopt},             {".rs", std::nullopt},            {"", std::nullopt},
      {"txt", std::nullopt},            {"kt", std::nullopt},
  };
  for (const auto& [extension, language] : cases) {
    EXPECT_EQ(builtin_language(extension), language) << extension;
    EXPECT_EQ(is_builtin_extension(extension), language.has_value()) << extension;
  }
}

TEST(Languages, FamilyNamesAreExact) {
  const std::pair<const char*, std::optional<ScanLanguage>> cases[] = {
      {"c_like", ScanLanguage::CLike},  {"hash", ScanLanguage::Hash},   {"python", ScanLanguage::Python},
      {"markdown", ScanLanguage::Markdown}, {"tla", ScanLanguage::Tla},
      {"C_like", std::nullopt},         {"c-like", std::nullopt},       {"rust", std::nullopt},
      {"yaml", std::nullopt},           {"", std::nullopt},
  };
  for (const auto& [name, language] : cases) EXPECT_EQ(family_from_name(name), language) << name;
}

}  // namespace
}  // namespace quorvane
