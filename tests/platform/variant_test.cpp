// The operators of the expression language over every pair of value kinds,
// and the conversions of a value to a number, a truth value and text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>

#include "platform/convert.h"
#include "platform/datetime.h"
#include "platform/variant.h"

namespace bevaro {

// gtest finds this PrintTo through argument-dependent lookup, so it sits in Variant's namespace
// and not in the anonymous one. It labels each operand by kind, adds (64) for wide integers and
// then the value.
void PrintTo(const Variant& v, std::ostream* os) {
  *os << kindName(v.kind());
  if (v.kind() == VarKind::Integer && v.isWide()) *os << "(64)";
  // Reals and dates print their raw double, so a DateTime row shows 36104.5 rather than the
  // calendar text that toText gives. Empty and Null print only their kind.
  if (v.kind() == VarKind::Real || v.kind() == VarKind::DateTime) *os << " " << v.asReal();
  else if (!v.isEmpty() && !v.isNull()) *os << " " << toText(v);
}

namespace {

const Variant E;
const Variant N = Variant::null();
const Variant I = 7;
const Variant W = Variant::fromInt64(7);
const Variant R = 2.5;
const Variant C = Currency{15000};  // 1,5
const Variant D = Variant::fromDateTime(36104.5);
const Variant T = true;
const Variant F = false;
const Variant S = "3";

// Helpers that build the expected money, wide-integer and date results of the rows from plain
// numbers.
Variant money(double v) { return Currency::fromDouble(v); }
Variant wide(std::int64_t v) { return Variant::fromInt64(v); }
Variant date(double v) { return Variant::fromDateTime(v); }

// kNames is indexed by the enum's value, so it must follow VarOp's declaration order up to Ge.
const char* opName(VarOp op) {
  static const char* kNames[] = {"+", "-", "*", "/", "DIV", "MOD", "^", "AND", "OR", "=", "<>", "<", "<=", ">", ">="};
  return kNames[static_cast<int>(op)];
}

using enum VarOp;

// One row of an operator table. An absent Out means applyOperator must throw OperatorError.
struct OpCase {
  Variant Left;
  VarOp Op;
  Variant Right;
  std::optional<Variant> Out;  // nullopt: the operator fails
};

// Each row is labelled with both operands printed through PrintTo. Rows expected to succeed catch
// any exception, so one bad row is reported and the rest still run.
void checkRows(std::initializer_list<OpCase> rows) {
  for (const auto& c : rows) {
    const std::string row = testing::PrintToString(c.Left) + " " + opName(c.Op) + " " + testing::PrintToString(c.Right);
    if (!c.Out) {
      EXPECT_THROW(applyOperator(c.Op, c.Left, c.Right), OperatorError) << "row " << row;
      continue;
    }
    try {
      EXPECT_EQ(applyOperator(c.Op, c.Left, c.Right), *c.Out) << "row " << row;
    } catch (const std::exception& e) {
      ADD_FAILURE() << "row " << row << " failed: " << e.what();
    }
  }
}

// Names nullopt so that a row reads as a result that fails.
const std::nullopt_t fails = std::nullopt;

// Null absorbs every arithmetic operator, on either side and against any kind. In comparisons Null
// equals Null and is smaller than every other value, Empty included, so comparisons still give
// Booleans.
TEST(VariantOperators, NullIsNullInArithmeticAndLeastInComparisons) {
  checkRows({
      {N, Add, I, N}, {I, Mul, N, N}, {N, Div, I, N}, {N, IntDiv, I, N}, {R, Mod, N, N}, {N, Pow, I, N},
      {S, Add, N, N}, {N, Sub, D, N}, {C, Add, N, N}, {N, Add, N, N},
      {N, Eq, N, T}, {N, Eq, I, F}, {N, Ne, I, T}, {N, Lt, I, T}, {I, Lt, N, F}, {N, Lt, E, T},
      {N, Le, N, T}, {N, Gt, S, F}, {S, Gt, N, T}, {N, Ge, N, T}, {D, Ne, N, T},
  });
}

// AND and OR with Null give a definite result only when the other side decides alone: False or 0
// for AND, True or -1 for OR, and the result keeps that operand's kind. 5, True under AND and the
// string "3" leave Null, while Empty counts as False.
TEST(VariantOperators, NullFollowsThreeValuedLogic) {
  checkRows({
      {N, And, F, F}, {F, And, N, F}, {N, And, T, N}, {N, Or, T, T}, {T, Or, N, T}, {N, Or, F, N},
      {N, And, 0, 0}, {N, Or, -1, -1}, {N, And, 5, N}, {N, And, E, F}, {N, Or, N, N}, {N, And, S, N},
  });
}

TEST(VariantOperators, EmptyIsTheZeroOfTheOtherKind) {
  checkRows({
      {E, Add, E, E}, {E, Mul, E, E}, {E, And, E, E}, {E, Eq, E, T}, {E, Ne, E, F}, {E, Le, E, T},
      {E, Div, E, fails}, {E, IntDiv, E, fails}, {E, Mod, E, fails}, {E, Pow, E, fails},
      {E, Add, I, 7}, {E, Add, W, W}, {E, Sub, R, -2.5}, {E, Mul, C, money(0)}, {E, Add, D, D},
      {E, And, T, F}, {E, Or, T, T}, {E, Add, S, S}, {S, Add, E, S}, {E, Eq, "", T}, {E, Lt, "a", T},
      {E, Eq, 0, T}, {E, Lt, 1, T}, {E, Div, I, 0.0}, {I, Div, E, fails}, {I, IntDiv, E, fails},
      {I, Mod, E, fails}, {E, Pow, 2, fails}, {I, Pow, E, 1.0},
  });
}

// Two strings concatenate under + and compare by character codes, so "B" < "a", "è" > "z", and
// case matters. Otherwise a string is read as a number with the comma separator: "6" - "4" gives
// 2.0 and "7" DIV "2" gives 3. Against a Boolean it may be a truth word like "False". Against
// money or a date the result takes that kind. Text that is no number fails.
TEST(VariantOperators, StringsConcatenateCompareByCodesAndOtherwiseAreNumbers) {
  checkRows({
      {"abc", Add, "def", "abcdef"}, {"abc", Lt, "abd", T}, {"B", Lt, "a", T}, {"a", Eq, "A", F},
      {"abc", Lt, "abcd", T}, {"è", Gt, "z", T}, {"", Eq, "", T},
      {"6", Sub, "4", 2.0}, {"6", Mul, "4", 24.0}, {"7", IntDiv, "2", 3}, {"2,5", Div, "0,5", 5.0},
      {"5", Add, 1, 6.0}, {1, Add, "5", 6.0}, {"2,5", Add, 1, 3.5}, {"a", Add, 1, fails},
      {"1.5", Add, 1, fails}, {"", Add, 1, fails}, {"5", Eq, 5, T}, {"5,0", Eq, 5, T}, {"abc", Eq, 5, fails},
      {"6", And, 3, 2}, {"2,5", And, 3, 2}, {"2", Pow, 2, 4.0}, {"x", Pow, 2, fails},
      {"3", Add, C, money(4.5)}, {"1", Add, D, date(36105.5)},
      {S, Add, T, 2.0}, {S, Eq, T, F}, {"-1", Eq, T, T},
      {"3", And, T, T}, {"0", And, T, F}, {"False", Or, F, F}, {"true", And, T, T}, {"x", And, T, fails},
  });
}

// Two 32-bit integers stay 32-bit until the result leaves int's range; then it becomes a Real, so
// max + 1 is 2147483648.0. DIV truncates toward zero and MOD takes the dividend's sign: -7 DIV 2
// is -3 and -7 MOD 3 is -1. min DIV -1 widens to 64 bits instead. Wide operands overflow into
// Real, except min64 DIV -1, which fails.
TEST(VariantOperators, IntegersComputeIn32BitsAndOverflowToReal) {
  const int max = std::numeric_limits<int>::max(), min = std::numeric_limits<int>::min();
  const std::int64_t max64 = std::numeric_limits<std::int64_t>::max(), min64 = std::numeric_limits<std::int64_t>::min();
  checkRows({
      {7, Add, 2, 9}, {7, Sub, 9, -2}, {6, Mul, 7, 42}, {7, Div, 2, 3.5}, {6, Div, 3, 2.0},
      {7, IntDiv, 2, 3}, {-7, IntDiv, 2, -3}, {7, IntDiv, -2, -3}, {7, Mod, 3, 1}, {-7, Mod, 3, -1},
      {7, Mod, -3, 1}, {7, IntDiv, 0, fails}, {7, Mod, 0, fails}, {7, Div, 0, fails},
      {12, And, 10, 8}, {12, Or, 10, 14}, {-1, And, 6, 6}, {7, Eq, 7, T}, {7, Lt, 8, T}, {7, Ge, 8, F},
      {max, Add, 0, max}, {max, Add, 1, 2147483648.0}, {min, Sub, 1, -2147483649.0},
      {65536, Mul, 65536, 4294967296.0}, {min, IntDiv, -1, wide(2147483648LL)}, {min, Mod, -1, 0},
      {W, Add, 1, wide(8)}, {wide(3000000000LL), Mul, 2, wide(6000000000LL)},
      {wide(max64), Add, 1, 9223372036854775808.0}, {wide(min64), Sub, W, -9223372036854775815.0},
      {wide(min64), IntDiv, -1, fails}, {wide(min64), Mod, -1, wide(0)}, {W, Eq, 7, T}, {W, And, 3, wide(3)},
      {wide(max64), Gt, wide(max64 - 1), T},
  });
}

TEST(VariantOperators, RealsAndRoundingHalvesToEven) {
  checkRows({
      {R, Add, 1, 3.5}, {R, Mul, 2, 5.0}, {R, Sub, R, 0.0}, {R, Div, 0.5, 5.0}, {7, Eq, 7.0, T},
      {7, Lt, 7.5, T}, {R, Gt, 2, T},
      {2.5, IntDiv, 1, 2}, {3.5, IntDiv, 1, 4}, {-2.5, IntDiv, 1, -2}, {7.5, Mod, 2, 0}, {5.5, Mod, 4, 2},
      {2.5, And, 3, 2}, {3.5, Or, 0, 4}, {0.4, IntDiv, 1, 0}, {1, IntDiv, 0.4, fails}, {1, Mod, 0.5, fails},
      {1e308, Mul, 10, fails}, {1, Div, 0.0, fails}, {1e300, Pow, 1e300, fails}, {0.0, Pow, 2, fails},
      {-8, Pow, 1.0 / 3, fails}, {1e10, And, 1, 0}, {1e30, And, 1, fails},
  });
}

// The results are compared within a tolerance, and the kind is Real even for two integers with a
// whole power such as 7 ^ 2.
TEST(VariantOperators, PowerIsComputedThroughLogarithms) {
  EXPECT_NEAR(applyOperator(Pow, 2, 10).asReal(), 1024, 1e-9);
  EXPECT_NEAR(applyOperator(Pow, R, 2).asReal(), 6.25, 1e-12);
  EXPECT_NEAR(applyOperator(Pow, 4, -0.5).asReal(), 0.5, 1e-12);
  EXPECT_EQ(applyOperator(Pow, 7, 2).kind(), VarKind::Real);
}

// Money with a number stays money, while money / money and number / money give a Real. Dividing
// the raw ten-thousandths rounds halves to even: 1/2 is 0, 3/2 is 2, and 5/-2 is -2. DIV, MOD and
// AND round 1.5 and 2.5 to 2 and give integers. Overflow of the 64-bit count fails, and money +
// date gives the date 36106.0.
TEST(VariantOperators, CurrencyArithmetic) {
  const Variant maxMoney = Currency{std::numeric_limits<std::int64_t>::max()};
  checkRows({
      {C, Add, 1, money(2.5)}, {C, Add, 0.25, money(1.75)}, {1, Add, C, money(2.5)}, {C, Sub, C, money(0)},
      {C, Mul, 2, money(3)}, {C, Mul, C, money(2.25)}, {C, Mul, 0.1, money(0.15)}, {C, Div, 2, money(0.75)},
      {3, Div, C, 2.0}, {C, Div, C, 1.0}, {C, Div, 0, fails}, {C, Div, money(0), fails}, {C, Div, 0.0, fails},
      {Currency{1}, Div, 2, Currency{0}}, {Currency{3}, Div, 2, Currency{2}}, {Currency{5}, Div, -2, Currency{-2}},
      {C, IntDiv, 1, 2}, {money(2.5), IntDiv, 1, 2}, {C, Mod, 1, 0}, {C, And, 3, 2},
      {C, Eq, 1.5, T}, {C, Gt, 1, T}, {money(1), Eq, 1, T}, {money(-1), Eq, T, T}, {C, Lt, money(2), T},
      {C, Add, T, money(0.5)}, {maxMoney, Add, maxMoney, fails}, {maxMoney, Mul, 2, fails},
      {C, Mul, 1e300, fails}, {C, Add, D, date(36106.0)},
  });
}

// Adding or subtracting a number (on either side) or another date gives a date, but date minus
// date gives a Real. *, / , DIV, MOD and AND treat the date as its day count. A string met by a
// date is read as a date or a number, so D minus "05/11/1998" is 0.5. A date string against a
// plain number fails.
TEST(VariantOperators, DateTimeArithmetic) {
  checkRows({
      {D, Add, 1, date(36105.5)}, {D, Sub, 1, date(36103.5)}, {1, Add, D, date(36105.5)},
      {D, Add, 0.25, date(36104.75)}, {D, Sub, D, 0.0}, {date(36110.0), Sub, D, 5.5},
      {D, Mul, 2, 72209.0}, {D, Div, 2, 18052.25}, {D, IntDiv, 7, 5157}, {D, Mod, 7, 5},
      {D, And, 1, 0}, {D, Eq, 36104.5, T}, {D, Lt, 36105, T}, {D, Gt, date(36104.0), T},
      {D, Add, D, date(72209.0)}, {1, Sub, D, date(-36103.5)}, {D, Add, T, date(36103.5)},
      {D, Eq, "36104,5", T}, {D, Eq, "05/11/1998 12:00", T}, {"05/11/1998", Lt, D, T},
      {D, Sub, "05/11/1998", 0.5}, {D, Eq, "x", fails}, {1, Eq, "05/11/1998", fails},
  });
}

// True is -1 and False 0 in arithmetic, so True + True is -2 and True < False. Boolean AND/OR
// Boolean stays Boolean, but with a number the operation is bitwise and keeps the number's kind,
// so True AND 5 is 5.
TEST(VariantOperators, BooleansAreMinusOneAndZero) {
  checkRows({
      {T, And, F, F}, {T, Or, F, T}, {T, And, T, T}, {F, Or, F, F}, {T, Add, T, -2}, {T, Add, 1, 0},
      {T, Mul, 5, -5}, {T, Eq, -1, T}, {T, Eq, 1, F}, {F, Eq, 0, T}, {T, And, 5, 5}, {F, Or, 6, 6},
      {T, Div, 2, -0.5}, {T, Lt, F, T}, {T, Eq, T, T}, {T, Add, 2.5, 1.5}, {T, IntDiv, 1, -1},
      {T, Eq, -1.0, T}, {W, And, T, wide(7)},
  });
}

// Every operator over every pair of kinds gives a value or fails with
// OperatorError, and comparisons always give a Boolean.
TEST(VariantOperators, EveryPairOfKindsGivesAValueOrTheOperatorError) {
  const Variant samples[] = {E, N, I, W, R, C, D, T, F, S, "abc", "", 0, 0.0, money(0), -2.5};
  for (const auto& l : samples) {
    for (const auto& r : samples) {
      // Iterating from 0 to Ge requires VarOp's values to be contiguous from 0 with Ge last.
      for (int o = 0; o <= static_cast<int>(Ge); ++o) {
        const auto op = static_cast<VarOp>(o);
        const std::string row = testing::PrintToString(l) + " " + opName(op) + " " + testing::PrintToString(r);
        try {
          const Variant v = applyOperator(op, l, r);
          // op >= Eq selects the six comparisons, since they are declared last.
          if (op >= Eq) {
            EXPECT_EQ(v.kind(), VarKind::Boolean) << "row " << row;
          }
        } catch (const OperatorError&) {
        } catch (const std::exception& e) {
          ADD_FAILURE() << "row " << row << " threw another error: " << e.what();
        }
      }
    }
  }
}

struct RealCase {
  Variant In;
  std::optional<double> Out;
};

TEST(VariantConversions, ToReal) {
  // Booleans give -1 and 0, a string is read with the comma separator, and Null cannot become a
  // Real.
  const RealCase cases[] = {{E, 0}, {I, 7}, {W, 7}, {R, 2.5}, {C, 1.5}, {D, 36104.5}, {T, -1}, {F, 0},
                            {"2,5", 2.5}, {"x", std::nullopt}, {N, std::nullopt}};
  for (const auto& c : cases) {
    const std::string row = testing::PrintToString(c.In);
    if (c.Out) {
      EXPECT_EQ(toReal(c.In), *c.Out) << "row " << row;
    } else {
      EXPECT_THROW(toReal(c.In), ConvertError) << "row " << row;
    }
  }
  // The message is checked only if the call throws; the throw itself is already required by the
  // table above.
  try {
    toReal(N);
  } catch (const ConvertError& e) {
    EXPECT_STREQ(e.what(), "Impossibile convertire un valore di tipo (Null) nel tipo (Real)");
  }
}

struct IntCase {
  Variant In;
  std::optional<std::int64_t> Out;
};

// Halves round to even for reals and money alike: 3.5 → 4, -2.5 → -2, money -1.5 → -2, while money
// 1.4999 stays below the half. D's noon rounds down to the even 36104. Strings read like StrToInt
// ("$10" is 16) or as decimals then rounded ("2,5" → 2). Values beyond int64, NaN and Null fail.
TEST(VariantConversions, ToIntegerRoundsHalvesToEven) {
  const IntCase cases[] = {
      {E, 0}, {I, 7}, {R, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {C, 2}, {money(2.5), 2},
      {money(-1.5), -2}, {money(1.4999), 1}, {D, 36104}, {T, -1}, {"42", 42}, {"2,5", 2}, {"$10", 16},
      {"x", std::nullopt}, {1e30, std::nullopt}, {std::nan(""), std::nullopt}, {N, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::string row = testing::PrintToString(c.In);
    if (c.Out) {
      EXPECT_EQ(toInteger(c.In), *c.Out) << "row " << row;
    } else {
      EXPECT_THROW(toInteger(c.In), ConvertError) << "row " << row;
    }
  }
}

TEST(VariantConversions, ToCurrency) {
  // Four decimals are kept, so 1.23456 rounds to 12346 ten-thousandths.
  EXPECT_EQ(toCurrency(1.23456).Value, 12346);
  EXPECT_EQ(toCurrency(0.03125).Value, 312);  // half a ten-thousandth: to even
  EXPECT_EQ(toCurrency(0.09375).Value, 938);
  EXPECT_EQ(toCurrency(-0.03125).Value, -312);
  // Issue 9: the exact ten-thousandths of large amounts, not a rounded product.
  EXPECT_EQ(toCurrency(12345678901234.56).Value, 123456789012345605);  // the double is ...234,560546875
  // 922337203685477.5 scales to 9223372036854775000, still below the int64 maximum. By contrast,
  // 922337203685478.0 would exceed it and throws.
  EXPECT_EQ(toCurrency(922337203685477.5).Value, 9223372036854775000);
  EXPECT_EQ(toCurrency(-922337203685477.5).Value, -9223372036854775000);
  // A tiny positive amount rounds to zero rather than failing.
  EXPECT_EQ(toCurrency(1e-300).Value, 0);
  EXPECT_THROW(toCurrency(922337203685478.0), ConvertError);
  EXPECT_EQ(toCurrency(3).Value, 30000);
  EXPECT_EQ(toCurrency("1,5").Value, 15000);
  // True converts through -1, giving -10000 ten-thousandths.
  EXPECT_EQ(toCurrency(T).Value, -10000);
  EXPECT_EQ(toCurrency(E).Value, 0);
  EXPECT_THROW(toCurrency(1e300), ConvertError);
  EXPECT_THROW(toCurrency(wide(std::numeric_limits<std::int64_t>::max())), ConvertError);
  EXPECT_THROW(toCurrency(N), ConvertError);
}

TEST(VariantConversions, ToBoolean) {
  struct Case {
    Variant In;
    std::optional<bool> Out;
  };
  // A number is true when it rounds, halves to even, to a nonzero integer, so 0.5 is false but 1.5
  // and -0.6 are true. Strings are read as truth words or integers, so "0,4" fails where the real
  // 0.4 is false.
  const Case cases[] = {
      {E, false}, {0, false}, {I, true}, {-1, true}, {0.4, false}, {0.5, false}, {1.5, true}, {-0.6, true},
      {money(0), false}, {C, true}, {date(0), false}, {D, true}, {T, true}, {F, false},
      {"0", false}, {"False", false}, {"true", true}, {" 7 ", true}, {"x", std::nullopt}, {"0,4", std::nullopt},
      {N, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::string row = testing::PrintToString(c.In);
    if (c.Out) {
      EXPECT_EQ(toBoolean(c.In), *c.Out) << "row " << row;
    } else {
      EXPECT_THROW(toBoolean(c.In), ConvertError) << "row " << row;
    }
  }
}

TEST(VariantConversions, ToText) {
  struct Case {
    Variant In;
    const char* Out;
  };
  // Reals use the comma and an E exponent for large values. Money shows up to four decimals
  // without trailing zeros. Dates show as dd/mm/yyyy with the time only when there is one, and
  // date(1e10) prints as its plain number.
  const Case cases[] = {
      {E, ""}, {N, ""}, {I, "7"}, {W, "7"}, {wide(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
      {1234.5, "1234,5"}, {1.5e20, "1,5E20"}, {C, "1,5"}, {money(12345.6789), "12345,6789"}, {money(-0.5), "-0,5"},
      {money(3), "3"}, {Currency{std::numeric_limits<std::int64_t>::max()}, "922337203685477,5807"},
      {Currency{std::numeric_limits<std::int64_t>::min()}, "-922337203685477,5808"},
      {D, "05/11/1998 12:00:00"}, {date(36104), "05/11/1998"}, {date(1e10), "10000000000"}, {T, "True"}, {F, "False"}, {"abc", "abc"},
  };
  for (const auto& c : cases) EXPECT_EQ(toText(c.In), c.Out) << "row " << testing::PrintToString(c.In);
}

TEST(VariantConversions, ToDateTime) {
  // Strings are read as dates with the clock fixed, and numbers become day counts unchanged.
  FixedClockGuard clock(encodeDate(2026, 12, 15));
  EXPECT_EQ(toDateTime("05/11/1998"), 36104);
  EXPECT_EQ(toDateTime("05/11/1998 12:00"), 36104.5);
  EXPECT_EQ(toDateTime(R), 2.5);
  EXPECT_EQ(toDateTime(I), 7);
  EXPECT_THROW(toDateTime("x"), ConvertError);
  EXPECT_THROW(toDateTime(N), ConvertError);
}

TEST(VariantConversions, KindNames) {
  // W is left out, since it shares the Integer name with I.
  const char* names[] = {"Empty", "Null", "Integer", "Real", "Currency", "DateTime", "Boolean", "String"};
  const Variant values[] = {E, N, I, R, C, D, T, S};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(kindName(values[i].kind()), names[i]);
}

}  // namespace
}  // namespace bevaro
