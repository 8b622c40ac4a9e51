#include "diff/revision.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "platform/unicode.h"

namespace quorvane {
namespace {

// The two sides of "A..B" or "A...B", split where git splits them: at the
// first "..", an empty side standing for HEAD.
struct RangeText {
  std::string left;
  std::string right;
  bool symmetric = false;
};

std::optional<RangeText> split_range(std::string_view revision) {
  const std::size_t dots = revision.find("..");
  if (dots == std::string_view::npos) return std::nullopt;
  const bool symmetric = revision.substr(dots + 2).starts_with('.');
  const std::string_view left = revision.substr(0, dots);
  const std::string_view right = revision.substr(dots + (symmetric ? 3 : 2));
  return RangeText{std::string(left.empty() ? "HEAD" : left),
                   std::string(right.empty() ? "HEAD" : right), symmetric};
}

// The start of a --changed-since message about one name: the whole value, and
// the part of it at fault when that is one side of a range; each on one line.
std::string about(std::string_view revision, std::string_view name) {
  if (name == revision) {
    return fmt::format("invalid argument: --changed-since '{}'", one_line(revision));
  }
  return fmt::format("invalid argument: --changed-since '{}': '{}'", one_line(revision),
                     one_line(name));
}

constexpr std::string_view kShallowAdvice =
    "; in this shallow clone, fetch the history it needs first (for example git fetch "
    "--unshallow)";

bool is_shallow(const std::filesystem::path& root) {
  auto shallow = git_is_shallow(root);
  return shallow && *shallow;
}

bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The short object id a name begins with ("1f3c", "1f3c~2"), or "" when it
// does not look like one.
std::string_view short_id(std::string_view name) {
  std::size_t end = 0;
  while (end < name.size() && is_hex_digit(name[end])) ++end;
  if (end < 4 || end >= 40) return {};
  if (end < name.size() && name[end] != '~' && name[end] != '^') return {};
  return name.substr(0, end);
}

// Why a name resolves to nothing: git's own reason, quoted, never read, as
// its words change with its version and language; what quorvane tells apart
// (an ambiguous short id, a shallow clone) it asks git in other ways.
Error unresolved(const std::filesystem::path& root, std::string_view revision,
                 std::string_view name) {
  const std::string_view digits = short_id(name);
  if (!digits.empty()) {
    auto objects = git_objects_with_prefix(root, digits);
    if (objects && *objects > 1) {
      return Error{fmt::format("{} is ambiguous: the ids of {} objects begin with {}",
                               about(revision, name), *objects, digits)};
    }
  }
  std::string message = fmt::format("{} does not name a commit", about(revision, name));
  const std::string reason = git_name_error(root, name);
  if (!reason.empty()) message += ": " + reason;
  if (is_shallow(root)) message += kShallowAdvice;
  return Error{std::move(message)};
}

// A plain object id: what a revision that stands for one object resolves to
// ("^A" resolves to "^" and an id, which no command may take for a commit).
bool is_object_id(std::string_view text) {
  return (text.size() == 40 || text.size() == 64) &&
         std::all_of(text.begin(), text.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A name as git resolved it.
struct TakenName {
  std::string name;
  ResolvedName resolved;
};

Result<TakenName> take_name(const std::filesystem::path& root, const std::string& name,
                            bool with_prefix) {
  auto resolved = git_resolve(root, name, with_prefix);
  if (!resolved) return std::move(resolved).take_error();
  return TakenName{name, std::move(*resolved)};
}

// git takes a side of a range, or a whole revision, for one object only when
// it resolves to one plain id ("^A" resolves to "^" and an id, "A^!" to two
// lines).
bool names_object(const TakenName& taken) {
  return taken.resolved.object && is_object_id(*taken.resolved.object);
}

// The refusal of a name that stands for no object.
Error refusal(const std::filesystem::path& root, std::string_view revision,
              const TakenName& taken) {
  if (!taken.resolved.object) return unresolved(root, revision, taken.name);
  return not_a_commit(revision, taken.name);
}

// Whether the object is a commit is asked of the command that first takes
// it, which fails when it is not.
RevisionSide side_of(const TakenName& taken) {
  return RevisionSide{taken.name, *taken.resolved.object, *taken.resolved.object + "^{commit}"};
}

// "A..B" compares A with B; "A...B" the merge base of A and B with B.
Result<Resolution> compare_range(const std::filesystem::path& root, std::string_view revision,
                                 const RangeText& range, Resolution resolution,
                                 const std::vector<TakenName>& names) {
  for (const TakenName& name : names) resolution.sides.push_back(side_of(name));
  Comparison& comparison = resolution.comparison;
  comparison.target = resolution.sides[1].commit;
  if (!range.symmetric) {
    comparison.base = resolution.sides[0].commit;
    return resolution;
  }
  auto base = git_merge_base(root, resolution.sides[0].commit, resolution.sides[1].commit);
  if (!base) {
    return command_failure(root, revision, resolution.sides, std::move(base).take_error());
  }
  if (!*base) {
    return Error{fmt::format("{}: '{}' and '{}' have no merge base{}", about(revision, revision),
                             one_line(range.left), one_line(range.right),
                             is_shallow(root) ? kShallowAdvice : "")};
  }
  comparison.base = std::move(**base);
  return resolution;
}

}  // namespace

Error not_a_commit(std::string_view revision, std::string_view name) {
  return Error{fmt::format("{} does not name a commit", about(revision, name))};
}

// A full object id resolves whether or not the object is there, as it may
// not be in a shallow clone.
Error command_failure(const std::filesystem::path& root, std::string_view revision,
                      const std::vector<RevisionSide>& sides, Error failure) {
  for (const RevisionSide& side : sides) {
    auto names_commit = git_names_object(root, side.commit);
    if (!names_commit || *names_commit) continue;
    auto exists = git_names_object(root, side.id + "^{object}");
    if (exists && !*exists) return unresolved(root, revision, side.name);
    return not_a_commit(revision, side.name);
  }
  return failure;
}

Result<Resolution> resolve_revision(const std::filesystem::path& root,
                                    std::string_view revision) {
  const std::optional<RangeText> range = split_range(revision);
  Resolution resolution;
  std::vector<TakenName> sides;
  if (range) {
    for (const std::string& name : {range->left, range->right}) {
      // The first run of git also tells where the root is in the work tree.
      auto taken = take_name(root, name, sides.empty());
      if (!taken) return std::move(taken).take_error();
      // A name git stops at ends the reading, as it ends git's.
      if (taken->resolved.given_up) return unresolved(root, revision, name);
      sides.push_back(std::move(*taken));
    }
    resolution.prefix = sides.front().resolved.prefix;
    if (names_object(sides[0]) && names_object(sides[1])) {
      return compare_range(root, revision, *range, std::move(resolution), sides);
    }
  }
  // Otherwise the whole text is one revision.
  auto whole = take_name(root, std::string(revision), !range);
  if (!whole) return std::move(whole).take_error();
  if (!range) resolution.prefix = whole->resolved.prefix;
  if (!names_object(*whole)) {
    // Of a text that reads as a range, the side that kept it from being one
    // is at fault.
    if (range) return refusal(root, revision, names_object(sides[0]) ? sides[1] : sides[0]);
    return refusal(root, revision, *whole);
  }
  resolution.sides.push_back(side_of(*whole));
  resolution.comparison.base = resolution.sides[0].commit;
  return resolution;
}

}  // namespace quorvane
