#include "commands/run.h"

#include <algorithm>
#include <iostream>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "commands/lint.h"
#include "commands/review.h"
#include "commands/revision_comparison.h"
#include "commands/selection.h"
#include "manifest/manifest.h"
#include "platform/os_error.h"
#include "platform/overloaded.h"
#include "platform/unicode.h"
#include "report/agent_text.h"
#include "report/contract_text.h"
#include "report/json_contract.h"
#include "report/json_doc.h"
#include "report/lint_json_doc.h"
#include "report/trace_text.h"
#include "scan/scan_files.h"
#include "trace/change_contract.h"
#include "trace/enclosing_items.h"
#include "trace/placement.h"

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
  std::size_t pos = 0;
  std::string escape;
  while (pos < text.size()) {
    const std::size_t control = find_control_char(text, pos);
    stream.write(text.data() + pos, static_cast<std::streamsize>(control - pos));
    if (control == text.size()) break;
    escape.clear();
    pos = append_escaped_control_char(escape, text, control);
    stream.write(escape.data(), static_cast<std::streamsize>(escape.size()));
  }
  stream.flush();
  return stream.good();
}

Result<std::filesystem::path> current_root() {
  std::error_code error;
  std::filesystem::path root = std::filesystem::current_path(error);
  if (error) return Error{fmt::format("cannot read current directory: {}", os_error_text(error.value()))};
  return root;
}

}  // namespace

// ---------------------------------------------------------------------------
// Subcommand steps.
// ---------------------------------------------------------------------------

Result<TraceReport> load_context(const std::filesystem::path& root) {
  Result<Manifest> manifest = load_manifest(root);
  if (!manifest) return std::move(manifest).take_error();
  const StageSet known_stages = manifest->known_stages();
  const ScanResult scan =
      scan_repository(root, manifest->roots, manifest->exclude, manifest->extensions,
                      manifest->git == GitStrategy::Off, known_stages);
  TraceReport report = evaluate_trace(*manifest, scan);
  PlacementOutcome placement = check_placement(root, *manifest, scan);
  merge_findings(report, std::move(placement.findings));
  report.not_placement_judged = placement.not_judged;
  report.raw_names = scan.raw_names;
  return report;
}

// --- list ------------------------------------------------------------------

namespace {

// The rows that pass every filter, sorted for display, and the findings kept for them.
struct Shown {
  RowRefs rows;
  FindingRefs findings;
};

Shown show_rows(const TraceReport& report, const std::vector<std::string>& missing,
                const std::vector<std::string>& types, const Selection& selection) {
  Shown shown;
  const ValueSet missing_stages(missing);
  const ValueSet wanted_types(types);
  for (const RequirementReport& row : report.requirements) {
    if (matches_missing(row, missing_stages) && matches_type(row, wanted_types) &&
        matches_selection(row, selection)) {
      shown.rows.push_back(&row);
    }
  }
  sort_rows(shown.rows);
  shown.findings = select_findings(report, selected_ids(shown.rows));
  return shown;
}

CommandOutput render_shown(const TraceReport& report, const Shown& shown, bool json,
                           const Selection& selection, const std::vector<std::string>& groups,
                           const std::vector<std::string>& ids) {
  if (json) {
    return {render_trace_json(report, shown.rows, shown.findings,
                              build_json_filter(selection, groups, ids)),
            true, 0};
  }
  return {render_trace_text(report, shown.rows, shown.findings), false, 0};
}

}  // namespace

Result<CommandOutput> run_list(const List& args, const Result<TraceReport>& context) {
  if (!context) return Error{context.error()};
  const TraceReport& report = *context;
  if (Status valid = validate_missing(report, args.missing); !valid) return Error{valid.error()};
  if (Status valid = validate_types(report, args.req_type); !valid) return Error{valid.error()};
  Result<Selection> selection = resolve_selection(report, args.group, args.ids);
  if (!selection) return std::move(selection).take_error();
  Shown shown = show_rows(report, args.missing, args.req_type, *selection);
  return render_shown(report, shown, args.json, *selection, args.group, args.ids);
}

// --- trace -----------------------------------------------------------------

Result<CommandOutput> run_trace(const Trace& args, const Result<TraceReport>& context) {
  if (!context) return Error{context.error()};
  const TraceReport& report = *context;
  auto row = std::find_if(report.requirements.begin(), report.requirements.end(),
                          [&](const RequirementReport& r) { return r.id == args.id; });
  if (row == report.requirements.end()) {
    return Error{
        fmt::format("trace error: requirement '{}' is not declared in the manifest", args.id)};
  }
  if (args.json) return CommandOutput{render_requirement_json(report, {&*row}), true, 0};
  FindingRefs own;
  for (const Finding& finding : report.findings) {
    if (finding.requirement_id == args.id) own.push_back(&finding);
  }
  return CommandOutput{render_requirement_text(*row, own, report.stage_order), false, 0};
}

// --- check -----------------------------------------------------------------

Result<CommandOutput> run_check(const Check& args, const std::filesystem::path& root) {
  std::optional<Priority> level = parse_priority(args.fail_on);
  if (!level) {
    return Error{fmt::format(
        "invalid argument: --fail-on expects must, should, or could (got '{}')", args.fail_on)};
  }
  Result<TraceReport> context = load_context(root);
  if (!context) return std::move(context).take_error();
  const TraceReport& report = *context;
  if (Status valid = validate_types(report, args.req_type); !valid) return Error{valid.error()};
  Result<Selection> selection = resolve_selection(report, args.group, args.ids);
  if (!selection) return std::move(selection).take_error();
  Shown shown = show_rows(report, {}, args.req_type, *selection);
  CommandOutput output =
      render_shown(report, shown, args.json, *selection, args.group, args.ids);
  const bool fails = std::any_of(shown.findings.begin(), shown.findings.end(),
                                 [&](const Finding* finding) { return finding->severity >= *level; });
  output.exit_status = fails ? 1 : 0;
  return output;
}

// --- lint ------------------------------------------------------------------

Result<CommandOutput> run_lint(const Lint& args, const std::filesystem::path& root) {
  Result<Manifest> manifest = load_manifest(root);
  if (!manifest) return std::move(manifest).take_error();
  if (args.changed_since) {
    Result<ChangedIds> changed = changed_requirement_ids_since(root, *args.changed_since);
    if (!changed) return std::move(changed).take_error();
    std::erase_if(manifest->requirements,
                  [&](const Requirement& r) { return !changed->contains(r.id); });
  }
  const AgentReview review = lint_requirements(*manifest);
  const int status = review.findings.empty() ? 0 : 1;
  if (args.json) {
    return CommandOutput{render_agent_json(review.findings, review.agent_prompt, review.deferred),
                         true, status};
  }
  return CommandOutput{
      render_lint_text(review.findings, review.queued, review.agent_prompt, review.deferred), false,
      status};
}

// --- review ----------------------------------------------------------------

Result<CommandOutput> run_review(const Review& args, const Result<TraceReport>& context,
                                 const std::filesystem::path& root) {
  if (!context) return Error{context.error()};
  TraceReport report = *context;
  if (args.changed_since) {
    Result<ChangedLines> changed = changed_lines_since(root, *args.changed_since);
    if (!changed) return std::move(changed).take_error();
    keep_changed_evidence(report, *changed);
  }
  const AgentReview review = review_placements(report);
  const int status = review.findings.empty() ? 0 : 1;
  if (args.json) {
    return CommandOutput{render_agent_json(review.findings, review.agent_prompt), true, status};
  }
  return CommandOutput{render_agent_text("Tag placement review", review.findings, review.queued,
                                         "tag placement", review.agent_prompt),
                       false, status};
}

// --- change compile --------------------------------------------------------

Result<CommandOutput> run_change_compile(const Compile& args,
                                         const Result<TraceReport>& context,
                                         const std::filesystem::path& root) {
  if (!context) return Error{context.error()};
  Result<ChangeContract> contract = compile_change_contract(*context, args.ids);
  if (!contract) return std::move(contract).take_error();
  resolve_context_files(*contract, root, context->raw_names);
  if (args.json) return CommandOutput{render_contract_json(*contract, *context), true, 0};
  return CommandOutput{render_contract_text(*contract), false, 0};
}

// ---------------------------------------------------------------------------
// The frame.
// ---------------------------------------------------------------------------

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
             Dispatcher dispatcher) {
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
}

int run_main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  return run_main(args, std::cout, std::cerr);
}

}  // namespace quorvane
