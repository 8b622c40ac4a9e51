// The item rules of each language, one file each in this folder. The
// language table (languages/languages.cpp) gives each its row.
#pragma once

#include "index/rule_schema.h"

namespace quorvane {

extern const LanguageRules kRustRules;
extern const LanguageRules kPythonRules;
extern const LanguageRules kCppRules;
extern const LanguageRules kJavaScriptRules;
extern const LanguageRules kTypeScriptRules;
extern const LanguageRules kTsxRules;
extern const LanguageRules kBashRules;
extern const LanguageRules kPowerShellRules;
extern const LanguageRules kYamlRules;
extern const LanguageRules kCMakeRules;

}  // namespace quorvane
