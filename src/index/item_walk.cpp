#include "index/item_walk.h"

#include <algorithm>
#include <bit>

#include "platform/unicode.h"

namespace quorvane {

namespace {

constexpr std::size_t kLabelCharacters = 40;
constexpr std::string_view kCompoundStatementKind = "compound_statement";

}  // namespace

SourceText::SourceText(std::string_view bytes) : bytes_(bytes), all_valid_(is_valid_utf8(bytes)) {}

bool SourceText::valid_utf8(std::size_t start, std::size_t end) const {
  if (!all_valid_) return is_valid_utf8(bytes_.substr(start, end - start));
  // In valid text a range is valid unless one of its ends cuts a character.
  auto is_continuation = [&](std::size_t at) {
    return at < bytes_.size() && (static_cast<unsigned char>(bytes_[at]) & 0xC0) == 0x80;
  };
  return start == end || (!is_continuation(start) && !is_continuation(end));
}

std::string_view node_text(const SyntaxNode& node, const SourceText& text) {
  std::size_t start = node.start_byte();
  std::size_t end = node.end_byte();
  if (start > end || end > text.bytes().size()) return {};
  if (!text.valid_utf8(start, end)) return {};
  return text.bytes().substr(start, end - start);
}

std::string node_label(const SyntaxNode& node, const SourceText& text) {
  // Reads no further into the first line than the label needs: on one line
  // (minified code) a node's first line runs on through all that is nested
  // in it, and reading it whole for every nested statement would cost time
  // in proportion to the square of their depth.
  const std::string_view whole = node_text(node, text);
  auto white_space_at = [&](std::size_t at, std::size_t& next) {
    next = at;
    return whole[at] != '\n' && is_white_space(next_code_point(whole, next));
  };
  std::size_t begin = 0;
  for (std::size_t next = 0; begin < whole.size() && white_space_at(begin, next);) begin = next;
  std::size_t pos = begin;
  for (std::size_t count = 0; count < kLabelCharacters && pos < whole.size() && whole[pos] != '\n';
       ++count) {
    if (static_cast<unsigned char>(whole[pos]) < 0x80) {
      ++pos;
    } else {
      next_code_point(whole, pos);
    }
  }
  std::size_t rest = pos;
  for (std::size_t next = 0; rest < whole.size() && white_space_at(rest, next);) rest = next;
  const std::string_view kept = whole.substr(begin, pos - begin);
  // Only white space up to the line's end: the trimmed line has at most the
  // label's length and is the label.
  if (rest == whole.size() || whole[rest] == '\n') return std::string(trim_white_space(kept));
  return std::string(kept) + "\u2026";
}

LineSpan node_line_span(const SyntaxNode& node) {
  return {node.start_point().row + 1, node.end_point().row + 1};
}

std::optional<SyntaxNode> first_child_of_kind(const SyntaxNode& node, std::string_view kind) {
  for (const SyntaxNode& child : node.children()) {
    if (child.named() && child.kind() == kind) return child;
  }
  return std::nullopt;
}

void push_item(FileSymbols& file_items, std::string name, LineSpan lines, ItemCategory category) {
  file_items.items.push_back(Item{std::move(name), lines.start, lines.end, false, category});
}

KindIndex::KindIndex(const LanguageRules& rules, const TSLanguage* grammar) : rules_(rules) {
  if (!grammar) return;
  // Every id, aliases included: several ids may carry one name.
  std::uint32_t count = ts_language_symbol_count(grammar);
  by_symbol_.resize(count);
  for (std::uint32_t symbol = 0; symbol < count; ++symbol) {
    const char* name = ts_language_symbol_name(grammar, static_cast<TSSymbol>(symbol));
    if (name) by_symbol_[symbol] = entry_for_kind(name);
  }
  std::uint32_t field_count = ts_language_field_count(grammar);
  for (std::uint32_t id = 1; id <= field_count; ++id) {
    const char* name = ts_language_field_name_for_id(grammar, static_cast<TSFieldId>(id));
    if (name) fields_.emplace_back(name, static_cast<TSFieldId>(id));
  }
  std::sort(fields_.begin(), fields_.end());
}

KindIndex::RuleMask KindIndex::entry_for_kind(std::string_view kind) const {
  RuleMask entry = kind == kCompoundStatementKind ? kCompoundStatement : 0;
  for (std::size_t i = 0; i < rules_.rules.size(); ++i) {
    if (rules_.rules[i].kind == kind) entry |= RuleMask{1} << i;
  }
  return entry;
}

std::optional<TSFieldId> KindIndex::field_id(std::string_view field) const {
  auto at = std::lower_bound(fields_.begin(), fields_.end(), field,
                             [](const auto& entry, std::string_view name) { return entry.first < name; });
  if (at == fields_.end() || at->first != field) return std::nullopt;
  return at->second;
}

KindIndex::Kind KindIndex::lookup(const SyntaxNode& node) const {
  RuleMask entry = 0;
  if (auto symbol = node.symbol()) {
    if (*symbol < by_symbol_.size()) entry = by_symbol_[*symbol];
  } else {
    entry = entry_for_kind(node.kind());
  }
  return {entry & ~kCompoundStatement, (entry & kCompoundStatement) != 0};
}

std::optional<SyntaxNode> ItemWalk::child_by_field(const SyntaxNode& node,
                                                   std::string_view field) const {
  // A name the grammar lacks, or any name in a CMake tree, has no child.
  auto id = kinds_.field_id(field);
  if (!id) return std::nullopt;
  return node.child_by_field_id(*id);
}

std::optional<std::string_view> ItemWalk::field_text(const SyntaxNode& node,
                                                     std::string_view field) const {
  auto child = child_by_field(node, field);
  if (!child) return std::nullopt;
  return node_text(*child, text_);
}

const SyntaxNode* ItemWalk::ancestor(std::size_t up) const {
  if (up >= frames_.size()) return nullptr;
  return &frames_[frames_.size() - 1 - up].node;
}

bool ItemWalk::in_compound_statement() const {
  std::size_t own = frames_.back().compound_statement ? 1 : 0;
  return open_compound_statements_ > own;
}

std::size_t ItemWalk::lines_level(const ItemRule& rule) const {
  const SyntaxNode* parent = ancestor(1);
  if (!parent) return 0;
  for (std::string_view kind : rule.lines_from_parent) {
    if (!kind.empty() && parent->kind() == kind) return 1;
  }
  return 0;
}

void ItemWalk::collect_items(SyntaxPreorder& preorder) {
  // The walk keeps the ancestors itself: a chain of a million operators nests
  // a million levels, far beyond what recursion on the call stack survives.
  while (auto step = preorder.next()) {
    while (frames_.size() > step->depth) leave();
    enter(step->node);
  }
  while (!frames_.empty()) leave();
}

void ItemWalk::enter(SyntaxNode node) {
  KindIndex::Kind kind = kinds_.lookup(node);
  frames_.push_back(Frame{node, false, kind.compound_statement});
  if (kind.compound_statement) ++open_compound_statements_;
  // Anonymous tokens may share a kind string with named nodes ("module",
  // "class"); the rules name named nodes only.
  if (kind.rules != 0 && node.named()) apply_rules(kind.rules);
}

void ItemWalk::leave() {
  if (frames_.back().pushed_scope) scopes_.pop_back();
  if (frames_.back().compound_statement) --open_compound_statements_;
  frames_.pop_back();
}

void ItemWalk::apply_rules(KindIndex::RuleMask candidates) {
  for (; candidates != 0; candidates &= candidates - 1) {
    const ItemRule& rule = rules_.rules[static_cast<std::size_t>(std::countr_zero(candidates))];
    if (rule.when.test && !rule.when.test(*this, rule.when.arg)) continue;
    if (rule.action == RuleAction::Trivia) {
      mark_trivia(node());
      return;
    }
    std::optional<std::string> name = rule.name.find(*this, rule.name.arg);
    if (!name) continue;
    apply(rule, std::move(*name));
    return;
  }
}

void ItemWalk::apply(const ItemRule& rule, std::string name) {
  LineSpan lines = node_line_span(*ancestor(lines_level(rule)));
  switch (rule.action) {
    case RuleAction::Item:
      push_item(file_items_, std::move(name), lines, rule.category);
      return;
    case RuleAction::ScopedItem:
      push_scoped_item(std::move(name), lines, rule.category);
      return;
    case RuleAction::ImplBlock: {
      Item item{"impl " + name, lines.start, lines.end, true, rule.category};
      add_scope_item(std::move(item), std::move(name));
      return;
    }
    case RuleAction::Trivia:
      return;
  }
}

void ItemWalk::push_scoped_item(std::string name, LineSpan lines, ItemCategory category) {
  std::string scope = name;
  add_scope_item(Item{std::move(name), lines.start, lines.end, true, category, innermost_scope()},
                 std::move(scope));
}

void ItemWalk::add_scope_item(Item item, std::string scope) {
  file_items_.items.push_back(std::move(item));
  file_items_.scopes.push_back(ScopeName{std::move(scope), innermost_scope()});
  scopes_.push_back(static_cast<std::uint32_t>(file_items_.scopes.size() - 1));
  frames_.back().pushed_scope = true;
}

void ItemWalk::mark_trivia(const SyntaxNode& node) {
  const LineSpan lines = node_line_span(node);
  // Every line of the trivia met so far is marked. When no earlier trivia
  // started below this one, the one that reached furthest also covers this
  // start, so the lines up to its end are marked already: trivia nested in
  // trivia (decorators in the arguments of decorators) would otherwise mark
  // its lines again at every level.
  std::uint64_t from = lines.start;
  if (lines.start >= trivia_latest_start_) from = std::max(from, trivia_furthest_end_ + 1);
  for (std::uint64_t line = from; line <= lines.end; ++line) {
    file_items_.trivia_lines.insert(static_cast<unsigned>(line));
  }
  trivia_latest_start_ = std::max(trivia_latest_start_, lines.start);
  trivia_furthest_end_ = std::max(trivia_furthest_end_, std::uint64_t{lines.end});
}

std::uint32_t ItemWalk::innermost_scope() const { return scopes_.empty() ? kNoScope : scopes_.back(); }

}  // namespace quorvane
