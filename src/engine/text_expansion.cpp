/*
 * Replaces each outermost bracket of a line by its evaluated text, working left to right.
 * ExpandLine finds a "[", gets its span from FindBracket, which builds on ClosingBracket, and
 * hands the inner text to the callback. It then resumes after the inserted value.
 */
#include "engine/text_expansion.h"

namespace bevaro {

std::size_t ClosingBracket(std::string_view line, std::size_t i) {
  if (i >= line.size() || line[i] != '[') return std::string_view::npos;
  int depth = 0;
  for (std::size_t j = i; j < line.size(); ++j) {
    if (line[j] == '[') ++depth;
    else if (line[j] == ']') --depth;
    // Depth starts at 0 on the opening "[" itself, so it first returns to 0 at the matching "]";
    // for "[a[b]c]" this returns 6.
    if (depth == 0) return j;
  }
  return std::string_view::npos;
}

BracketSpan FindBracket(std::string_view line, std::size_t i) {
  BracketSpan span;
  span.Begin = span.End = i;
  if (i >= line.size() || line[i] != '[') return span;
  const std::size_t close = ClosingBracket(line, i);
  span.Balanced = close != std::string_view::npos;
  span.End = span.Balanced ? close : line.size() - 1;
  if (span.End > i + 1) span.Text = std::string(line.substr(i + 1, span.End - i - 1));
  return span;
}

void ExpandLine(std::string& line, const BracketEvaluator& evaluate) {
  std::size_t i = 0;
  while (true) {
    i = line.find('[', i);
    if (i == std::string::npos) return;
    BracketSpan span = FindBracket(line, i);
    if (!span.Balanced) return;
    std::string value = evaluate(span.Text);
    line.replace(span.Begin, span.End - span.Begin + 1, value);
    i = span.Begin + value.size();
  }
}

}  // namespace bevaro
