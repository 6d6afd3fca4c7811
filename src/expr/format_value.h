#pragma once
// The display text of a value under an object's display format: the format
// code packs kind, sub-index, decimals and decimal separator in 32 bits, and
// a custom pattern comes with it. The tables are the ones the format dialog offers.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/variant.h"

namespace bevaro {

enum FormatKind { fkText = 0, fkNumber = 1, fkDate = 2, fkTime = 3, fkBoolean = 4 };

/// The sub-index that takes the custom pattern.
constexpr int kCustomFormat = 4;

/// A format code taken apart. Bits 28 to 31 of a code are not used.
struct DisplayFormat {
  int Kind = fkText;   // bits 24 to 27
  int SubIndex = 0;    // bits 16 to 23: the row of the kind's samples
  int Decimals = 0;    // bits 8 to 15: decimals of the fixed number forms
  char Separator = 0;  // bits 0 to 7: the decimal separator of numbers

  static DisplayFormat unpack(std::int32_t code);
  std::int32_t pack() const;
  bool operator==(const DisplayFormat&) const = default;
};

inline constexpr std::array<std::string_view, 5> FormatKindNames = {"Testo", "Numero", "Data",
                                                                    "Orario", "Logico"};

/// By kind and sub-index; the dialog does not offer the empty entries.
inline constexpr std::array<std::array<std::string_view, 5>, 5> FormatSamples = {{
    {"[Nessuno]", "", "", "", ""},
    {"1234,5", "1234,50", "1.234,5", "1.234,50", "Personalizzato"},
    {"05/11/98", "05/11/1998", "5 nov 1998", "5 novembre 1998", "Personalizzato"},
    {"02:43:35", "2:43:35", "02:43", "2:43", "Personalizzato"},
    {"0/1", "Si/No", "X/_", "", ""},
}};

inline constexpr std::array<std::string_view, 4> DateFormats = {"dd/mm/yy", "dd/mm/yyyy",
                                                                "d mmm yyyy", "d mmmm yyyy"};
inline constexpr std::array<std::string_view, 4> TimeFormats = {"hh:nn:ss", "h:nn:ss", "hh:nn",
                                                                "h:nn"};

/// False text and true text by sub-index of the Boolean kind.
inline constexpr std::array<std::array<std::string_view, 2>, 3> BooleanTexts = {{
    {"0", "1"},
    {"No", "Si"},
    {" ", "X"},
}};

/// A code keeps its decimal separator as one byte of the older single-byte
/// encoding (CP1252), as stored formats hold it. The separator as text:
std::string separatorText(char separator);
/// The byte a code keeps a text as; nullopt for a text that is not one
/// character with such a byte.
std::optional<char> separatorByte(std::string_view text);

/// The display text of Value under FormatCode, with FormatText as the custom
/// pattern. Null and Empty show nothing. Never throws: a value the format
/// cannot show shows its own text. The locale settings are left as they were.
std::string FormatValue(const Variant& Value, std::int32_t FormatCode, std::string_view FormatText);

}  // namespace bevaro
