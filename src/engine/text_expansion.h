#pragma once
// Replacing the bracketed expressions of a memo line by their values. The
// scanning is pure text work; what a bracket is worth comes from a callback,
// so the report's evaluation and a test's table plug in alike.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace bevaro {

/// One outermost bracket of a line: positions are 0-based and inclusive.
struct BracketSpan {
  std::size_t Begin = 0;  // the "[" (or where scanning stood when there was none)
  std::size_t End = 0;    // the matching "]"; equal to Begin when nothing was found
  bool Balanced = false;  // a matching "]" closed the bracket
  std::string Text;       // the characters strictly between Begin and End
};

/// The bracket that starts at position i: depth counting of "[" and "]",
/// quotes having no effect. When i is not on a "[", the span is empty
/// (Begin == End). A bracket that never closes runs to the end of the line.
BracketSpan FindBracket(std::string_view line, std::size_t i);

/// The position of the "]" that closes the bracket starting at position i;
/// npos when i is not on a "[" or the bracket never closes.
std::size_t ClosingBracket(std::string_view line, std::size_t i);

/// Evaluates the text between a pair of outermost brackets into its display text.
using BracketEvaluator = std::function<std::string(const std::string& text)>;

/// Replaces every outermost bracketed expression of line by evaluate(text).
/// Inserted text is never scanned again. A "[" that is never closed leaves the
/// rest of the line as it stands: a stray bracket is taken as literal text
/// rather than swallowing what follows it.
void ExpandLine(std::string& line, const BracketEvaluator& evaluate);

}  // namespace bevaro
