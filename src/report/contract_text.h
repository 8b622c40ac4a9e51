// The text report of `change compile`: the change contract as a reader sees it.
#pragma once

#include <string>

#include "trace/change_contract.h"

namespace quorvane {

std::string render_contract_text(const ChangeContract& contract);

}  // namespace quorvane
