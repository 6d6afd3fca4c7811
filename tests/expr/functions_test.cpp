// The built-in functions: results, argument conversions, the count and type
// errors, IF's untaken branch, and the calls that reach the report.
#include "expr/functions.h"

#include <gtest/gtest.h>

#include <vector>

#include "expr/function_catalogue.h"
#include "expr_test_support.h"

namespace bevaro::test {
namespace {

// Each row pairs an expression with its expected result in evalTyped's form: a type name, a blank,
// then the value as text, with a comma as the decimal separator, as in "Real -0,7".
struct ValueCase {
  const char* Text;
  const char* Typed;
};

// This fixture runs every ValueCase row of the instantiations below through the single
// GivesTheExpectedValue test.
class FunctionValue : public ExprTest, public testing::WithParamInterface<ValueCase> {};

// The second check requires that nothing was reported, so a function that returns the right value
// but also reports a message still fails.
TEST_P(FunctionValue, GivesTheExpectedValue) {
  EXPECT_EQ(evalTyped(GetParam().Text), GetParam().Typed);
  EXPECT_EQ(reported(), "");
}

// ROUND sends halves to the even integer: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. TRUNC, CEIL,
// FLOOR and ROUND give Integer, while INT, FRAC, ABS, SQR and the other maths functions give Real.
// A true comparison is Integer 1, as ARCTAN(1) * 4 = PI shows.
INSTANTIATE_TEST_SUITE_P(
    Mathematics, FunctionValue,
    testing::Values(ValueCase{"ROUND(2.5)", "Integer 2"}, ValueCase{"ROUND(3.5)", "Integer 4"},
                    ValueCase{"ROUND(-2.5)", "Integer -2"}, ValueCase{"TRUNC(-2.7)", "Integer -2"},
                    ValueCase{"INT(-2.7)", "Real -2"}, ValueCase{"FRAC(-2.7)", "Real -0,7"},
                    ValueCase{"CEIL(2.1)", "Integer 3"}, ValueCase{"CEIL(-2.1)", "Integer -2"},
                    ValueCase{"CEIL(2)", "Integer 2"}, ValueCase{"FLOOR(-2.1)", "Integer -3"},
                    ValueCase{"FLOOR(2.9)", "Integer 2"},
                    ValueCase{"ROUND(3000000000.4)",
                              "Integer 3000000000"},  // beyond 32 bits stays right
                    ValueCase{"ABS(-2)", "Real 2"}, ValueCase{"SQR(3)", "Real 9"},
                    ValueCase{"SQRT(16)", "Real 4"}, ValueCase{"POWER(2, 3)", "Real 8"},
                    ValueCase{"POWER(4, '0,5')", "Real 2"}, ValueCase{"EXP(0)", "Real 1"},
                    ValueCase{"LN(1)", "Real 0"}, ValueCase{"COS(0)", "Real 1"},
                    ValueCase{"SIN(10000000000000000000)", "Real 0"},  // beyond 2^63
                    ValueCase{"ARCTAN(1) * 4 = PI", "Integer 1"},
                    ValueCase{"PI", "Real 3,14159265358979"}, ValueCase{"pi * 0", "Real 0"}));

// FILLSTR with a count of zero or below gives an empty string. POS is case-sensitive and gives 0
// for no match or an empty needle. COPY takes a start of 0 as 1 and clips to the text, so
// COPY('abcdef',5,10) gives "ef". LENGTH(12.5) counts the four characters of the number's text.
// NAMECASE capitalises only the first letter of the whole text, while PHRASECASE also capitalises
// after blanks, hyphens and accented letters. STR switches to exponent form for 2^70.
INSTANTIATE_TEST_SUITE_P(
    Texts, FunctionValue,
    testing::Values(
        ValueCase{"FILLSTR(3,'ab')", "String ababab"}, ValueCase{"FILLSTR(0,'ab')", "String "},
        ValueCase{"FILLSTR(-1,'ab')", "String "}, ValueCase{"POS('b','abc')", "Integer 2"},
        ValueCase{"POS('B','abc')", "Integer 0"}, ValueCase{"POS('','abc')", "Integer 0"},
        ValueCase{"COPY('abcdef',0,2)", "String ab"}, ValueCase{"COPY('abcdef',5,10)", "String ef"},
        ValueCase{"COPY('abcdef',7,1)", "String "}, ValueCase{"COPY('abcdef',2,-1)", "String "},
        ValueCase{"LENGTH('abc')", "Integer 3"}, ValueCase{"LENGTH(12.5)", "Integer 4"},
        // positions and lengths count characters, whatever their bytes (issue 19)
        ValueCase{"COPY('Żółć',2,2)", "String ół"}, ValueCase{"COPY('日本語',3,5)", "String 語"},
        ValueCase{"LENGTH('日本語')", "Integer 3"}, ValueCase{"POS('ć','Żółć')", "Integer 4"},
        ValueCase{"UPPERCASE('żółć abc')", "String żółć ABC"},  // still only a to z
        ValueCase{"NAMECASE('mARIO rossi')", "String Mario rossi"},
        ValueCase{"PHRASECASE('mARIO rossi-bianchi')", "String Mario Rossi-Bianchi"},
        ValueCase{"PHRASECASE('cittàvecchia')", "String CittàVecchia"},
        ValueCase{"LOWERCASE('À"
                  "BC')",
                  "String À"
                  "bc"},
        ValueCase{"UPPERCASE('à"
                  "bc')",
                  "String à"
                  "BC"},
        ValueCase{"STR(1234.5)", "String 1234,5"},
        ValueCase{"STR(2^70)", "String 1,18059162071741E21"}));

// STRTOTIME gives a fraction of a day, so times 24 it is hours: 2 + 43/60 + 35/3600 =
// 2.72638888888889. STRTODATE reads the day first, because '05/11/1998' formats as "5 novembre".
// FORMATFLOAT writes a dot for grouping and a comma for decimals.
INSTANTIATE_TEST_SUITE_P(
    Conversions, FunctionValue,
    testing::Values(ValueCase{"VAL('1,5')", "Real 1,5"}, ValueCase{"VAL(' -2 ')", "Real -2"},
                    ValueCase{"STRTODATE('05/11/1998')", "DateTime 05/11/1998"},
                    ValueCase{"STRTOTIME('02:43:35') * 24", "Real 2,72638888888889"},
                    ValueCase{"FORMATFLOAT('#,##0.00', -1234.5)", "String -1.234,50"},
                    ValueCase{"FORMATFLOAT('0.##', 3)", "String 3"},
                    ValueCase{"FORMATDATETIME('d mmmm yyyy', STRTODATE('05/11/1998'))",
                              "String 5 novembre 1998"}));

// IF takes its second argument only when the condition is 1. The number 2 and Null choose the
// third, while the text '1' and the real 1.0 choose the second. Under ExprTest the name x
// evaluates to Integer 10.
INSTANTIATE_TEST_SUITE_P(
    Conditions, FunctionValue,
    testing::Values(
        ValueCase{"IF(1 > 2, 'a', 'b')", "String b"}, ValueCase{"IF(2, 'a', 'b')", "String b"},
        ValueCase{"IF(1, 'a', [unknown])", "String a"},  // the untaken branch is not evaluated
        ValueCase{"IF(0, [unknown], 'b')", "String b"}, ValueCase{"IF('1', 'a', 'b')", "String a"},
        ValueCase{"IF(1.0, x, 'b')", "Integer 10"},
        ValueCase{"IF(n, 'a', 'b')", "String b"}));  // Null is not 1

// Each row pairs an input text with the message expected from reported().
struct ErrorCase {
  const char* Text;
  std::string Reported;  // the first message the function reported
};

class FunctionError : public ExprTest, public testing::WithParamInterface<ErrorCase> {};

// The function reports; its value stays Empty, so the evaluator then raises the unknown name.
TEST_P(FunctionError, ReportsAndLeavesTheValueEmpty) {
  // The evaluator's error quotes the whole input text, not just the function name.
  EXPECT_EQ(errorOf(GetParam().Text),
            "Identificatore sconosciuto: " + std::string(GetParam().Text));
  EXPECT_EQ(reported(), GetParam().Reported);
}

// kTypes also covers values outside what a function accepts, such as SQRT(-1), LN(0) or EXP(1000).
// kCount is followed by the upper-cased name alone.
const std::string kTypes = "Tipi di parametri errati nella funzione: ";
const std::string kCount = "E' stato inserito un numero di parametri errato per la funzione : ";

// The types message gives the name upper-cased, a blank, then the argument list exactly as typed.
// So "copy('a', 1, 'b')" reports "COPY ('a', 1, 'b')". SUM and COUNT are refused outside an
// enabled band even with a right count, and COUNT(Orders) gets a format message instead. In
// ABS(SQRT(-1)) only SQRT's message comes first.
INSTANTIATE_TEST_SUITE_P(
    Messages, FunctionError,
    testing::Values(
        ErrorCase{"SQRT(-1)", kTypes + "SQRT (-1)"},
        ErrorCase{"COPY([Nome],1,x)", kTypes + "COPY ([Nome],1,x)"},
        ErrorCase{"copy('a', 1, 'b')", kTypes + "COPY ('a', 1, 'b')"},  // raw texts, blanks kept
        ErrorCase{"LN(0)", kTypes + "LN (0)"}, ErrorCase{"POWER(0, 2)", kTypes + "POWER (0, 2)"},
        ErrorCase{"EXP(1000)", kTypes + "EXP (1000)"},
        ErrorCase{"VAL('abc')", kTypes + "VAL ('abc')"}, ErrorCase{"VAL(n)", kTypes + "VAL (n)"},
        ErrorCase{"IF('x', 1, 2)",
                  kTypes + "IF ('x', 1, 2)"},  // a text condition that is no number
        ErrorCase{"STRTODATE('31/02/1998')", kTypes + "STRTODATE ('31/02/1998')"},
        ErrorCase{"FILLSTR(3000000000, 'a')", kTypes + "FILLSTR (3000000000, 'a')"},  // not 32 bits
        ErrorCase{"UPPERCASE('a','b')", kCount + "UPPERCASE"},
        ErrorCase{"UPPERCASE()", kCount + "UPPERCASE"}, ErrorCase{"IF(1, 2)", kCount + "IF"},
        ErrorCase{"SUM()", kCount + "SUM"}, ErrorCase{"COUNT(a, b)", kCount + "COUNT"},
        ErrorCase{"SUM([x])",
                  "Non è possibile inserire in una banda non abilitata la funzione "
                  "statistica : SUM"},
        ErrorCase{"COUNT()",
                  "Non è possibile inserire in una banda non abilitata la funzione "
                  "statistica : COUNT"},
        ErrorCase{"COUNT(Orders)", "Formato parametri non valido nella funzione : COUNT"},
        // An inner failure is reported first; the outer call only adds its own.
        ErrorCase{"ABS(SQRT(-1))", kTypes + "SQRT (-1)"}));

// Called directly, CallBuiltInFunction gives an empty Variant and reports nothing in two cases: an
// unknown name, and PI, which the evaluation cases above resolve as a bare name.
TEST_F(ExprTest, UnknownFunctionsAreLeftToOthers) {
  StringList params;
  params.Add("1");
  NoReportContext context;
  EXPECT_TRUE(CallBuiltInFunction("NOSUCH", params, context).isEmpty());
  EXPECT_TRUE(CallBuiltInFunction("PI", {}, context).isEmpty());
  EXPECT_EQ(context.FirstError(), "");
}

// The engine's side of the statistics, recorded; the real one comes with the bands.
class RecordingContext : public FunctionContext {
 public:
  // Messages are kept in order rather than raised, so tests can assert on the exact sequence.
  void ReportError(const std::string& message) override { Reports.push_back(message); }
  bool RegisteringAggregates() const override { return Registering; }
  // A null argument stands for COUNT(); otherwise the argument text is recorded after "COUNT".
  // Every call returns 7.
  Variant Count(const std::string* argument) override {
    Calls.push_back(argument ? "COUNT " + *argument : "COUNT");
    return Variant(7);
  }
  // The function name and the raw argument text are recorded. The result is 1 while registering
  // and 42.5 while printing.
  Variant Aggregate(std::string_view function, const std::string& argument) override {
    Calls.push_back(std::string(function) + " " + argument);
    return Registering ? Variant(1) : Variant(42.5);
  }
  // This selects which phase the engine claims to be in; it is false by default, which is the
  // printing phase.
  bool Registering = false;
  std::vector<std::string> Calls, Reports;
};

// Each function call with parameters is routed to CallBuiltInFunction with this fixture's
// RecordingContext. Bare names [a], a and b evaluate to 1, and any other name stays empty.
class AggregateCalls : public testing::Test {
 protected:
  void SetUp() override {
    // The name is trimmed and upper-cased, so "min" and "Max" reach the same code. Arguments pass
    // untouched, which is why MAX( b ) records " b " with its blanks.
    SetExpressionHandler([this](const std::string& name, const StringList* params, Variant& value) {
      if (params)
        value = CallBuiltInFunction(upperAscii(trim(name)), *params, Context);
      else if (name == "[a]" || name == "a" || name == "b")
        value = Variant(1);
    });
  }
  // Removing the handler keeps it from reaching tests outside this fixture.
  void TearDown() override { SetExpressionHandler(nullptr); }
  Variant eval(std::string_view text) {
    Variant v;
    EvaluateExpression(text, v);
    return v;
  }
  RecordingContext Context;
};

// a is 1, so the condition a = 2 is false. Even so, both SUM and MAX are recorded, and the result
// is 1 whichever branch the condition picks.
TEST_F(AggregateCalls, WhileRegisteringIfEvaluatesEveryBranchAndGivesOne) {
  Context.Registering = true;
  EXPECT_EQ(typed(eval("IF(a = 2, SUM([Importo]), MAX( b ))")), "Integer 1");
  EXPECT_EQ(Context.Calls, (std::vector<std::string>{"SUM [Importo]", "MAX  b "}));
  EXPECT_TRUE(Context.Reports.empty());
}

TEST_F(AggregateCalls, WhilePrintingTheStatisticsReadTheirValues) {
  // Four aggregates at 42.5 each plus two counts at 7 give 170 + 14 = 184.
  EXPECT_EQ(typed(eval("SUM([Importo]) + AVG(a) + min(b) + Max(1) + COUNT() + COUNT(Orders)")),
            "Real 184");
  EXPECT_EQ(Context.Calls, (std::vector<std::string>{"SUM [Importo]", "AVG a", "MIN b", "MAX 1",
                                                     "COUNT", "COUNT Orders"}));
  // Outside registration the false condition leaves SUM([x]) uncalled, and only the 'no' branch is
  // evaluated.
  EXPECT_EQ(typed(eval("IF(a = 2, SUM([x]), 'no')")), "String no");  // only the taken branch
}

// Each entry reads "NAME=Category |Syntax |Description". Checking the size and a few fixed
// positions pins both the count and the order of entries.
TEST(FunctionCatalogueTable, NamesEveryFunctionOnce) {
  ASSERT_EQ(FunctionCatalogue.size(), 43u);
  EXPECT_EQ(FunctionCatalogue[0],
            "AVG=Statistiche |AVG(<X>) |Restituiosce la media della serie <X>");
  EXPECT_EQ(FunctionCatalogue[19],
            "IF=Logiche |IF(<X>,<Y>,<Z>) |Restituisce <Y> se l'espressione <X> è"
            " verificata altrimenti restituisce <Z>");
  EXPECT_EQ(FunctionCatalogue[26], "PI=Matematiche |PI |Restituisce il valore di pigreco");
  EXPECT_EQ(FunctionCatalogue[42],
            "EUROTOMONEYVAL=Valuta |EUROTOMONEYVAL(<X>) |Restituisce il numero <X> "
            "convertito da euro alla moneta corrente");
}

}  // namespace
}  // namespace bevaro::test
