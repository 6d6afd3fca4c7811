// Damaged or hostile expressions get the system's error or a value: never a
// crash, a stack overflow or a hang.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expr_test_support.h"
#include "platform/errors.h"

namespace bevaro::test {
namespace {

// Reserves the full length first, so building the million-character inputs below costs one
// allocation and no repeated copying.
std::string repeat(std::string_view s, std::size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

// Compared only as a prefix of the message, since the text that follows it is not fixed here.
const std::string kTooDeep = "Troppi livelli di annidamento nell'espressione: ";

TEST_F(ExprTest, ReasonableNestingWorks) {
  // These depths must still evaluate normally. Sixty-one NOTs on 0 give 1 because the count is
  // odd. The sign in -2 makes it a Real, so ABS returns Real 2.
  EXPECT_EQ(evalTyped(repeat("(", 60) + "1" + repeat(")", 60)), "Real 1");
  EXPECT_EQ(evalTyped(repeat("NOT ", 61) + "0"), "Integer 1");
  EXPECT_EQ(evalTyped(repeat("ABS(", 20) + "-2" + repeat(")", 20)), "Real 2");
}

TEST_F(ExprTest, AbsurdNestingRaisesInsteadOfOverflowingTheStack) {
  // Each input nests 100000 levels along a different recursive path (parentheses, NOT chains,
  // signs after an operator). Each must stop with the too-deep message instead of exhausting the
  // stack.
  for (const std::string& text : {repeat("(", 100000) + "1" + repeat(")", 100000),
                                  repeat("NOT ", 100000) + "0", "1*" + repeat("-", 100000) + "1"}) {
    const std::string message = errorOf(text);
    EXPECT_EQ(message.substr(0, kTooDeep.size()), kTooDeep);
  }
}

TEST_F(ExprTest, AbsurdlyNestedFunctionCallsReportTheCall) {
  // The error inside the innermost calls reaches the outer ones as a failed argument.
  const std::string text = repeat("ABS(", 1000) + "1" + repeat(")", 1000);
  // Both checks compare fixed-length prefixes: 28 characters of the raised message and 46 of the
  // first reported one.
  EXPECT_EQ(errorOf(text).substr(0, 28), "Identificatore sconosciuto: ");
  EXPECT_EQ(Names.Context().FirstError().substr(0, 46),
            "Tipi di parametri errati nella funzione: ABS (");
}

TEST_F(ExprTest, UnterminatedPartsEndWithTheText) {
  // A missing parenthesis on either side gives the bracket-count message, which quotes the whole
  // text.
  EXPECT_EQ(errorOf("(1 + 2"), "Numero errato di parentesi nell'espressione : (1 + 2");
  EXPECT_EQ(errorOf("1 + 2)"), "Numero errato di parentesi nell'espressione : 1 + 2)");
  EXPECT_EQ(evalTyped("'abc' + 'de"), "String abcde");
  EXPECT_EQ(errorOf("1 + [x"), "Identificatore sconosciuto: 1 + [x");
  EXPECT_EQ(errorOf("\"Net amount"), "Identificatore sconosciuto: \"Net amount");
}

TEST_F(ExprTest, HugeNumbersGiveAValueOrTheSystemError) {
  // Each text must either yield a value or throw Error. Any other exception escapes the catch and
  // fails the test.
  for (const std::string& text : std::vector<std::string>{
           repeat("9", 400), repeat("9", 400) + " * " + repeat("9", 300),
           "1" + repeat("0", 308) + " * 10", "FILLSTR(2000000000, 'abc')",
           "FILLSTR(1000, FILLSTR(1000, FILLSTR(1000, 'a')))", "ROUND(1" + repeat("0", 30) + ")",
           "EXP(1000)", "NUMBERTOLETTER(1" + repeat("0", 20) + ")",
           "FORMATDATETIME('c', 1" + repeat("0", 20) + ")",
           "COPY('abc', 2000000000, 2000000000)"}) {
    try {
      eval(text);
    } catch (const Error&) {
      // the system's own error is fine
    }
  }
  // The product 1E21 is shown in exponent form.
  EXPECT_EQ(evalTyped("1" + repeat("0", 20) + " * 10"), "Real 1E21");
}

TEST_F(ExprTest, MillionCharacterExpressionsStayLinear) {
  EXPECT_EQ(evalTyped(repeat("1+", 50000) + "1"), "Real 50001");
  EXPECT_EQ(eval(repeat("'a'+", 250000) + "'a'").asString().size(), 250001u);
  EXPECT_EQ(eval("'" + repeat("x", 1000000) + "'").asString().size(), 1000000u);
  // A million unclosed parentheses get the bracket-count message, not the depth one.
  EXPECT_EQ(errorOf(repeat("(", 1000000)).substr(0, 40),
            "Numero errato di parentesi nell'espressi");
  EXPECT_EQ(errorOf(repeat("(", 500000) + repeat(")", 500000)).substr(0, kTooDeep.size()),
            kTooDeep);
  // 28 characters of message prefix plus the whole 1000001-character text, so nothing is cut.
  EXPECT_EQ(errorOf("[" + repeat("x", 1000000)).size(), 28u + 1000001u);
  // Half a million arguments to an unknown function still end in the unknown-name error.
  EXPECT_EQ(errorOf("F(" + repeat("1,", 500000) + "1)").substr(0, 28),
            "Identificatore sconosciuto: ");
}

}  // namespace
}  // namespace bevaro::test
