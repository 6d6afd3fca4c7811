#pragma once
// The built-in functions as a designer's function list shows them. Evaluation
// never consults this table.

#include <array>
#include <string_view>

namespace bevaro {

/// One text per function: name, "=", category, " |", syntax, " |", description.
extern const std::array<std::string_view, 43> FunctionCatalogue;

}  // namespace bevaro
