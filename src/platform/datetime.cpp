/*
 * Converts between serial date-times and calendar parts, and supplies the current time. split
 * checks a serial and breaks it into a whole day and a time rounded to milliseconds. decodeDate,
 * decodeTime and dayOfWeek each call split, and the encode functions go the other way through
 * serialFromCivil. now() takes the first of three sources: the process-wide g_fixedClock (changed
 * by setFixedClock and FixedClockGuard), then BEVARO_NOW, then the system clock.
 */
#include "platform/datetime.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "platform/errors.h"
#include "platform/messages.h"

namespace bevaro {

namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;
// Serial days of 1 January 0001 and of 31 December 9999.
constexpr std::int64_t kFirstSerialDay = -693593;
constexpr std::int64_t kLastSerialDay = 2958465;

// Days from 1 March of year 0 in the proleptic Gregorian calendar, shifted so
// that 30 December 1899 is day 0.
std::int64_t serialFromCivil(int y, int m, int d) {
  // January and February count as the last months of the previous year, so a leap day ends the
  // shifted year.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  // Days since 1 March within the shifted year: March (index 0) gives 0, and April (index 1) gives
  // (153 + 2) / 5 = 31.
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 removes the days from 1 March of year 0 to 1 January 1970, so 1 January 1970 comes out
  // as exactly 25569.
  return era * 146097 + doe - 719468 + 25569;  // 25569: serial of 1 January 1970
}

DateParts civilFromSerial(std::int64_t serial) {
  const std::int64_t z = serial - 25569 + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

struct SplitSerial {
  std::int64_t Day;
  std::int64_t Ms;
};

// The date part counts toward zero and the time part is the distance from it,
// so a moment a hair before midnight rounds into the next day.
SplitSerial split(double serial) {
  // NaN, infinities and values out of range throw; there is one day of slack on each side because
  // the whole day is checked again after rounding.
  if (!std::isfinite(serial) || serial < kFirstSerialDay - 1 || serial > kLastSerialDay + 1)
    throw ConvertError(msg::invalidSerial());
  const double day = std::trunc(serial);
  // The magnitude of the fraction is the time even for a negative serial: -2.5 gives day -2 and
  // 43200000 ms (noon).
  SplitSerial s{static_cast<std::int64_t>(day), std::llround(std::fabs(serial - day) * kMsPerDay)};
  // Rounding can reach a full day (0.9999999999 gives 86400000 ms); Day + 1 is the next calendar
  // day for either sign, because the fraction always adds time.
  if (s.Ms >= kMsPerDay) {
    s.Ms -= kMsPerDay;
    s.Day += 1;
  }
  if (s.Day < kFirstSerialDay || s.Day > kLastSerialDay) throw ConvertError(msg::invalidSerial());
  return s;
}

std::optional<double> g_fixedClock;

// "yyyy-mm-dd", optionally followed by " hh:nn:ss" or "Thh:nn:ss".
std::optional<double> parseClockSetting(std::string_view s) {
  // Parses exactly len digits at pos; a field that holds anything else is rejected.
  auto number = [&](std::size_t pos, std::size_t len) -> std::optional<int> {
    int v = 0;
    if (pos + len > s.size()) return std::nullopt;
    auto r = std::from_chars(s.data() + pos, s.data() + pos + len, v);
    if (r.ec != std::errc() || r.ptr != s.data() + pos + len) return std::nullopt;
    return v;
  };
  if (s.size() != 10 && s.size() != 19) return std::nullopt;
  auto y = number(0, 4), mo = number(5, 2), d = number(8, 2);
  if (!y || !mo || !d || s[4] != '-' || s[7] != '-') return std::nullopt;
  auto date = tryEncodeDate(*y, *mo, *d);
  // An invalid date gives nullopt here; a setting with only a date gives that day at midnight.
  if (!date || s.size() == 10) return date;
  auto h = number(11, 2), mi = number(14, 2), se = number(17, 2);
  if ((s[10] != ' ' && s[10] != 'T') || s[13] != ':' || s[16] != ':' || !h || !mi || !se) return std::nullopt;
  auto time = tryEncodeTime(*h, *mi, *se, 0);
  if (!time) return std::nullopt;
  return combineDateTime(*date, *time);
}

}  // namespace

bool isLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int daysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

std::optional<double> tryEncodeDate(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
    return std::nullopt;
  return static_cast<double>(serialFromCivil(year, month, day));
}

double encodeDate(int year, int month, int day) {
  if (auto d = tryEncodeDate(year, month, day)) return *d;
  throw ConvertError(msg::invalidDate(year, month, day));
}

std::optional<double> tryEncodeTime(int hour, int minute, int second, int millisecond) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
      millisecond > 999)
    return std::nullopt;
  // 1000LL widens to 64 bits before the multiplication; 12:00:00 is 43200000 ms, or 0.5 of a day.
  const std::int64_t ms = ((hour * 60 + minute) * 60 + second) * 1000LL + millisecond;
  return static_cast<double>(ms) / kMsPerDay;
}

double encodeTime(int hour, int minute, int second, int millisecond) {
  if (auto t = tryEncodeTime(hour, minute, second, millisecond)) return *t;
  throw ConvertError(msg::invalidTime(hour, minute, second, millisecond));
}

// Before day 0 the fraction is subtracted so that it still adds time: day -2 with 0.5 gives -2.5,
// which is noon on 28 December 1899.
double combineDateTime(double date, double time) { return date >= 0 ? date + time : date - time; }

DateParts decodeDate(double serial) { return civilFromSerial(split(serial).Day); }

TimeParts decodeTime(double serial) {
  std::int64_t ms = split(serial).Ms;
  TimeParts t;
  // After split, Ms is below one day, so Hour stays in the range 0 to 23.
  t.Millisecond = static_cast<int>(ms % 1000);
  ms /= 1000;
  t.Second = static_cast<int>(ms % 60);
  ms /= 60;
  t.Minute = static_cast<int>(ms % 60);
  t.Hour = static_cast<int>(ms / 60);
  return t;
}

int dayOfWeek(double serial) {
  // Serial day 0 was a Saturday.
  const std::int64_t day = split(serial).Day;
  // Adding 6 makes day 0 a Saturday (7); the second modulo keeps negative days in range, so day -1
  // gives 6, a Friday.
  return static_cast<int>(((day + 6) % 7 + 7) % 7) + 1;
}

double now() {
  // A fixed clock wins over BEVARO_NOW; a BEVARO_NOW value that does not parse is ignored and the
  // system clock is read instead.
  if (g_fixedClock) return *g_fixedClock;
  if (const char* setting = std::getenv("BEVARO_NOW"))
    if (auto fixed = parseClockSetting(setting)) return *fixed;
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm local{};
  localtime_r(&ts.tv_sec, &local);
  const double date = encodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  // A leap second shows as the last second of its minute.
  const double time = encodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59),
                                 static_cast<int>(ts.tv_nsec / 1'000'000));
  return combineDateTime(date, time);
}

double currentDate() { return std::trunc(now()); }

double currentTime() {
  const double n = now();
  // fabs, because a negative serial carries its time as a subtracted fraction.
  return std::fabs(n - std::trunc(n));
}

void setFixedClock(std::optional<double> serial) { g_fixedClock = serial; }

// Saves the previous setting, set or not, and the destructor restores it, so nested guards unwind
// in reverse order.
FixedClockGuard::FixedClockGuard(double serial) : m_saved(g_fixedClock) { g_fixedClock = serial; }
FixedClockGuard::~FixedClockGuard() { g_fixedClock = m_saved; }

}  // namespace bevaro
