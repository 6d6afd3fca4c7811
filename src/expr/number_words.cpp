#include "expr/number_words.h"

#include <cstdint>
#include <string>

namespace bevaro {

const NumberWordTables NumberWords = {
    {"",         "uno",    "due",         "tre",      "quattro",
     "cinque",   "sei",    "sette",       "otto",     "nove",
     "dieci",    "undici", "dodici",      "tredici",  "quattordici",
     "quindici", "sedici", "diciassette", "diciotto", "diciannove"},
    {"", "", "venti", "trenta", "quaranta", "cinquanta", "sessanta", "settanta", "ottanta",
     "novanta"},
    {"", "mille", "unmilione", "unmiliardo", "millemiliardi", "unmilionedimiliardi"},
    // Thousands of billions get a word of their own: "duemilamiliardi", not a
    // second "miliardi" that would name billions.
    {"", "mila", "milioni", "miliardi", "milamiliardi", "milionidimiliardi"},
};

namespace {

// The words of a whole number (no sign, no decimals).
std::string integerWords(std::uint64_t n) {
  if (n == 0) return "zero";
  std::string result;
  for (int k = 0; n > 0; ++k, n /= 1000) {
    const int group = static_cast<int>(n % 1000);
    std::string words;
    if (k > 0 && group == 1) {
      words = NumberWords.GroupOne[k];
    } else {
      const int h = group / 100, t = group / 10 % 10, u = group % 10;
      if (t == 1) {
        words = NumberWords.Units[10 + u];
      } else {
        std::string_view tens = NumberWords.Tens[t];
        // "vent" + "uno", "trent" + "otto": the vowels meet only once.
        if (!tens.empty() && (u == 1 || u == 8)) tens.remove_suffix(1);
        words = std::string(tens) + std::string(NumberWords.Units[u]);
      }
      if (h == 1)
        words = "cento" + words;
      else if (h > 1)
        words = std::string(NumberWords.Units[h]) + "cento" + words;
      if (k > 0 && group != 0) words += NumberWords.GroupPlural[k];
    }
    result = words + result;
  }
  return result;
}

}  // namespace

std::string NumberToWords(Currency value) {
  const bool negative = value.Value < 0;
  // The magnitude as unsigned, so that the most negative amount has one too.
  const std::uint64_t magnitude = negative ? ~static_cast<std::uint64_t>(value.Value) + 1
                                           : static_cast<std::uint64_t>(value.Value);
  std::string words = integerWords(magnitude / Currency::kScale);

  const std::uint64_t fraction = magnitude % Currency::kScale;
  if (fraction != 0) {
    std::string digits = std::to_string(fraction + Currency::kScale).substr(1);  // four digits
    digits.erase(digits.find_last_not_of('0') + 1);
    // Leading zeros are read one by one: 12.05 is "dodici virgola zero cinque".
    std::string decimals;
    std::size_t zeros = 0;
    for (; digits[zeros] == '0'; ++zeros) decimals += "zero ";
    words += " virgola " + decimals + integerWords(std::stoull(digits.substr(zeros)));
  }
  return negative ? "meno " + words : words;
}

}  // namespace bevaro
