#pragma once
// Amounts in the local currency and in euro, converted at the irrevocable rate
// of the lira. Each throws ConvertError or OperatorError for an argument that
// is not an amount.

#include <string>

#include "platform/variant.h"

namespace bevaro {

/// Local currency units per euro.
inline constexpr Currency EuroRate{19362700};

/// MONEY: the amount in the currency form, a negative one as "€ -1.234,50".
std::string Money(const Variant& amount);
/// EURO: the euro sign, a blank and the amount with two grouped decimals.
std::string Euro(const Variant& amount);
/// MONEYTOEURO: a local amount as euro text, rounded to cents.
std::string MoneyToEuro(const Variant& amount);
/// EUROTOMONEY: a euro amount as local currency text.
std::string EuroToMoney(const Variant& amount);
/// MONEYTOEUROVAL: a local amount in euro, rounded to cents.
double MoneyToEuroVal(const Variant& amount);
/// EUROTOMONEYVAL: a euro amount in local units, by variant multiplication (a Currency).
Variant EuroToMoneyVal(const Variant& amount);

}  // namespace bevaro
