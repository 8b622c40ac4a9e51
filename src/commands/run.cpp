#include "commands/run.h"

#include <cstdlib>
#include <iostream>
#include <new>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <tree_sitter/api.h>

#include "commands/load_context.h"
#include "platform/os_error.h"
#include "platform/overloaded.h"
#include "platform/unicode.h"

namespace quorvane {
namespace {

// A document that could not be written must not end the run as a success.
bool write_raw(std::ostream& stream, std::string_view text) {
  stream.write(text.data(), static_cast<std::streamsize>(text.size()));
  stream.flush();
  return stream.good();
}

// Texts from the manifest, from file names, from git and from the command
// line reach the terminal here, so no control character but tab and line
// feed is written as it is: a file name could otherwise clear the screen.
// Clean runs go out as they are, so a large report is never copied whole.
bool write_text(std::ostream& stream, std::string_view text) {
  for_each_escaped_piece(text, [&](std::string_view piece) {
    stream.write(piece.data(), static_cast<std::streamsize>(piece.size()));
  });
  stream.flush();
  return stream.good();
}

// Running out of memory is the one failure that travels as an exception, from
// `new` anywhere up to the run frame: every step hands back what it holds on
// the way, and the message is a literal, so writing it needs no memory.
constexpr std::string_view kOutOfMemory = "out of memory\n";

int out_of_memory(std::ostream& err) {
  write_raw(err, kOutOfMemory);
  return 2;
}

// The parser runtime cannot be unwound: it allocates while it releases its
// own structures, so an exception thrown there would leave freed nodes in
// them for the parser's deletion to free again. When its memory runs out the
// run ends here and now, with the same message and status as above; nothing
// has been written to standard output yet, since every document is written
// whole after all parsing.
[[noreturn]] void parser_out_of_memory() {
  write_raw(std::cerr, kOutOfMemory);
  std::_Exit(2);
}

void* parser_malloc(std::size_t size) {
  void* block = std::malloc(size);
  if (!block && size != 0) parser_out_of_memory();
  return block;
}

void* parser_calloc(std::size_t count, std::size_t size) {
  void* block = std::calloc(count, size);
  if (!block && count != 0 && size != 0) parser_out_of_memory();
  return block;
}

void* parser_realloc(void* block, std::size_t size) {
  void* moved = std::realloc(block, size);
  if (!moved && size != 0) parser_out_of_memory();
  return moved;
}

void parser_free(void* block) { std::free(block); }

Result<std::filesystem::path> current_root() {
  std::error_code error;
  std::filesystem::path root = std::filesystem::current_path(error);
  if (error) return Error{fmt::format("cannot read current directory: {}", os_error_text(error.value()))};
  return root;
}

}  // namespace

Result<CommandOutput> dispatch(const Cli& cli, const std::filesystem::path& root) {
  // lint loads the manifest on its own and check validates --fail-on before
  // it loads the context, so only the others get the context from here.
  return std::visit(
      Overloaded{
          [&](const List& args) { return run_list(args, load_context(root)); },
          [&](const Trace& args) { return run_trace(args, load_context(root)); },
          [&](const Check& args) { return run_check(args, root); },
          [&](const Lint& args) { return run_lint(args, root); },
          [&](const Review& args) { return run_review(args, load_context(root), root); },
          [&](const Change& change) {
            return std::visit(
                [&](const Compile& args) {
                  return run_change_compile(args, load_context(root), root);
                },
                change.command);
          },
      },
      cli.command);
}

Result<int> run(const Cli& cli, std::ostream& out, Dispatcher dispatcher) {
  Result<std::filesystem::path> root = current_root();
  if (!root) return std::move(root).take_error();
  Result<CommandOutput> output = dispatcher(cli, *root);
  if (!output) return std::move(output).take_error();
  // Text renderers end their own lines; a JSON document, which escapes its
  // own control characters, gets exactly one, written apart so that a large
  // document is not copied to append it.
  const bool written = output->json
                           ? write_raw(out, output->text) && write_raw(out, "\n")
                           : write_text(out, output->text);
  if (!written) return Error{"cannot write to standard output"};
  return output->exit_status;
}

int run_main(std::span<const std::string> args, std::ostream& out, std::ostream& err,
             Dispatcher dispatcher) try {
  std::variant<Cli, ArgExit> parsed = Cli::parse(args);
  if (const auto* exit = std::get_if<ArgExit>(&parsed)) {
    std::ostream& stream = exit->stream == Stream::Out ? out : err;
    if (!write_text(stream, exit->text) && exit->stream == Stream::Out) {
      write_text(err, "cannot write to standard output\n");
      return 2;
    }
    return exit->status;
  }
  Result<int> status = run(std::get<Cli>(parsed), out, dispatcher);
  if (status) return *status;
  write_text(err, status.error() + "\n");
  return 2;
} catch (const std::bad_alloc&) {
  return out_of_memory(err);
}

int run_main(int argc, char** argv) try {
  ts_set_allocator(parser_malloc, parser_calloc, parser_realloc, parser_free);
  std::vector<std::string> args(argv, argv + argc);
  return run_main(args, std::cout, std::cerr);
} catch (const std::bad_alloc&) {
  return out_of_memory(std::cerr);
}

}  // namespace quorvane
