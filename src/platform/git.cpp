#include "platform/git.h"

namespace quorvane {

Result<ProcessOutput> run_git(const std::filesystem::path& root,
                              const std::vector<std::string>& arguments) {
  std::vector<std::string> full = {"-C", root.string(), "-c", "core.fsmonitor=false"};
  full.insert(full.end(), arguments.begin(), arguments.end());
  return run_process("git", full);
}

std::string git_message(std::string_view standard_error) {
  const std::size_t usage =
      standard_error.starts_with("usage: ") ? 0 : standard_error.find("\nusage: ");
  if (usage == std::string_view::npos) return std::string(standard_error);
  // Keep the line end before the summary, as git's own message has one.
  if (usage > 0) return std::string(standard_error.substr(0, usage + 1));
  const std::size_t line_end = standard_error.find('\n');
  if (line_end == std::string_view::npos) return std::string(standard_error);
  return std::string(standard_error.substr(0, line_end + 1));
}

}  // namespace quorvane
