// Scanning memo lines for bracketed expressions (issue 7).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text_expansion.h"

namespace bevaro {
namespace {

struct ExpandCase {
  const char* Line;
  const char* Expanded;
  std::vector<std::string> Evaluated;  // bracket texts, in the order they were evaluated
};

class ExpandLineCases : public testing::TestWithParam<ExpandCase> {};

// Each bracket is replaced by "<" + its text + ">", so the result shows both
// what was cut out and where the value went.
TEST_P(ExpandLineCases, ReplacesOutermostBrackets) {
  const auto& c = GetParam();
  std::vector<std::string> seen;
  std::string line = c.Line;
  ExpandLine(line, [&](const std::string& text) {
    seen.push_back(text);
    return "<" + text + ">";
  });
  EXPECT_EQ(line, c.Expanded);
  EXPECT_EQ(seen, c.Evaluated);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ExpandLineCases,
    testing::Values(ExpandCase{"A[1]B[2]C", "A<1>B<2>C", {"1", "2"}},
                    ExpandCase{"[[a]+1]", "<[a]+1>", {"[a]+1"}},  // nesting belongs to the outer one
                    ExpandCase{"x[", "x[", {}},                   // a last "[" stays
                    ExpandCase{"[]", "<>", {""}},
                    ExpandCase{"", "", {}},
                    ExpandCase{"no brackets", "no brackets", {}},
                    ExpandCase{"a]b", "a]b", {}},                      // a lone "]" is text
                    ExpandCase{"['[x']]", "<'[x']>", {"'[x']"}},       // quotes do not hide brackets
                    ExpandCase{"[a] [b", "<a> [b", {"a"}},             // unbalanced rest stays literal
                    ExpandCase{"Prezzo [EUR", "Prezzo [EUR", {}},
                    ExpandCase{"[[a]", "[[a]", {}}));                 // never closes at depth 0

TEST(ExpandLine, InsertedTextIsNotScannedAgain) {
  std::string line = "[a][b]";
  int calls = 0;
  ExpandLine(line, [&](const std::string& text) {
    ++calls;
    return text == "a" ? std::string("[b]") : std::string("B");
  });
  EXPECT_EQ(line, "[b]B");
  EXPECT_EQ(calls, 2);
}

TEST(ExpandLine, EmptyValuesRemoveTheirBrackets) {
  std::string line = "[a][b]x[c]";
  ExpandLine(line, [](const std::string&) { return std::string(); });
  EXPECT_EQ(line, "x");
}

TEST(FindBracket, SpanOfOneBracket) {
  BracketSpan span = FindBracket("ab[c[d]e]f", 2);
  EXPECT_TRUE(span.Balanced);
  EXPECT_EQ(span.Begin, 2u);
  EXPECT_EQ(span.End, 8u);
  EXPECT_EQ(span.Text, "c[d]e");
  EXPECT_EQ(FindBracket("abc", 1).Begin, FindBracket("abc", 1).End);  // not on a "["
}

}  // namespace
}  // namespace bevaro
