// Tag placement judgement: whether each tag sits on the kind of thing it claims.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "index/item_lookup.h"
#include "index/item_parser.h"
#include "languages/languages.h"
#include "trace/trace.h"

namespace quorvane {

struct Manifest;
struct ScanResult;
struct TagHit;

// The placement class of a stage name.
enum class StageKind : std::uint8_t { Doc, Impl, Test };

struct NotAttached {
  bool operator==(const NotAttached&) const = default;
};
struct BannerOnly {
  bool operator==(const BannerOnly&) const = default;
};
struct WrongKind {
  std::string item_name;
  unsigned item_line = 0;
  ItemCategory category = ItemCategory::Statement;
  bool operator==(const WrongKind&) const = default;
};
struct MarkdownNonDoc {
  bool operator==(const MarkdownNonDoc&) const = default;
};
struct NoDocContent {
  bool operator==(const NoDocContent&) const = default;
};

using PlacementProblem =
    std::variant<NotAttached, BannerOnly, WrongKind, MarkdownNonDoc, NoDocContent>;

struct AttachedItem {
  std::string name;
  unsigned start_line = 0;
  ItemCategory category = ItemCategory::Statement;
  bool operator==(const AttachedItem&) const = default;
};

struct PlacementOutcome {
  std::vector<Finding> findings;  // all misplaced_tag, in the order they were made
  unsigned not_judged = 0;        // tag-carrying files without a usable syntax tree
};

// Judges every tag of a declared requirement, reading each tagged file once.
// Never fails: unreadable files are skipped silently.
PlacementOutcome check_placement(const std::filesystem::path& root, const Manifest& manifest,
                                 const ScanResult& scan);

// The item index of a code file, or none when it has no grammar, no tree, or
// a tree with syntax errors.
std::optional<FileSymbols> symbols_for_placement(ItemParser& parser,
                                                 std::optional<GrammarLanguage> grammar,
                                                 std::string_view text);

// The overloads over a FileSymbols order its items anew at each call; a file
// with many tags builds one ItemLookup and asks it for every tag.
std::optional<AttachedItem> attach_item(const ItemLookup& items, unsigned line);
std::optional<AttachedItem> attach_item(const FileSymbols& file_items, unsigned line);
// Whether the line comes before the file's first line of code.
bool in_comment_header(const FileSymbols& file_items, unsigned line);
// What is wrong with a tag in a code file, or none when it sits on an item its
// stage fits; `accept_banner` lets a tag of any stage stand in the comment header.
std::optional<PlacementProblem> check_code_tag(const ItemLookup& items, const TagHit& tag,
                                               bool accept_banner);
std::optional<PlacementProblem> check_code_tag(const FileSymbols& file_items, const TagHit& tag,
                                               bool accept_banner);

// The numbers of the lines that hold more than is_non_prose_line allows.
std::vector<unsigned> markdown_prose_lines(std::string_view text);
// Nothing but bracketed text, comment markers and white space.
bool is_non_prose_line(std::string_view line);
// A Markdown file holds only doc evidence, and only when it has some prose.
std::optional<PlacementProblem> check_markdown_tag(const std::vector<unsigned>& prose_lines,
                                                   const TagHit& tag);

// impl is Impl, unit and int are Test, every other stage is Doc.
StageKind stage_kind(std::string_view stage);
// What a finding says evidence of the kind must be.
std::string_view expected_item_text(StageKind kind);
// Every category fits, but a value declaration holds no test.
bool category_fits_stage(StageKind kind, ItemCategory category);
// The message of the misplaced_tag finding made of the problem.
std::string placement_message(const PlacementProblem& problem, std::string_view stage,
                              StageKind kind);

}  // namespace quorvane
