#pragma once
// The regional settings the conversions read. The defaults are the Italian
// ones; a program may replace the current settings (for one job with
// FormatSettingsGuard, which puts the old ones back however the job ends).

#include <array>
#include <string>

namespace bevaro {

struct FormatSettings {
  char DecimalSeparator = ',';
  char ThousandSeparator = '.';
  char DateSeparator = '/';
  char TimeSeparator = ':';
  std::string ShortDateFormat = "dd/mm/yyyy";
  std::string LongDateFormat = "dddd d mmmm yyyy";
  std::string ShortTimeFormat = "hh:nn";
  std::string LongTimeFormat = "hh:nn:ss";
  // Index 0 is January.
  std::array<std::string, 12> ShortMonthNames{"gen", "feb", "mar", "apr", "mag", "giu",
                                              "lug", "ago", "set", "ott", "nov", "dic"};
  std::array<std::string, 12> LongMonthNames{"gennaio", "febbraio", "marzo",     "aprile",
                                             "maggio",  "giugno",   "luglio",    "agosto",
                                             "settembre", "ottobre", "novembre", "dicembre"};
  // Index 0 is Sunday, as dayOfWeek counts from Sunday. UTF-8 text.
  std::array<std::string, 7> ShortDayNames{"dom", "lun", "mar", "mer", "gio", "ven", "sab"};
  std::array<std::string, 7> LongDayNames{"domenica", "lunedì", "martedì", "mercoledì",
                                          "giovedì", "venerdì", "sabato"};
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
  std::string CurrencyString = "€";  // the euro sign
  int CurrencyFormat = 2;               // symbol, blank, amount
  int NegCurrFormat = 12;               // symbol, blank, minus, amount
  int CurrencyDecimals = 2;

  bool operator==(const FormatSettings&) const = default;
};

/// The process-wide settings every conversion reads unless given others.
FormatSettings& formatSettings();

/// Keeps a copy of the current settings and puts it back when it goes out of scope.
class FormatSettingsGuard {
 public:
  FormatSettingsGuard() : m_saved(formatSettings()) {}
  ~FormatSettingsGuard() { formatSettings() = m_saved; }
  FormatSettingsGuard(const FormatSettingsGuard&) = delete;
  FormatSettingsGuard& operator=(const FormatSettingsGuard&) = delete;

 private:
  FormatSettings m_saved;
};

}  // namespace bevaro
