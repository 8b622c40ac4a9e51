// JsonContract, the JSON document of `change compile`.
#pragma once

#include <string>

#include "trace/change_contract.h"
#include "trace/trace.h"

namespace quorvane {

// `report` is the one the contract was compiled from; the targets are the
// contract's own copies of its rows, so nothing more is read from it.
std::string render_contract_json(const ChangeContract& contract, const TraceReport& report);

}  // namespace quorvane
