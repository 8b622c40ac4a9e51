/*
 * Runs `change compile`: from an already loaded trace report it compiles the given requirement ids
 * into a change contract, resolves the contract's context files against the repository root, and
 * renders the contract as JSON or text with exit status 0.
 */
#include "commands/subcommands.h"

#include <utility>

#include "report/contract_text.h"
#include "report/json_contract.h"
#include "trace/change_contract.h"
#include "trace/enclosing_items.h"

namespace quorvane {

Result<CommandOutput> run_change_compile(const Compile& args,
                                         const Result<TraceReport>& loaded,
                                         const std::filesystem::path& root) {
  if (!loaded) return Error{loaded.error()};
  const TraceReport& report = *loaded;
  Result<ChangeContract> contract = compile_change_contract(report, args.ids);
  if (!contract) return std::move(contract).take_error();
  resolve_context_files(*contract, root);
  if (args.json) return CommandOutput{render_contract_json(*contract, report), true, 0};
  return CommandOutput{render_contract_text(*contract), false, 0};
}

}  // namespace quorvane
