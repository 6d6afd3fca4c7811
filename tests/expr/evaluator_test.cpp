// The evaluator: operator levels, operands, names, errors and the two type-error modes.
#include <gtest/gtest.h>

#include <vector>

#include "expr/expr_messages.h"
#include "expr_test_support.h"
#include "platform/errors.h"
#include "platform/locale.h"

namespace bevaro::test {
namespace {

struct ValueCase {
  const char* Text;
  const char* Typed;  // kind and text of the result
};

class EvaluatorValue : public ExprTest, public testing::WithParamInterface<ValueCase> {};

TEST_P(EvaluatorValue, GivesTheExpectedValue) {
  EXPECT_EQ(evalTyped(GetParam().Text), GetParam().Typed);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, EvaluatorValue,
    testing::Values(ValueCase{"", "Null "},         // an empty text is Null
                    ValueCase{"1+2*3", "Real 7"},   // number literals are Reals
                    ValueCase{"10-2-3", "Real 5"},  // one level: left to right
                    ValueCase{"8/4/2", "Real 1"}, ValueCase{"1+8/4/2", "Real 2"},
                    ValueCase{"2*3^2", "Real 36"},  // "^" binds like "*"
                    ValueCase{"2^3^2", "Real 64"},
                    ValueCase{"2^3 = 8", "Integer 1"},     // powers are exact where doubles can be
                    ValueCase{"10^2 = 100", "Integer 1"},
                    ValueCase{"1 = 5-2-2", "Integer 1"},  // comparisons bind loosest
                    ValueCase{"(1 = 1) AND (2 > 1)", "Integer 1"},
                    ValueCase{"1 = 1 AND 2 > 1", "Integer 0"},  // 1 = (1 AND 2) > 1
                    ValueCase{"2 <> 3", "Integer 1"}, ValueCase{"2 <= 2", "Integer 1"},
                    ValueCase{"3 >= 4", "Integer 0"},
                    ValueCase{"x OR 5", "Integer 15"},    // bitwise on integers
                    ValueCase{"x and 6", "Integer 2"}));  // word operators in any case

INSTANTIATE_TEST_SUITE_P(
    Arithmetic, EvaluatorValue,
    testing::Values(ValueCase{"7 DIV 2", "Integer 3"},
                    ValueCase{"-7 DIV 2", "Integer -3"},  // truncates toward zero
                    ValueCase{"7 MOD 3", "Integer 1"},
                    ValueCase{"-7 mod 3", "Integer -1"},  // the sign of the left operand
                    ValueCase{"7/2", "Real 3,5"},
                    ValueCase{"x / 2", "Real 5"},  // "/" never gives an integer
                    ValueCase{"x * x", "Integer 100"}, ValueCase{"1.5", "Real 1,5"},
                    ValueCase{"  12  ", "Real 12"}));

INSTANTIATE_TEST_SUITE_P(
    Signs, EvaluatorValue,
    testing::Values(ValueCase{"-5", "Real -5"},    // 0 - 5
                    ValueCase{"-2^2", "Real -4"},  // 0 - 2^2
                    ValueCase{"2*-3", "Real -6"},  // a sign after an operator negates
                    ValueCase{"2^-1", "Real 0,5"}, ValueCase{"1 - -2", "Real 3"},
                    ValueCase{"2 * +3", "Real 6"}, ValueCase{"-x", "Integer -10"},
                    ValueCase{"2*(-3)", "Real -6"}));

INSTANTIATE_TEST_SUITE_P(
    TextsAndTruth, EvaluatorValue,
    testing::Values(ValueCase{"'abc' + 'def'", "String abcdef"},
                    ValueCase{"'5' + 1", "Real 6"},       // a text among numbers is a number
                    ValueCase{"'It''s'", "String It's"},  // two quotes are one
                    ValueCase{"'abc", "String abc"},      // an unclosed literal ends with the text
                    ValueCase{"''", "String "},
                    ValueCase{"'b' > 'B'", "Integer 1"},  // by character codes
                    ValueCase{"s + 'def'", "String abcdef"}, ValueCase{"NOT 0", "Integer 1"},
                    ValueCase{"NOT (1 = 2)", "Integer 1"}, ValueCase{"NOT (1 = 1)", "Integer 0"},
                    ValueCase{"NOT NOT 5", "Integer 1"},
                    ValueCase{"not 0.5", "Integer 1"},  // 0.5 rounds to 0 (halves to even)
                    ValueCase{"NOT 'False'", "Integer 1"},
                    ValueCase{"NOT n", "Integer 0"},  // Null gives 0
                    ValueCase{"[n] + 1", "Null "},    // a Null answer is a value
                    ValueCase{"n = n", "Integer 1"}));

struct ErrorCase {
  const char* Text;
  std::string Message;
};

class EvaluatorError : public ExprTest, public testing::WithParamInterface<ErrorCase> {};

TEST_P(EvaluatorError, RaisesTheSystemMessage) {
  EXPECT_EQ(errorOf(GetParam().Text), GetParam().Message);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, EvaluatorError,
    testing::Values(
        ErrorCase{"   ", "Identificatore sconosciuto:    "},  // quotes the blanks
        ErrorCase{"'a' + 1", "Tipo di dati incompatibili nell'espressione: 'a' + 1"},
        ErrorCase{
            "'(' + 1",
            "Tipo di dati incompatibili nell'espressione: '(' + 1"},  // quoted "(" not counted
        ErrorCase{"1 + (2 / 0)",
                  "Tipo di dati incompatibili nell'espressione: 2 / 0)"},  // from the inner start
        ErrorCase{"((1)", "Numero errato di parentesi nell'espressione : ((1)"},
        ErrorCase{"(1))+((2)",
                  "Numero errato di parentesi nell'espressione : (1))+((2)"},  // out of order
        ErrorCase{"1 + (2 * zz)", "Identificatore sconosciuto: 2 * zz)"},
        ErrorCase{"[unknown] + 1", "Identificatore sconosciuto: [unknown] + 1"},
        ErrorCase{"[abc", "Identificatore sconosciuto: [abc"},  // no closing bracket
        ErrorCase{"1+", "Identificatore sconosciuto: 1+"},
        ErrorCase{"1 2", "Identificatore sconosciuto: 1 2"},  // two operands, no operator
        ErrorCase{"x y", "Identificatore sconosciuto: x y"},
        ErrorCase{"1 ANDY", "Identificatore sconosciuto: 1 ANDY"},  // AND, then the unknown name Y
        ErrorCase{"0 ^ 2", "Tipo di dati incompatibili nell'espressione: 0 ^ 2"},
        ErrorCase{"PI()", "Identificatore sconosciuto: PI()"},  // PI is a name, not a function
        ErrorCase{
            "città",
            "Identificatore sconosciuto: città"}));  // accented letters are no name characters

TEST_F(ExprTest, MalformedNumberRaisesTheConversionErrorInBothModes) {
  EXPECT_THROW(eval("1.2.3"), ConvertError);
  EXPECT_THROW(eval("."), ConvertError);
  SetTypeErrorMode(1);
  EXPECT_THROW(eval("1.2.3"), ConvertError);
}

TEST_F(ExprTest, ModeOneGivesZeroForAFailingOperatorAndGoesOn) {
  SetTypeErrorMode(1);
  EXPECT_EQ(evalTyped("'a' + 1"), "Integer 0");
  EXPECT_EQ(evalTyped("1/0 + 5"), "Real 5");
  EXPECT_EQ(evalTyped("2 * (0 ^ 2) + 1"), "Real 1");
  // Other errors are not operator failures; an unknown name before a sign is no 0.
  EXPECT_EQ(errorOf("zz + 1"), "Identificatore sconosciuto: zz + 1");
  EXPECT_EQ(errorOf("[zz] - 1"), "Identificatore sconosciuto: [zz] - 1");
}

TEST_F(ExprTest, NumberLiteralsReadThePointWhateverTheLocale) {
  FormatSettingsGuard keep;
  formatSettings().DecimalSeparator = '.';
  EXPECT_DOUBLE_EQ(eval("1.5").asReal(), 1.5);
  formatSettings().DecimalSeparator = ',';
  EXPECT_DOUBLE_EQ(eval("1.5").asReal(), 1.5);
}

// The handler sees names exactly as written and the raw argument texts.
struct Call {
  std::string Name;
  bool HasParams;
  std::vector<std::string> Params;
  bool operator==(const Call&) const = default;
};

class HandlerProtocol : public testing::Test {
 protected:
  void SetUp() override {
    SetTypeErrorMode(0);
    SetExpressionHandler([this](const std::string& name, const StringList* params, Variant& value) {
      Call c{name, params != nullptr, {}};
      if (params)
        for (const auto& line : *params) c.Params.push_back(line.Text);
      Calls.push_back(c);
      value = Variant(1);
    });
  }
  void TearDown() override { SetExpressionHandler(nullptr); }
  Call only(std::string_view text) {
    Calls.clear();
    Variant v;
    EvaluateExpression(text, v);
    EXPECT_EQ(Calls.size(), 1u) << text;
    return Calls.empty() ? Call{} : Calls[0];
  }
  std::vector<Call> Calls;
};

TEST_F(HandlerProtocol, NamesArriveAsWritten) {
  EXPECT_EQ(only("[x]"), (Call{"x", false, {}}));
  EXPECT_EQ(only("[ Net amount ]"), (Call{" Net amount ", false, {}}));
  EXPECT_EQ(only("Orders.Total"), (Call{"Orders.Total", false, {}}));
  EXPECT_EQ(only("Orders.\"Net amount\" + 1"), (Call{"Orders.\"Net amount\"", false, {}}));
  EXPECT_EQ(only("\"Net amount\""), (Call{"\"Net amount\"", false, {}}));
  EXPECT_EQ(only("NOTE"), (Call{"NOTE", false, {}}));
  EXPECT_EQ(only("PAGE#"), (Call{"PAGE#", false, {}}));
  EXPECT_EQ(only("NOT page#"), (Call{"page#", false, {}}));
}

TEST_F(HandlerProtocol, ArgumentsArriveAsRawTexts) {
  EXPECT_EQ(only("F()"), (Call{"F", true, {}}));
  EXPECT_EQ(only("F(,1)"), (Call{"F", true, {"1"}}));
  EXPECT_EQ(only("F( 1 , 2 )"), (Call{"F", true, {" 1 ", " 2 "}}));  // leading blanks kept
  EXPECT_EQ(only("ABS (1)"), (Call{"ABS", true, {"1"}}));
  EXPECT_EQ(only("IF([a],'x,y',COPY([b],1,2))"),
            (Call{"IF", true, {"[a]", "'x,y'", "COPY([b],1,2)"}}));
  EXPECT_EQ(only("F([a,b], \"c,)\", (1,2))"), (Call{"F", true, {"[a,b]", " \"c,)\"", " (1,2)"}}));
  EXPECT_EQ(only("F(')', '[', 2)"), (Call{"F", true, {"')'", " '['", " 2"}}));
  EXPECT_EQ(only("F(1, \"'\")')"), (Call{"F", true, {"1", " \"'\")'"}}));  // quotes hide ")"
}

TEST_F(HandlerProtocol, UnassignedHandlerKnowsNoName) {
  SetExpressionHandler(nullptr);
  Variant v;
  try {
    EvaluateExpression("1 + a", v);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Identificatore sconosciuto: 1 + a");
  }
}

// A handler evaluates arguments by calling the evaluator again, in the middle
// of the outer evaluation, and may even install another handler meanwhile.
TEST(EvaluatorReentrancy, NestedEvaluationsDoNotDisturbEachOther) {
  std::function<void(const std::string&, const StringList*, Variant&)> twice =
      [&](const std::string& name, const StringList* params, Variant& value) {
        if (name != "TWICE" || !params || params->Count() != 1) return;
        SetExpressionHandler(twice);  // replaces the running handler by a copy of itself
        Variant inner;
        EvaluateExpression((*params)[0], inner);
        value = applyOperator(VarOp::Mul, inner, Variant(2));
      };
  SetExpressionHandler(twice);
  Variant v;
  EvaluateExpression("1 + TWICE(2 + TWICE(1 + 2)) * 2 - (3)", v);
  EXPECT_DOUBLE_EQ(v.asReal(), 1 + (2 + 6) * 2 * 2 - 3);
  SetExpressionHandler(nullptr);
}

}  // namespace
}  // namespace bevaro::test
