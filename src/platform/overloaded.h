// Builds one visitor for std::visit out of several lambdas.
#pragma once

namespace quorvane {

template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};

// Spelled out for compilers without aggregate deduction (clang 14).
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace quorvane
