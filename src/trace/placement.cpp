/*
 * Judges whether each tag of a declared requirement sits on the kind of item its stage needs, and
 * turns each problem into a misplaced_tag finding. check_placement groups tags by file, reads each
 * file once and sends it down one of two paths. Markdown files go through the prose-line check.
 * Code files are parsed into one ItemLookup that check_code_tag asks for every tag. Files whose
 * tree is missing or has errors are counted as not judged rather than reported. The severity of a
 * finding comes from its requirement's priority.
 */
#include "trace/placement.h"

#include <map>

#include <fmt/format.h>

#include "index/item_lookup.h"
#include "languages/grammars.h"
#include "manifest/manifest.h"
#include "platform/name_on_disk.h"
#include "platform/overloaded.h"
#include "platform/read_file.h"
#include "platform/text_lines.h"
#include "platform/unicode.h"
#include "scan/scan_result.h"

namespace quorvane {
namespace {

const Item* choose_item(const Item* enclosing, const Item* following) {
  if (!enclosing) return following;
  if (!following) return enclosing;
  if (following->start_line > enclosing->end_line) return enclosing;
  // A tag directly above a nested constant inside a body speaks for the body.
  if (following->category == ItemCategory::ValueDeclaration &&
      enclosing->category != ItemCategory::ValueDeclaration) {
    // The following item lies inside the enclosing one here. Only a nested value declaration under
    // a non-value body gives way to the body.
    return enclosing;
  }
  // Otherwise the nested item below the tag wins, such as a function inside a type.
  return following;
}

const Item* attached(const ItemLookup& items, unsigned line) {
  return choose_item(items.enclosing(line), items.directly_following(line));
}

// Builds the result from the gaps between matches, resuming just past each match, so the work is
// one pass over the text.
void erase_all(std::string& text, std::string_view marker) {
  std::string kept;
  kept.reserve(text.size());
  std::size_t pos = 0;
  while (true) {
    const std::size_t found = text.find(marker, pos);
    // For the last piece the npos count copies everything from pos to the end.
    kept.append(text, pos, found == std::string::npos ? std::string::npos : found - pos);
    if (found == std::string::npos) break;
    pos = found + marker.size();
  }
  text = std::move(kept);
}

Finding misplaced_tag(const TagHit& tag, Priority severity, const PlacementProblem& problem) {
  Finding finding;
  finding.code = finding_code::kMisplacedTag;
  finding.severity = severity;
  finding.requirement_id = tag.id;
  finding.stage = tag.stage;
  finding.criterion = "tag-placement";
  finding.path = tag.path;
  finding.line = tag.line;
  finding.message = placement_message(problem, tag.stage, stage_kind(tag.stage));
  finding.name_on_disk = tag.name_on_disk;
  return finding;
}

// A tagged file: its path, then its name on disk, which sets apart two files
// shown under one path.
using TaggedFile = std::pair<std::string_view, std::string_view>;
using TagGroups = std::map<TaggedFile, std::vector<const TagHit*>>;

// Tags of declared requirements by file; string views order their bytes unsigned.
TagGroups group_declared_tags(const ScanResult& scan,
                              const std::map<std::string, Priority, std::less<>>& priorities) {
  // A std::map keyed by (path, name on disk) visits files in one fixed order, so findings come out
  // the same each run. Tags of undeclared ids are left out, since trace.cpp reports them as
  // undeclared_id.
  TagGroups groups;
  for (const auto& tag : scan.tags) {
    // Pointers into scan.tags, so the groups stay valid only while the scan lives.
    if (priorities.contains(tag.id)) groups[{tag.path, tag.name_on_disk.bytes()}].push_back(&tag);
  }
  return groups;
}

}  // namespace

// Any custom or unknown stage name falls through to Doc.
StageKind stage_kind(std::string_view stage) {
  if (stage == "impl") return StageKind::Impl;
  if (stage == "unit" || stage == "int") return StageKind::Test;
  return StageKind::Doc;
}

std::string_view expected_item_text(StageKind kind) {
  switch (kind) {
    case StageKind::Impl:
      return "a function, type, or value declaration";
    case StageKind::Test:
      return "a function, type, module, or block that can hold a test";
    case StageKind::Doc:
      break;
  }
  return "a documented item or documentation context";
}

bool category_fits_stage(StageKind kind, ItemCategory category) {
  // Only a Test tag on a value declaration fails; Impl and Doc accept every category.
  return kind != StageKind::Test || category != ItemCategory::ValueDeclaration;
}

std::string placement_message(const PlacementProblem& problem, std::string_view stage,
                              StageKind kind) {
  // One message per alternative of the problem variant; stage is the tag's stage text as written.
  return std::visit(
      Overloaded{
          [&](const NotAttached&) {
            return fmt::format(
                "{} tag is not attached to an evidence item: {} must start on this line or "
                "directly below it, separated only by blank, comment, or attribute lines",
                stage, expected_item_text(kind));
          },
          [&](const BannerOnly&) {
            return fmt::format(
                "{} tag sits in the file's comment header, attached to no item; a module "
                "banner is not {} evidence (allow it with [placement].module_banner = "
                "\"accept\")",
                stage, stage);
          },
          [&](const WrongKind& wrong) {
            // An item's name is its source text and may span lines (a
            // destructuring pattern, say); the message stays one line.
            return fmt::format("{} tag attaches to `{}` at line {}, which is a {}; {} evidence "
                               "must be {}",
                               stage, one_line(wrong.item_name), wrong.item_line,
                               category_name(wrong.category), stage, expected_item_text(kind));
          },
          [&](const MarkdownNonDoc&) {
            return fmt::format(
                "{} tag is in a Markdown file, which carries no code items; only doc and "
                "custom-stage evidence lives in prose",
                stage);
          },
          [&](const NoDocContent&) {
            return fmt::format("{} tag has no documentation content around it", stage);
          },
      },
      problem);
}

std::optional<FileSymbols> symbols_for_placement(ItemParser& parser,
                                                 std::optional<GrammarLanguage> grammar,
                                                 std::string_view text) {
  if (!grammar) return std::nullopt;
  auto file_items = parser.parse(text, rules_for(*grammar));
  // Trees with syntax errors are rejected here, unlike in enclosing_items.cpp, because a broken
  // tree could give a wrong category and so a false finding.
  if (!file_items || file_items->has_error) return std::nullopt;
  return file_items;
}

std::optional<AttachedItem> attach_item(const ItemLookup& items, unsigned line) {
  const Item* chosen = attached(items, line);
  if (!chosen) return std::nullopt;
  return AttachedItem{item_name(items.file_items(), *chosen), chosen->start_line, chosen->category};
}

std::optional<AttachedItem> attach_item(const FileSymbols& file_items, unsigned line) {
  return attach_item(ItemLookup(file_items, ItemScope::Any), line);
}

bool in_comment_header(const FileSymbols& file_items, unsigned line) {
  // A file without a first code line counts as all header, so every line of it is in the header.
  return !file_items.first_code_line || line < *file_items.first_code_line;
}

std::optional<PlacementProblem> check_code_tag(const ItemLookup& items, const TagHit& tag,
                                               bool accept_banner) {
  const StageKind kind = stage_kind(tag.stage);
  // The name is written out only for a finding: a qualified name costs time
  // in proportion to its depth, for every tag of deeply nested code.
  const Item* item = attached(items, tag.line);
  if (!item) {
    // With no item, a tag past the header is NotAttached. A tag in the header passes when it is
    // Doc or banners are accepted.
    if (!in_comment_header(items.file_items(), tag.line)) return NotAttached{};
    if (kind == StageKind::Doc || accept_banner) return std::nullopt;
    return BannerOnly{};
  }
  if (category_fits_stage(kind, item->category)) return std::nullopt;
  // Only a failing tag pays for building the item's qualified name.
  return WrongKind{item_name(items.file_items(), *item), item->start_line, item->category};
}

std::optional<PlacementProblem> check_code_tag(const FileSymbols& file_items, const TagHit& tag,
                                               bool accept_banner) {
  return check_code_tag(ItemLookup(file_items, ItemScope::Any), tag, accept_banner);
}

// Bracketed spans are dropped at any depth. An unmatched ']' stays as text, and an unclosed '['
// hides the rest of the line. For example, "[x] <!-- -->" keeps " <!-- -->", which is blank once
// the markers are erased, so the line is non-prose.
bool is_non_prose_line(std::string_view line) {
  // Brackets are ASCII, so a byte walk never splits a multi-byte character.
  std::string kept;
  unsigned depth = 0;
  for (const char c : line) {
    if (c == '[') {
      ++depth;
    } else if (c == ']' && depth > 0) {
      --depth;
    } else if (depth == 0) {
      kept.push_back(c);
    }
  }
  // Markers are erased only from text outside brackets, after the bracket pass.
  erase_all(kept, "<!--");
  erase_all(kept, "-->");
  return trim_white_space(kept).empty();
}

std::vector<unsigned> markdown_prose_lines(std::string_view text) {
  std::vector<unsigned> prose;
  // The empty piece after a final line break is never prose, so it cannot
  // add a line that the index's line count would not have.
  // A leading byte order mark is no prose: a first line of nothing else is blank.
  for_each_line(without_byte_order_mark(text), [&](unsigned number, std::string_view line) {
    if (!is_non_prose_line(line)) prose.push_back(number);
  });
  return prose;
}

std::optional<PlacementProblem> check_markdown_tag(const std::vector<unsigned>& prose_lines,
                                                   const TagHit& tag) {
  if (stage_kind(tag.stage) != StageKind::Doc) return MarkdownNonDoc{};
  // Any prose line anywhere in the file satisfies a doc tag; the tag's own line is not looked at.
  if (prose_lines.empty()) return NoDocContent{};
  return std::nullopt;
}

PlacementOutcome check_placement(const std::filesystem::path& root, const Manifest& manifest,
                                 const ScanResult& scan) {
  PlacementOutcome outcome;
  // With enforcement off, nothing is read and not_judged stays 0.
  if (manifest.placement.enforce == Enforce::Off) return outcome;
  std::map<std::string, Priority, std::less<>> priorities;
  for (const auto& requirement : manifest.requirements) {
    priorities.emplace(requirement.id, requirement.priority);
  }
  const bool accept_banner = manifest.placement.module_banner == ModuleBanner::Accept;
  ItemParser parser;
  FileReader reader;
  for (const auto& [file, tags] : group_declared_tags(scan, priorities)) {
    // Every tag of the group carries the file's one name on disk and language.
    const TagHit& first = *tags.front();
    // Unreadable files are skipped without a finding and are not counted in not_judged.
    if (reader.read(file_on_disk(root, file.first, first.name_on_disk)) != ReadOutcome::Read) {
      continue;
    }
    const std::string_view text = reader.text();
    std::vector<std::optional<PlacementProblem>> problems;
    if (first.language.scan == ScanLanguage::Markdown) {
      const auto prose = markdown_prose_lines(text);
      for (const TagHit* tag : tags) problems.push_back(check_markdown_tag(prose, *tag));
    } else {
      const auto file_items = symbols_for_placement(parser, first.language.grammar, text);
      if (!file_items) {
        // Counts files, not tags: a file with five tags adds one.
        ++outcome.not_judged;
        continue;
      }
      const ItemLookup items(*file_items, ItemScope::Any);
      for (const TagHit* tag : tags) problems.push_back(check_code_tag(items, *tag, accept_banner));
    }
    // problems was filled in tag order, so index i pairs each problem with its tag.
    for (std::size_t i = 0; i < tags.size(); ++i) {
      if (problems[i]) {
        outcome.findings.push_back(
            misplaced_tag(*tags[i], priorities.find(tags[i]->id)->second, *problems[i]));
      }
    }
  }
  return outcome;
}

}  // namespace quorvane
