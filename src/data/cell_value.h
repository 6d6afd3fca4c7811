#pragma once
// Turning what a database hands back (an integer, a real, a text) into the
// Variant of the field's type. Dates are read from ISO text ("2026-03-01",
// "2026-03-01 14:30:00", "14:30"), from a real as a Julian day number and from
// an integer as seconds since 1970, the conventions of SQLite's date functions.
// A text that does not read as the field's type is kept as text, so the
// stored value is shown rather than lost.

#include <cstdint>
#include <optional>
#include <string_view>

#include "data/field_type.h"
#include "platform/variant.h"

namespace bevaro {

/// A database text (UTF-8) as a value of the field type.
Variant cellFromText(std::string_view utf8, FieldType type);
Variant cellFromInteger(std::int64_t value, FieldType type);
Variant cellFromReal(double value, FieldType type);
/// The serial date-time of an ISO date, time or date and time; nullopt otherwise.
std::optional<double> parseIsoDateTime(std::string_view text);

}  // namespace bevaro
