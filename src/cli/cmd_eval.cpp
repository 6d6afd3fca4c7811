// `bevaro eval`: evaluates expressions from the arguments or one per line from
// stdin, and prints each value as a memo would show it. Names resolve through
// an empty report, as in a memo of a report without data: the functions, PI,
// DATE and TIME (the clock, which the environment variable BEVARO_NOW can fix),
// VALUE or Valore (the value shown last) and the special variables.

#include <charconv>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/command.h"
#include "cli/messages.h"
#include "engine/context.h"
#include "engine/report.h"
#include "expr/expr.h"
#include "expr/format_value.h"
#include "platform/datetime.h"
#include "platform/locale.h"
#include "platform/text.h"

namespace bevaro::cli {

namespace {

struct EvalOptions {
  bool Typed = false;
  bool HasFormat = false;
  std::int32_t FormatCode = 0;
  std::string Pattern;                   // UTF-8
  std::vector<std::string> Expressions;  // UTF-8
};

// Decimal, or hexadecimal after "0x", as format codes are usually written.
std::int32_t parseFormatCode(const std::string& text) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const char* first = text.data() + (hex ? 2 : 0);
  const char* last = text.data() + text.size();
  std::int64_t v = 0;
  const auto [end, ec] = std::from_chars(first, last, v, hex ? 16 : 10);
  if (ec != std::errc() || end != last || v < INT32_MIN || v > UINT32_MAX)
    throw UsageError{msg::notAFormatCode(text)};
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

EvalOptions parseOptions(const std::vector<std::string>& args) {
  const OptionSpec typed{"--typed", false}, format{"--format"}, pattern{"--pattern"};
  const Arguments a(args, {{typed, format, pattern}, SIZE_MAX, true});
  EvalOptions o;
  o.Typed = a.Has(typed.Name);
  if (const auto code = a.Value(format.Name)) o.FormatCode = parseFormatCode(*code), o.HasFormat = true;
  if (const auto text = a.Value(pattern.Name)) {
    if (!o.HasFormat) throw UsageError{msg::optionNeedsOther(pattern.Name, format.Name)};
    o.Pattern = fromUtf8(*text);
  }
  for (const std::string& e : a.Names()) o.Expressions.push_back(fromUtf8(e));
  return o;
}

class Evaluator {
 public:
  explicit Evaluator(const EvalOptions& o) : m_options(o) {
    // The text format of a new object.
    if (!o.HasFormat)
      m_formatCode = DisplayFormat{fkText, 0, 2, formatSettings().DecimalSeparator}.pack();
    engine().PrepDate = currentDate();
    engine().PrepTime = currentTime();
  }
  Evaluator(const Evaluator&) = delete;
  Evaluator& operator=(const Evaluator&) = delete;

  /// Prints the result line of one expression; false when it failed.
  bool run(const std::string& expression) {
    // Each line is a preparation of its own: an error stops only that line.
    engine().ErrorFlag = false;
    engine().ErrorText.clear();
    engine().ErrorMessage.clear();
    std::string line;
    bool ok = true;
    try {
      Variant value;
      EvaluateExpression(expression, value);
      engine().LastValue = value;
      line = FormatValue(value, m_formatCode, m_options.Pattern);
      if (m_options.Typed) line = std::string(kindName(value.kind())) + " " + line;
    } catch (const std::exception& e) {
      // Like a preparation, the first message a function reported is the one that counts.
      line = "ERROR: " + (engine().ErrorFlag ? engine().ErrorMessage : std::string(e.what()));
      ok = false;
    }
    std::cout << toUtf8(line) << '\n' << std::flush;
    return ok;
  }

 private:
  const EvalOptions& m_options;
  std::int32_t m_formatCode = m_options.FormatCode;
  TbvReport m_report;  // an empty report, which resolves the names
};

int run(const std::vector<std::string>& args) {
  const EvalOptions o = parseOptions(args);
  Evaluator evaluator(o);
  bool allOk = true;
  if (!o.Expressions.empty()) {
    for (const std::string& e : o.Expressions) allOk = evaluator.run(e) && allOk;
  } else {
    for (std::string line; std::getline(std::cin, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      allOk = evaluator.run(fromUtf8(line)) && allOk;
    }
  }
  return allOk ? ExitOk : ExitFailure;
}

const CommandRegistration registration{
    {"eval", "eval [--typed] [--format CODICE [--pattern TESTO]] [ESPRESSIONE ...]", run}};

}  // namespace

}  // namespace bevaro::cli
