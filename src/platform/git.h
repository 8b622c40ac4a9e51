// Starting the git program: every git child of quorvane goes through here.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process.h"
#include "platform/result.h"

namespace quorvane {

// Runs git from the repository root (-C) with `arguments` after git's own
// options, and waits for it. Configuration that would make git start another
// program (a file-system monitor hook) is switched off on the command line,
// which outranks every configuration file and GIT_CONFIG_PARAMETERS.
Result<ProcessOutput> run_git(const std::filesystem::path& root,
                              const std::vector<std::string>& arguments);

// git's own message in its standard error: the text before the usage summary
// that git prints after a wrong argument, or the summary's first line when
// nothing comes before it.
std::string git_message(std::string_view standard_error);

}  // namespace quorvane
