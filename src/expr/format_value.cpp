/*
 * Turns a value into display text under a packed format code. unpack splits the code, and
 * formatByKind picks the text, number, date, time or Boolean form. FormatValue reads the
 * process-wide settings, copying them only to force ':' in times, and numberText copies them again
 * for a code's own decimal separator. A value that its form cannot show falls back to its own
 * text, and to empty text if even that fails.
 */
#include "expr/format_value.h"

#include <cmath>
#include <exception>
#include <optional>

#include "platform/convert.h"
#include "platform/text.h"

namespace bevaro {

// 0x0103022C unpacks to kind 1, sub-index 3, 2 decimals and separator ','. Shifting an unsigned
// copy keeps a set bit 31 from spreading; bits 28 to 31 are dropped.
DisplayFormat DisplayFormat::unpack(std::int32_t code) {
  const auto bits = static_cast<std::uint32_t>(code);
  return DisplayFormat{static_cast<int>(bits >> 24 & 0x0F), static_cast<int>(bits >> 16 & 0xFF),
                       static_cast<int>(bits >> 8 & 0xFF), static_cast<char>(bits & 0xFF)};
}

// The separator goes through unsigned char so a byte from 0x80 up fills only bits 0 to 7; pack
// after unpack returns the code with bits 28 to 31 cleared.
std::int32_t DisplayFormat::pack() const {
  const std::uint32_t bits = static_cast<std::uint32_t>(Kind & 0x0F) << 24 |
                             static_cast<std::uint32_t>(SubIndex & 0xFF) << 16 |
                             static_cast<std::uint32_t>(Decimals & 0xFF) << 8 |
                             static_cast<unsigned char>(Separator);
  return static_cast<std::int32_t>(bits);
}

namespace {

// A date-time without a format of its own: the date, the time, or both.
std::string dateTimeText(double serial, const FormatSettings& fs) {
  // A whole serial shows the date only, a serial under one day shows the time only, and 0 shows
  // nothing: 0.5 gives 12:00:00.
  const double day = std::trunc(serial);
  if (day == 0) return serial == 0 ? std::string() : FormatDateTime("hh:nn:ss", serial, fs);
  return FormatDateTime(serial == day ? "dd/mm/yyyy" : "dd/mm/yyyy hh:nn:ss", serial, fs);
}

template <class Number>
std::string numberForm(Number x, const DisplayFormat& f, std::string_view pattern, const FormatSettings& fs) {
  // Rows follow FormatSamples: 0 gives up to two decimals, 1 fixed Decimals, 2 grouped with up to
  // two decimals, 3 grouped with fixed Decimals, and 4 the custom pattern. Other rows show
  // nothing.
  switch (f.SubIndex) {
    case 0:
      return FormatFloat("0.##", x, fs);
    case 1:
      return FloatToStrF(x, FloatFormat::Fixed, 10, f.Decimals, fs);
    case 2:
      return FormatFloat("0,.##", x, fs);
    case 3:
      return FloatToStrF(x, FloatFormat::Number, 10, f.Decimals, fs);
    case kCustomFormat:
      return FormatFloat(pattern, x, fs);
    default:
      return {};
  }
}

}  // namespace

std::string separatorText(char separator) { return cp1252ToUtf8(std::string(1, separator)); }

std::optional<char> separatorByte(std::string_view text) {
  const std::optional<std::string> bytes = utf8ToCp1252(text);
  // A text that does not convert, or converts to more than one byte, gives nullopt; "," gives ','.
  if (!bytes || bytes->size() != 1) return std::nullopt;
  return (*bytes)[0];
}

namespace {

std::string numberText(const Variant& value, const DisplayFormat& f, std::string_view pattern,
                       const FormatSettings& settings) {
  if (value.isString()) return value.asString();
  // A code without a separator (never written by the dialog) keeps the locale's.
  std::optional<FormatSettings> own;
  // A separator beyond ASCII goes in as UTF-8 once the number is written.
  const bool wide = static_cast<unsigned char>(f.Separator) >= 0x80;
  constexpr char kWidePlaceholder = '\x01';
  // A zero separator, or one equal to the locale's, uses the given settings without a copy.
  if (f.Separator != 0 && f.Separator != settings.DecimalSeparator) {
    own = settings;
    own->DecimalSeparator = wide ? kWidePlaceholder : f.Separator;
  }
  const FormatSettings& fs = own ? *own : settings;
  // An amount is written from its exact digits: totals may pass what a double holds.
  std::string text = value.kind() == VarKind::Currency ? numberForm(value.asCurrency(), f, pattern, fs)
                                                       : numberForm(toReal(value), f, pattern, fs);
  if (wide) {
    const std::string separator = separatorText(f.Separator);
    if (const std::size_t at = text.find(kWidePlaceholder); at != std::string::npos)
      text.replace(at, 1, separator);
  }
  return text;
}

std::string patternText(const Variant& value, int subIndex, std::string_view pattern,
                        const std::array<std::string_view, 4>& patterns, const FormatSettings& fs) {
  // If the value does not convert to a date-time, FormatValue's fallback shows its own text.
  if (subIndex == kCustomFormat) return FormatDateTime(pattern, toDateTime(value), fs);
  if (subIndex < 0 || subIndex >= static_cast<int>(patterns.size())) return {};
  return FormatDateTime(patterns[subIndex], toDateTime(value), fs);
}

std::string booleanText(const Variant& value, int subIndex) {
  // Si/No reads the value through its text: a value whose text is 2 gives Si. If StrToInt throws,
  // the value shows its own text.
  if (subIndex == 1) return StrToInt(toText(value)) != 0 ? "Si" : "No";
  if (subIndex != 0 && subIndex != 2) return {};
  // Any value but 0 is true, as it is for "Si/No".
  return std::string(BooleanTexts[subIndex][toInteger(value) != 0 ? 1 : 0]);
}

std::string formatByKind(const Variant& value, const DisplayFormat& f, std::string_view pattern,
                         const FormatSettings& fs) {
  switch (f.Kind) {
    case fkText:
      return value.kind() == VarKind::DateTime ? dateTimeText(value.asReal(), fs) : toText(value);
    case fkNumber:
      return numberText(value, f, pattern, fs);
    case fkDate:
      return patternText(value, f.SubIndex, pattern, DateFormats, fs);
    case fkTime:
      return patternText(value, f.SubIndex, pattern, TimeFormats, fs);
    case fkBoolean:
      return booleanText(value, f.SubIndex);
    default:
      return {};
  }
}

std::string ownText(const Variant& value) {
  try {
    return toText(value);
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

std::string FormatValue(const Variant& Value, std::int32_t FormatCode,
                        std::string_view FormatText) {
  if (Value.isNull() || Value.isEmpty()) return {};
  // Times always show colons; the process-wide settings are only read, and
  // copied when they say otherwise.
  std::optional<FormatSettings> own;
  if (formatSettings().TimeSeparator != ':') {
    own = formatSettings();
    own->TimeSeparator = ':';
  }
  const FormatSettings& fs = own ? *own : formatSettings();
  try {
    return formatByKind(Value, DisplayFormat::unpack(FormatCode), FormatText, fs);
  } catch (const std::exception&) {
    // Any std::exception from the chosen form ends here, and the value shows its own text instead.
    return ownText(Value);
  }
}

}  // namespace bevaro
