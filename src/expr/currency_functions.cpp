#include "expr/currency_functions.h"

#include "platform/convert.h"

namespace bevaro {

namespace {

// The euro sign of the code page and a blank.
constexpr std::string_view kEuroPrefix = "€ ";

// Negative amounts always show as symbol, blank, minus and amount, whatever
// the locale's own negative layout.
std::string moneyText(Currency amount) {
  FormatSettings fs = formatSettings();
  fs.NegCurrFormat = 12;
  return formatMoney(amount, fs);
}

std::string euroText(double amount) {
  return std::string(kEuroPrefix) + FloatToStrF(amount, FloatFormat::Number, 10, 2);
}

}  // namespace

std::string Money(const Variant& amount) { return moneyText(toCurrency(amount)); }

std::string Euro(const Variant& amount) { return euroText(toReal(amount)); }

std::string MoneyToEuro(const Variant& amount) { return euroText(MoneyToEuroVal(amount)); }

std::string EuroToMoney(const Variant& amount) { return moneyText(toCurrency(EuroToMoneyVal(amount))); }

double MoneyToEuroVal(const Variant& amount) {
  // Dividing by a Currency first makes the amount a Currency (four decimals).
  const double euro =
      static_cast<double>(toCurrency(amount).Value) / static_cast<double>(EuroRate.Value);
  return roundHalfEven(euro * 100) / 100.0;
}

Variant EuroToMoneyVal(const Variant& amount) {
  return applyOperator(VarOp::Mul, amount, Variant(EuroRate));
}

}  // namespace bevaro
