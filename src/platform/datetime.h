#pragma once
// Serial dates: days since 30 December 1899, the fraction being the time of day.
// Before that day the integer part counts backwards while the fraction still
// adds the time (-1.25 is 29 December 1899, 06:00).

#include <optional>

namespace bevaro {

struct DateParts {
  int Year = 0, Month = 0, Day = 0;
  bool operator==(const DateParts&) const = default;
};

struct TimeParts {
  int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
  bool operator==(const TimeParts&) const = default;
};

bool isLeapYear(int year);
int daysInMonth(int year, int month);

/// The serial day of a date, or nullopt for a date that does not exist (years 1 to 9999).
std::optional<double> tryEncodeDate(int year, int month, int day);
/// The serial day of a date; throws ConvertError for a date that does not exist.
double encodeDate(int year, int month, int day);
/// The fraction of a day; nullopt unless hour < 24, minute < 60, second < 60, ms < 1000.
std::optional<double> tryEncodeTime(int hour, int minute, int second, int millisecond);
/// The fraction of a day; throws ConvertError for a time that does not exist.
double encodeTime(int hour, int minute, int second, int millisecond = 0);
/// Combines a serial day with a time fraction the way serial values count.
double combineDateTime(double date, double time);

DateParts decodeDate(double serial);
/// The time of day, to the nearest millisecond.
TimeParts decodeTime(double serial);
/// 1 for Sunday up to 7 for Saturday.
int dayOfWeek(double serial);

/// The current local date and time, unless a fixed clock is set: then that.
/// A fixed clock comes from setFixedClock, or else from the environment
/// variable BEVARO_NOW ("yyyy-mm-dd hh:nn:ss" or with a "T" between).
double now();
/// The date part of now().
double currentDate();
/// The time part of now().
double currentTime();
/// Fixes the clock at a serial date-time; nullopt lets it run again.
void setFixedClock(std::optional<double> serial);

/// Fixes the clock for one scope and puts the previous setting back afterwards.
class FixedClockGuard {
 public:
  explicit FixedClockGuard(double serial);
  ~FixedClockGuard();
  FixedClockGuard(const FixedClockGuard&) = delete;
  FixedClockGuard& operator=(const FixedClockGuard&) = delete;

 private:
  std::optional<double> m_saved;
};

}  // namespace bevaro
