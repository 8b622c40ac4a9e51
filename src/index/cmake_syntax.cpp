// One pass over the text, no recursion: nested parentheses are a depth
// counter inside one argument list, and nested blocks (function, if, ...)
// live on an explicit stack of open blocks. Container nodes are attached to
// their parent when they open and their end is extended as children arrive,
// so every node's range and error flag are settled when its block closes.
#include "index/cmake_syntax.h"

#include <array>
#include <cstddef>
#include <optional>

#include "platform/ascii.h"
#include "platform/unicode.h"

namespace quorvane {
namespace {

constexpr std::uint32_t kNone = UINT32_MAX;

enum class Role { Open, Middle, Close };

enum class Block : std::uint8_t { Function, Macro, If, Foreach, While, BlockScope };
constexpr std::size_t kBlockCount = 6;

// The block commands. CMake matches command names without regard to ASCII
// case, so `name` is compared case-insensitively.
struct BlockCommand {
  std::string_view name;
  std::string_view command_kind;
  std::string_view block_kind;
  Block block;
  Role role;
};

constexpr std::array<BlockCommand, 14> kBlockCommands{{
    {"function", "function_command", "function_def", Block::Function, Role::Open},
    {"endfunction", "endfunction_command", "function_def", Block::Function, Role::Close},
    {"macro", "macro_command", "macro_def", Block::Macro, Role::Open},
    {"endmacro", "endmacro_command", "macro_def", Block::Macro, Role::Close},
    {"if", "if_command", "if_condition", Block::If, Role::Open},
    {"elseif", "elseif_command", "if_condition", Block::If, Role::Middle},
    {"else", "else_command", "if_condition", Block::If, Role::Middle},
    {"endif", "endif_command", "if_condition", Block::If, Role::Close},
    {"foreach", "foreach_command", "foreach_loop", Block::Foreach, Role::Open},
    {"endforeach", "endforeach_command", "foreach_loop", Block::Foreach, Role::Close},
    {"while", "while_command", "while_loop", Block::While, Role::Open},
    {"endwhile", "endwhile_command", "while_loop", Block::While, Role::Close},
    {"block", "block_command", "block_def", Block::BlockScope, Role::Open},
    {"endblock", "endblock_command", "block_def", Block::BlockScope, Role::Close},
}};

bool equals_ignoring_case(std::string_view a, std::string_view lower) {
  if (a.size() != lower.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != lower[i]) return false;
  }
  return true;
}

const BlockCommand* find_block_command(std::string_view name) {
  for (const BlockCommand& command : kBlockCommands) {
    if (equals_ignoring_case(name, command.name)) return &command;
  }
  return nullptr;
}

const BlockCommand* closing_command_of(Block block) {
  for (const BlockCommand& command : kBlockCommands) {
    if (command.block == block && command.role == Role::Close) return &command;
  }
  return nullptr;
}

bool is_ident_start(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool is_ident_char(char c) { return is_ident_start(c) || (c >= '0' && c <= '9'); }

// CR counts as white space so CR LF files read like LF files; rows still
// count only "\n".
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool is_comment_kind(std::string_view kind) {
  return kind == "line_comment" || kind == "bracket_comment";
}

struct Mark {
  std::uint32_t byte = 0;
  CMakePoint point;
};

// An open block on the block stack; the root is the bottom entry.
struct OpenBlock {
  std::uint32_t node = 0;
  std::uint32_t body = kNone;
  const BlockCommand* opener = nullptr;  // null for the root
};

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {
    tree_.nodes.reserve(text.size() / 8 + 16);
    CMakeNode root;
    root.kind = "source_file";
    tree_.nodes.push_back(std::move(root));
    blocks_.push_back(OpenBlock{});
  }

  CMakeTree run() {
    // As the tree-sitter runtime does, a leading byte order mark is passed
    // over: it counts in byte offsets and columns but is no token.
    if (text_.starts_with(kByteOrderMark)) {
      for (std::size_t i = 0; i < kByteOrderMark.size(); ++i) advance();
    }
    while (true) {
      skip_space();
      if (at_end()) break;
      char c = peek();
      if (c == '#') {
        add_element(read_comment());
      } else if (is_ident_start(c)) {
        read_command();
      } else {
        add_element(read_stray());
      }
    }
    while (blocks_.size() > 1) close_with_missing_end();
    CMakeNode& root = tree_.nodes[0];
    root.end_byte = here_.byte;
    root.end = here_.point;
    return std::move(tree_);
  }

 private:
  bool at_end() const { return here_.byte >= text_.size(); }
  char peek(std::size_t ahead = 0) const {
    std::size_t at = here_.byte + ahead;
    return at < text_.size() ? text_[at] : '\0';
  }

  void advance() {
    if (text_[here_.byte] == '\n') {
      ++here_.point.row;
      here_.point.column = 0;
    } else {
      ++here_.point.column;
    }
    ++here_.byte;
  }

  void skip_space() {
    while (!at_end() && is_space(peek())) advance();
  }

  CMakeNode& node(std::uint32_t index) { return tree_.nodes[index]; }

  std::uint32_t new_node(std::string_view kind, bool named, const Mark& start) {
    CMakeNode n;
    n.kind = kind;
    n.named = named;
    n.start_byte = start.byte;
    n.start = start.point;
    n.end_byte = start.byte;
    n.end = start.point;
    tree_.nodes.push_back(std::move(n));
    return static_cast<std::uint32_t>(tree_.nodes.size() - 1);
  }

  // A token from `start` to the current position.
  std::uint32_t token(std::string_view kind, bool named, const Mark& start) {
    std::uint32_t index = new_node(kind, named, start);
    finish(index);
    return index;
  }

  void finish(std::uint32_t index) {
    node(index).end_byte = here_.byte;
    node(index).end = here_.point;
  }

  std::uint32_t error_node(std::uint32_t child) {
    Mark start{node(child).start_byte, node(child).start};
    std::uint32_t error = new_node("ERROR", true, start);
    node(error).is_error = true;
    node(error).has_error = true;
    attach(error, child);
    return error;
  }

  // A zero-width node standing for a token or command the text lacks,
  // placed where the parent's content ends.
  std::uint32_t missing_node(std::string_view kind, bool named, std::uint32_t parent) {
    Mark at{node(parent).end_byte, node(parent).end};
    std::uint32_t index = new_node(kind, named, at);
    node(index).is_error = true;
    node(index).has_error = true;
    return index;
  }

  void attach(std::uint32_t parent, std::uint32_t child) {
    CMakeNode& c = node(child);
    if (c.is_error) c.has_error = true;
    std::uint32_t end_byte = c.end_byte;
    CMakePoint end = c.end;
    bool has_error = c.has_error;
    CMakeNode& p = node(parent);
    if (p.children.empty() && parent != 0) {
      p.start_byte = c.start_byte;
      p.start = c.start;
    }
    p.children.push_back(child);
    p.end_byte = end_byte;
    p.end = end;
    if (has_error) p.has_error = true;
  }

  // Adds a command, comment or error to the innermost open block, opening
  // that block's body when it is the first thing inside it.
  void add_element(std::uint32_t element) {
    OpenBlock& top = blocks_.back();
    if (top.opener == nullptr) {
      attach(0, element);
      return;
    }
    if (top.body == kNone) {
      Mark start{node(element).start_byte, node(element).start};
      top.body = new_node("body", true, start);
    }
    attach(top.body, element);
  }

  // The body was created detached; it joins the block when it closes, so the
  // block's children stay in source order.
  void close_body(OpenBlock& block) {
    if (block.body == kNone) return;
    std::uint32_t body = block.body;
    block.body = kNone;
    attach(block.node, body);
  }

  // Closes the innermost block, adding `end_command` (or a missing end
  // command) as its last child, and extends its ancestors.
  void close_block(std::uint32_t end_command) {
    OpenBlock block = blocks_.back();
    blocks_.pop_back();
    --open_counts_[static_cast<std::size_t>(block.opener->block)];
    close_body(block);
    attach(block.node, end_command);
    extend_container(block.node);
  }

  void close_with_missing_end() {
    const BlockCommand* closer = closing_command_of(blocks_.back().opener->block);
    OpenBlock& block = blocks_.back();
    close_body(block);
    close_block(missing_node(closer->command_kind, true, block.node));
  }

  // A block node was attached to its container when it opened; now that it
  // is complete, the container's end and error flag follow it.
  void extend_container(std::uint32_t block_node) {
    OpenBlock& top = blocks_.back();
    std::uint32_t container = top.opener == nullptr ? 0 : top.body;
    CMakeNode& b = node(block_node);
    std::uint32_t end_byte = b.end_byte;
    CMakePoint end = b.end;
    bool has_error = b.has_error;
    CMakeNode& c = node(container);
    c.end_byte = end_byte;
    c.end = end;
    if (has_error) c.has_error = true;
  }

  void open_block(const BlockCommand* opener, std::uint32_t command) {
    Mark start{node(command).start_byte, node(command).start};
    std::uint32_t block = new_node(opener->block_kind, true, start);
    attach(block, command);
    add_element(block);
    blocks_.push_back(OpenBlock{block, kNone, opener});
    ++open_counts_[static_cast<std::size_t>(opener->block)];
  }

  // The count check keeps a run of unmatched end commands from scanning a
  // deep block stack again and again; when a block is found, every block
  // passed on the way is closed, so the scan is paid for once.
  std::optional<std::size_t> find_open_block(Block kind) const {
    if (open_counts_[static_cast<std::size_t>(kind)] == 0) return std::nullopt;
    for (std::size_t i = blocks_.size(); i-- > 1;) {
      if (blocks_[i].opener->block == kind) return i;
    }
    return std::nullopt;
  }

  void place_command(std::uint32_t command, std::string_view name) {
    const BlockCommand* rule = find_block_command(name);
    if (rule == nullptr) {
      node(command).kind = "normal_command";
      add_element(command);
      return;
    }
    node(command).kind = rule->command_kind;
    CMakeNode& keyword = node(node(command).children.front());
    keyword.kind = rule->name;
    keyword.named = false;
    switch (rule->role) {
      case Role::Open:
        open_block(rule, command);
        return;
      case Role::Middle:
        // else/elseif belong only to the innermost block.
        if (blocks_.back().opener != nullptr &&
            blocks_.back().opener->block == rule->block) {
          close_body(blocks_.back());
          attach(blocks_.back().node, command);
          return;
        }
        break;
      case Role::Close:
        // An end command that closes an outer block first closes the
        // blocks inside it, each with a missing end.
        if (std::optional<std::size_t> depth = find_open_block(rule->block)) {
          while (blocks_.size() - 1 > *depth) close_with_missing_end();
          close_block(command);
          return;
        }
        break;
    }
    node(command).kind = "ERROR";
    node(command).is_error = true;
    add_element(command);
  }

  void read_command() {
    Mark start = here_;
    while (!at_end() && is_ident_char(peek())) advance();
    std::string_view name = text_.substr(start.byte, here_.byte - start.byte);
    std::uint32_t name_token = token("identifier", true, start);
    Mark after_name = here_;
    while (peek() == ' ' || peek() == '\t') advance();
    if (peek() != '(') {
      // A name that is not a call: rewind over the spaces so they are not
      // taken into the error.
      here_ = after_name;
      add_element(error_node(name_token));
      return;
    }
    std::uint32_t command = new_node("normal_command", true, start);
    attach(command, name_token);
    read_arguments(command);
    place_command(command, name);
  }

  // From "(" to the matching ")"; parentheses in between are tokens of the
  // argument list. Comments before the first or after the last argument are
  // children of the command, the way tree-sitter hangs extras on the parent.
  void read_arguments(std::uint32_t command) {
    Mark open = here_;
    advance();
    attach(command, token("(", false, open));
    std::uint32_t list = kNone;
    std::uint32_t depth = 0;
    auto add = [&](std::uint32_t child, bool is_argument) {
      if (list == kNone && is_argument) {
        Mark at{node(child).start_byte, node(child).start};
        list = new_node("argument_list", true, at);
      }
      attach(list == kNone ? command : list, child);
    };
    std::optional<Mark> close;
    while (true) {
      skip_space();
      if (at_end()) break;
      Mark start = here_;
      char c = peek();
      if (c == '(') {
        advance();
        ++depth;
        add(token("(", false, start), true);
      } else if (c == ')') {
        advance();
        if (depth == 0) {
          close = start;
          break;
        }
        --depth;
        add(token(")", false, start), true);
      } else if (c == '#') {
        add(read_comment(), false);
      } else {
        add(read_argument(), true);
      }
    }
    if (list != kNone) attach_argument_list(command, list);
    attach(command, close ? token(")", false, *close) : missing_node(")", false, command));
  }

  // Trailing comments leave the list for the command, so the list ends at
  // its last argument or parenthesis.
  void attach_argument_list(std::uint32_t command, std::uint32_t list) {
    std::vector<std::uint32_t> trailing;
    while (is_comment_kind(node(node(list).children.back()).kind)) {
      trailing.push_back(node(list).children.back());
      node(list).children.pop_back();
    }
    if (!trailing.empty()) {
      CMakeNode& last = node(node(list).children.back());
      std::uint32_t end_byte = last.end_byte;
      CMakePoint end = last.end;
      bool has_error = false;
      for (std::uint32_t child : node(list).children) has_error |= node(child).has_error;
      node(list).end_byte = end_byte;
      node(list).end = end;
      node(list).has_error = has_error;
    }
    attach(command, list);
    for (auto it = trailing.rbegin(); it != trailing.rend(); ++it) attach(command, *it);
  }

  std::uint32_t read_argument() {
    Mark start = here_;
    std::string_view kind;
    bool terminated = true;
    if (peek() == '"') {
      kind = "quoted_argument";
      terminated = skip_quoted();
    } else if (std::optional<std::uint32_t> level = bracket_level()) {
      kind = "bracket_argument";
      terminated = skip_bracket(*level);
    } else {
      kind = "unquoted_argument";
      terminated = skip_unquoted();
    }
    std::uint32_t inner = token(kind, true, start);
    std::uint32_t argument = new_node("argument", true, start);
    attach(argument, inner);
    return terminated ? argument : error_node(argument);
  }

  // At "\"": skips to after the closing quote; false at the end of the text.
  bool skip_quoted() {
    advance();
    while (!at_end()) {
      char c = peek();
      advance();
      if (c == '"') return true;
      if (c == '\\' && !at_end()) advance();
    }
    return false;
  }

  // Unquoted text may hold escapes and, as CMake's legacy form allows,
  // quoted stretches after its first character (-DX="a b"); a leading quote
  // never gets here, it starts a quoted argument.
  bool skip_unquoted() {
    while (!at_end()) {
      char c = peek();
      if (is_space(c) || c == '(' || c == ')' || c == '#') break;
      if (c == '"') {
        if (!skip_quoted()) return false;
      } else {
        advance();
        if (c == '\\' && !at_end()) advance();
      }
    }
    return true;
  }

  // At "[": the number of "=" of a bracket opening "[=*[", if it is one.
  std::optional<std::uint32_t> bracket_level() const {
    if (peek() != '[') return std::nullopt;
    std::uint32_t level = 0;
    while (peek(1 + level) == '=') ++level;
    if (peek(1 + level) != '[') return std::nullopt;
    return level;
  }

  // At "[=*[": skips to after the matching "]=*]"; false at the end.
  bool skip_bracket(std::uint32_t level) {
    for (std::uint32_t i = 0; i < level + 2; ++i) advance();
    while (!at_end()) {
      char c = peek();
      advance();
      if (c != ']') continue;
      std::uint32_t equals = 0;
      while (equals < level && peek(equals) == '=') ++equals;
      if (equals == level && peek(equals) == ']') {
        for (std::uint32_t i = 0; i <= level; ++i) advance();
        return true;
      }
    }
    return false;
  }

  // At "#": a bracket comment "#[=*[ ... ]=*]" or a line comment, which
  // ends before the line feed (and before a CR that precedes it).
  std::uint32_t read_comment() {
    Mark start = here_;
    advance();
    if (std::optional<std::uint32_t> level = bracket_level()) {
      bool terminated = skip_bracket(*level);
      std::uint32_t comment = token("bracket_comment", true, start);
      return terminated ? comment : error_node(comment);
    }
    while (!at_end() && peek() != '\n' && !(peek() == '\r' && peek(1) == '\n')) advance();
    return token("line_comment", true, start);
  }

  // Text at command level that cannot start a command or comment: one
  // error node over the run of such bytes.
  std::uint32_t read_stray() {
    Mark start = here_;
    if (peek() == '"') {
      skip_quoted();
    } else if (std::optional<std::uint32_t> level = bracket_level()) {
      skip_bracket(*level);
    } else {
      do advance();
      while (!at_end() && !is_space(peek()) && peek() != '#' && !is_ident_start(peek()) &&
             peek() != '"');
    }
    std::uint32_t error = token("ERROR", true, start);
    node(error).is_error = true;
    node(error).has_error = true;
    return error;
  }

  std::string_view text_;
  CMakeTree tree_;
  Mark here_;
  std::vector<OpenBlock> blocks_;
  std::array<std::uint32_t, kBlockCount> open_counts_{};
};

}  // namespace

CMakeTree parse_cmake(std::string_view text) { return Reader(text).run(); }

}  // namespace quorvane
