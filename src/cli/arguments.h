#pragma once
// One reading of the command line for every command: the names it is given
// (files, or expressions for eval), the options it declares, and the common
// options with their checks (-o, --page, --zoom, --data). A wrong command line
// is a UsageError with the same words in every command.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prepare/burst.h"

namespace bevaro::cli {

/// An option a command accepts: a flag, or one that takes the next argument as its value.
struct OptionSpec {
  std::string Name;  // "-o", "--page", "--typed"
  bool TakesValue = true;
};

inline const OptionSpec kOutputOption{"-o"};
inline const OptionSpec kPageOption{"--page"};
inline const OptionSpec kZoomOption{"--zoom"};
inline const OptionSpec kDataOption{"--data"};
inline const OptionSpec kPrinterOption{"--printer"};
inline const OptionSpec kPagesOption{"--pages"};
inline const OptionSpec kCopiesOption{"--copies"};
inline const OptionSpec kCollateOption{"--collate", false};
inline const OptionSpec kTitleOption{"--title"};
inline const OptionSpec kBurstOption{"--burst", false};
inline const OptionSpec kShardOption{"--shard"};

/// Page numbers an option may name: beyond this no prepared report or template reaches.
constexpr int kMaxPageNumber = 1'000'000;
/// Copies a print may ask for: more is a typing slip, not a print run.
constexpr int kMaxCopies = 999;
/// Zoom in percent: 1 % keeps a page visible, 6400 % is the largest common viewers offer.
constexpr int kMinZoomPercent = 1;
constexpr int kMaxZoomPercent = 6400;

/// Pages First to Last (1-based, First <= Last).
struct PageRange {
  int First, Last;
  bool operator==(const PageRange&) const = default;
};

/// What a command accepts.
struct ArgumentRules {
  std::vector<OptionSpec> Options;
  std::size_t MaxNames = 1;  // positional names; one more is "too many files"
  // eval reads "-5" as an expression: then only "--" starts an option.
  bool NamesMayStartWithDash = false;
};

/// A command line read by its command's rules. Every argument stays as the
/// terminal gave it (UTF-8). "--" ends the options: what follows is a name.
class Arguments {
 public:
  /// Throws UsageError for an unknown option, an option without its value or
  /// given twice, and a name beyond the rules' count.
  Arguments(const std::vector<std::string>& args, const ArgumentRules& rules);

  const std::vector<std::string>& Names() const { return m_names; }
  bool Has(std::string_view option) const;
  /// The value of an option; nullopt when it was not given.
  std::optional<std::string> Value(std::string_view option) const;

  /// The one input file; UsageError when none was named.
  const std::string& Input() const;
  /// The value of -o; UsageError when it is missing.
  std::string Output() const;
  /// --page N (1-based), checked against 1 to kMaxPageNumber; nullopt when absent.
  std::optional<int> Page() const;
  /// --pages "1-3,5": ranges and single pages in the order given, each page
  /// from 1 to kMaxPageNumber; empty when absent.
  std::vector<PageRange> Pages() const;
  /// --copies N, from 1 to kMaxCopies; 1 when absent.
  int Copies() const;
  /// With --burst, the share of the records to make: --shard K/N, or all of
  /// them (0/1); nullopt without --burst. UsageError for a malformed shard, or
  /// one given without --burst.
  std::optional<Shard> BurstShard() const;
  /// --zoom PERCENT as a factor (1 = 100 %), checked against its range; 1 when absent.
  double Zoom() const;

 private:
  std::vector<std::string> m_names;
  std::vector<std::pair<std::string, std::string>> m_options;  // name, value ("" for a flag)
};

}  // namespace bevaro::cli
