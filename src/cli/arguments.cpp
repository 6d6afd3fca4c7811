/*
 * Reads a command line against one command's rules into positional names and declared options,
 * then gives checked accessors for the shared options. The constructor walks the arguments once
 * and refuses an unknown, repeated or valueless option, or a name past the rules' count. The
 * accessors parse their option's value only when called, so a malformed value is a UsageError at
 * that call, not at construction.
 */
#include "cli/arguments.h"

#include <algorithm>
#include <charconv>

#include "cli/command.h"
#include "cli/messages.h"

namespace bevaro::cli {

namespace {

// With NamesMayStartWithDash only text longer than "--" counts, so "-5" stays a name; otherwise
// any text of two or more characters starting with '-' does, and a lone "-" is a name.
bool looksLikeOption(const std::string& a, const ArgumentRules& rules) {
  if (rules.NamesMayStartWithDash) return a.size() > 2 && a.rfind("--", 0) == 0;
  return a.size() > 1 && a[0] == '-';
}

// Whole digits only: "1e300", "inf" and numbers past the range are refused before any use.
std::optional<long long> wholeNumber(std::string_view text, long long min, long long max) {
  long long n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // from_chars must consume the whole text, so "", " 5", "+5" and "12abc" are all refused, as is a
  // value outside min..max.
  if (ec != std::errc() || end != text.data() + text.size() || n < min || n > max) return std::nullopt;
  return n;
}

}  // namespace

Arguments::Arguments(const std::vector<std::string>& args, const ArgumentRules& rules) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Only the first "--" ends the options; a second one is kept as a name.
    if (!optionsEnded && a == "--") {
      optionsEnded = true;
      continue;
    }
    if (optionsEnded || !looksLikeOption(a, rules)) {
      // Checked before the push: with MaxNames 1 the second name throws; with 0 the first does,
      // with its own message.
      if (m_names.size() >= rules.MaxNames)
        throw UsageError{rules.MaxNames == 0 ? msg::unexpectedArgument(a) : msg::tooManyFiles(a)};
      m_names.push_back(a);
      continue;
    }
    const auto declared = std::find_if(rules.Options.begin(), rules.Options.end(),
                                   [&](const OptionSpec& o) { return o.Name == a; });
    if (declared == rules.Options.end()) throw UsageError{msg::unknownOption(a)};
    // Has sees only the options stored so far, which is what catches a repeat; it also keeps
    // Value's first match the only one.
    if (Has(a)) throw UsageError{msg::optionGivenTwice(a)};
    if (!declared->TakesValue) {
      m_options.emplace_back(a, std::string());
      continue;
    }
    // The next argument is taken as the value whatever it looks like, so "-o --page" gives -o the
    // value "--page".
    if (i + 1 >= args.size()) throw UsageError{msg::optionNeedsValue(a)};
    m_options.emplace_back(a, args[++i]);
  }
}

bool Arguments::Has(std::string_view option) const {
  return std::any_of(m_options.begin(), m_options.end(), [&](const auto& o) { return o.first == option; });
}

std::optional<std::string> Arguments::Value(std::string_view option) const {
  for (const auto& [name, value] : m_options)
    if (name == option) return value;
  return std::nullopt;
}

const std::string& Arguments::Input() const {
  if (m_names.empty()) throw UsageError{msg::missingInput()};
  return m_names.front();
}

std::string Arguments::Output() const {
  std::optional<std::string> out = Value(kOutputOption.Name);
  if (!out) throw UsageError{msg::missingOutput()};
  return *out;
}

std::optional<int> Arguments::Page() const {
  const std::optional<std::string> text = Value(kPageOption.Name);
  if (!text) return std::nullopt;
  const std::optional<long long> page = wholeNumber(*text, 1, kMaxPageNumber);
  if (!page) throw UsageError{msg::numberOutOfRange(kPageOption.Name, "un numero di pagina", *text, 1, kMaxPageNumber)};
  return static_cast<int>(*page);
}

std::vector<PageRange> Arguments::Pages() const {
  const std::optional<std::string> text = Value(kPagesOption.Name);
  if (!text) return {};
  std::vector<PageRange> ranges;
  const std::string_view all = *text;
  // "<=" reads the item after the last comma too. For "1-3,5": item "1-3" gives 1..3, start moves
  // to 4, item "5" gives 5..5, start becomes 6 and the loop ends. An empty list or a trailing
  // comma yields an empty item, which is refused.
  for (std::size_t start = 0; start <= all.size();) {
    const std::size_t comma = std::min(all.find(',', start), all.size());
    const std::string_view item = all.substr(start, comma - start);
    const std::size_t dash = item.find('-');
    const auto first = wholeNumber(item.substr(0, dash), 1, kMaxPageNumber);
    // "1-2-3" fails here, since "2-3" is not a whole number.
    const auto last = dash == std::string_view::npos ? first : wholeNumber(item.substr(dash + 1), 1, kMaxPageNumber);
    if (!first || !last || *last < *first) throw UsageError{msg::notAPageList(*text, kMaxPageNumber)};
    ranges.push_back({static_cast<int>(*first), static_cast<int>(*last)});
    start = comma + 1;
  }
  return ranges;
}

int Arguments::Copies() const {
  const std::optional<std::string> text = Value(kCopiesOption.Name);
  if (!text) return 1;
  const std::optional<long long> copies = wholeNumber(*text, 1, kMaxCopies);
  if (!copies) throw UsageError{msg::numberOutOfRange(kCopiesOption.Name, "un numero di copie", *text, 1, kMaxCopies)};
  return static_cast<int>(*copies);
}

double Arguments::Zoom() const {
  const std::optional<std::string> text = Value(kZoomOption.Name);
  if (!text) return 1.0;
  double percent = 0;
  const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), percent);
  // Written so that NaN fails too.
  if (ec != std::errc() || end != text->data() + text->size() ||
      !(percent >= kMinZoomPercent && percent <= kMaxZoomPercent))
    throw UsageError{
        msg::numberOutOfRange(kZoomOption.Name, "una percentuale", *text, kMinZoomPercent, kMaxZoomPercent)};
  // "150" gives 1.5; "0.5" is below the minimum and refused above.
  return percent / 100;
}

std::optional<Shard> Arguments::BurstShard() const {
  const std::optional<std::string> text = Value(kShardOption.Name);
  if (!Has(kBurstOption.Name)) {
    if (text) throw UsageError{msg::optionNeedsOther(kShardOption.Name, kBurstOption.Name)};
    return std::nullopt;
  }
  // --burst without --shard gives a default-constructed Shard.
  if (!text) return Shard{};
  const std::optional<Shard> shard = parseShard(*text);
  if (!shard) throw UsageError{msg::notAShard(*text)};
  return shard;
}

}  // namespace bevaro::cli
