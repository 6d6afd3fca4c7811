// Amounts in Italian words and the conversions between lire and euro.
#include "expr/number_words.h"

#include <gtest/gtest.h>

#include "expr/currency_functions.h"
#include "expr_test_support.h"
#include "platform/locale.h"

namespace bevaro::test {
namespace {

// CurrencyFunction reuses this struct, with Number holding a whole expression and Words its typed
// result.
struct WordsCase {
  const char* Number;
  const char* Words;
};

class NumberToLetter : public ExprTest, public testing::WithParamInterface<WordsCase> {};

// Number is spliced into the call text, so quoted texts such as '-0,5' go through the parser as
// well.
TEST_P(NumberToLetter, WritesTheItalianWords) {
  EXPECT_EQ(evalTyped(std::string("NUMBERTOLETTER(") + GetParam().Number + ")"),
            std::string("String ") + GetParam().Words);
}

// Words are joined without blanks. venti drops its vowel before uno and otto, but cento keeps it,
// as in centoottantuno. One thousand is mille and one million unmilione, against duemila and
// duemilioni. Past miliardi the thousands are prefixed, as in millemiliardi.
INSTANTIATE_TEST_SUITE_P(
    Integers, NumberToLetter,
    testing::Values(
        WordsCase{"0", "zero"}, WordsCase{"1", "uno"}, WordsCase{"10", "dieci"},
        WordsCase{"17", "diciassette"}, WordsCase{"21", "ventuno"}, WordsCase{"28", "ventotto"},
        WordsCase{"33", "trentatre"}, WordsCase{"100", "cento"}, WordsCase{"101", "centouno"},
        WordsCase{"118", "centodiciotto"}, WordsCase{"181", "centoottantuno"},
        WordsCase{"200", "duecento"}, WordsCase{"1000", "mille"}, WordsCase{"1001", "milleuno"},
        WordsCase{"2000", "duemila"}, WordsCase{"21000", "ventunomila"},
        WordsCase{"1000000", "unmilione"}, WordsCase{"1001000", "unmilionemille"},
        WordsCase{"2000000", "duemilioni"}, WordsCase{"1000000000", "unmiliardo"},
        WordsCase{"1234567", "unmilioneduecentotrentaquattromilacinquecentosessantasette"},
        WordsCase{"1000000000000", "millemiliardi"}, WordsCase{"2000000000000", "duemilamiliardi"},
        WordsCase{"345678901234",
                  "trecentoquarantacinquemiliardiseicentosettantottomilioni"
                  "novecentounomiladuecentotrentaquattro"}));

// After "virgola", leading decimal zeros are each spoken as "zero" and the rest are read as one
// number: 0.25 gives venticinque and 12.05 gives "zero cinque". 1.23456 keeps four decimals, 2346.
// A negative amount begins with "meno", even when its integer part is zero.
INSTANTIATE_TEST_SUITE_P(
    Decimals, NumberToLetter,
    testing::Values(WordsCase{"1234.5", "milleduecentotrentaquattro virgola cinque"},
                    WordsCase{"12.50", "dodici virgola cinque"},  // trailing zeros dropped
                    WordsCase{"12.05", "dodici virgola zero cinque"},
                    WordsCase{"0.25", "zero virgola venticinque"}, WordsCase{"-3", "meno tre"},
                    WordsCase{"0.0007", "zero virgola zero zero zero sette"},
                    WordsCase{
                        "1.23456",
                        "uno virgola duemilatrecentoquarantasei"},  // four decimals, halves to even
                    WordsCase{"'-0,5'", "meno zero virgola cinque"}));

TEST(NumberWordsText, TheMostNegativeAmountHasWordsToo) {
  // INT64_MIN has no positive counterpart in 64 bits, yet its words still start with the sign and
  // the leading hundreds.
  EXPECT_EQ(NumberToWords(Currency{INT64_MIN}).substr(0, 22), "meno novecentoventidue");
}

// A non-numeric text and an amount past the Currency range both get the types message and leave
// the value empty.
TEST_F(ExprTest, NumberToLetterOfWhatIsNoAmountIsReported) {
  EXPECT_EQ(errorOf("NUMBERTOLETTER('abc')"), "Identificatore sconosciuto: NUMBERTOLETTER('abc')");
  EXPECT_EQ(reported(), "Tipi di parametri errati nella funzione: NUMBERTOLETTER ('abc')");
  // With four decimals the Currency tops out near 922337203685477, and 1000000000000000 is above
  // that.
  errorOf("NUMBERTOLETTER(1000000000000000)");  // beyond the Currency range
  EXPECT_EQ(reported(),
            "Tipi di parametri errati nella funzione: NUMBERTOLETTER (1000000000000000)");
}

// Here Number is a full expression and Words its expected typed result.
class CurrencyFunction : public ExprTest, public testing::WithParamInterface<WordsCase> {};

TEST_P(CurrencyFunction, ConvertsAtTheLiraRate) {
  EXPECT_EQ(evalTyped(GetParam().Number), GetParam().Words);
}

INSTANTIATE_TEST_SUITE_P(Rates, CurrencyFunction,
                         testing::Values(WordsCase{"MONEYTOEUROVAL(1936.27)", "Real 1"},
                                         WordsCase{"MONEYTOEUROVAL(1000)", "Real 0,52"},
                                         WordsCase{"MONEYTOEUROVAL(999)", "Real 0,52"},
                                         WordsCase{"MONEYTOEUROVAL(0)", "Real 0"},
                                         WordsCase{"MONEYTOEUROVAL(1936270)", "Real 1000"},
                                         WordsCase{"EUROTOMONEYVAL(1)", "Currency 1936,27"},
                                         WordsCase{"EUROTOMONEYVAL(0.52)", "Currency 1006,8604"},
                                         WordsCase{"MONEYTOEURO(1000)", "String € 0,52"},
                                         WordsCase{"MONEYTOEURO(1936270000)",
                                                   "String € 1.000.000,00"},
                                         WordsCase{"EURO(1234.5)", "String € 1.234,50"},
                                         WordsCase{"EURO(-5)", "String € -5,00"},
                                         WordsCase{"MONEY(-1234.5)", "String € -1.234,50"},
                                         WordsCase{"MONEY(1234.5)", "String € 1.234,50"},
                                         // issue 9: all the digits the Currency holds
                                         WordsCase{"MONEY(12345678901234.56)",
                                                   "String € 12.345.678.901.234,56"},
                                         WordsCase{"MONEY(922337203685477.5)",
                                                   "String € 922.337.203.685.477,50"},
                                         WordsCase{"EUROTOMONEY(1)", "String € 1.936,27"},
                                         WordsCase{"EUROTOMONEY(-0.52)", "String € -1.006,86"}));

TEST(CurrencyText, NegativeAmountsKeepTheirLayoutWhateverTheLocale) {
  FormatSettingsGuard keep;
  // These three settings are changed so the test can show that Money ignores the locale's negative
  // layout.
  formatSettings().NegCurrFormat = 0;  // "(€1.234,50)" in the locale's own layout
  formatSettings().CurrencyString = "L.";
  formatSettings().CurrencyFormat = 3;
  // The negative amount puts the symbol first with a minus sign, while the positive one follows
  // CurrencyFormat 3 with the symbol after a blank.
  EXPECT_EQ(Money(Variant(-1234.5)), "L. -1.234,50");
  EXPECT_EQ(Money(Variant(1234.5)), "1.234,50 L.");
  // The call leaves the setting it ignored unchanged.
  EXPECT_EQ(formatSettings().NegCurrFormat, 0);
  // The rate is held as a Currency with four decimals, so 19362700 is 1936.27.
  EXPECT_EQ(EuroRate, Currency{19362700});
}

}  // namespace
}  // namespace bevaro::test
