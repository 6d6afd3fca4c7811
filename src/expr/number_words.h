#pragma once
// Amounts in Italian words, as cheques and invoices write them.

#include <array>
#include <string>
#include <string_view>

#include "platform/variant.h"

namespace bevaro {

/// The word tables: units 0-19, tens 0-9, and for each group of three digits
/// above the units (thousands up to millions of billions) the word for a group
/// equal to one and the word that follows a larger group.
struct NumberWordTables {
  std::array<std::string_view, 20> Units;
  std::array<std::string_view, 10> Tens;
  std::array<std::string_view, 6> GroupOne;     // index 1..5 used
  std::array<std::string_view, 6> GroupPlural;  // index 1..5 used
};
extern const NumberWordTables NumberWords;

/// 1234.5 gives "milleduecentotrentaquattro virgola cinque"; the decimals are
/// read as one whole number, leading zeros as "zero".
std::string NumberToWords(Currency value);

}  // namespace bevaro
