#pragma once
// Where each value of a JSON text stands, by its path ("modello.pages[0].left"),
// so that a finding about a value can name its line and column.

#include <map>
#include <string>
#include <string_view>

namespace bevaro {

struct JsonPosition {
  int Line = 1;
  int Column = 1;    // in UTF-8 characters
  std::string Text;  // the value of a string, UTF-8; empty for other values
};

/// The position of every value of text (well-formed JSON) under root. A
/// malformed text gives the positions met before the fault.
std::map<std::string, JsonPosition> jsonPositions(std::string_view text, const std::string& root);

}  // namespace bevaro
