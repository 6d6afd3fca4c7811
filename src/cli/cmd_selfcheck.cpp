// `bevaro selfcheck`: runs conversions and value operators against the texts
// they must give, so a build on a new machine shows at once whether the base works.

#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/command.h"
#include "platform/convert.h"
#include "platform/datetime.h"
#include "platform/errors.h"
#include "platform/locale.h"
#include "platform/text.h"
#include "platform/variant.h"

namespace bevaro::cli {

namespace {

// One case of the self-check: Run produces a text that is compared byte for byte with Expected,
// and Name labels the case in the failure line.
struct Check {
  std::string Name;
  std::function<std::string()> Run;
  std::string Expected;  // UTF-8
};

// Kind name, then a space and the value's text; the space and text are left out when the text is
// empty, which is how "Null + 1" can expect just "Null".
std::string typed(const Variant& v) {
  std::string out(kindName(v.kind()));
  const std::string text = toText(v);
  return text.empty() ? out : out + " " + text;
}

// Shows the result together with its kind, so a check catches a wrong result type as well as a
// wrong value: 7 / 2 must give "Real 3,5" but 7 DIV 2 "Integer 3".
std::string apply(VarOp op, const Variant& l, const Variant& r) { return typed(applyOperator(op, l, r)); }

// Thursday 5 November 1998, 02:43:35.
double sampleDate() { return encodeDate(1998, 11, 5) + encodeTime(2, 43, 35); }

// The lambdas run only inside runSelfCheck's loop, after the settings and the clock are fixed; a
// case whose call throws Error is compared as "errore: " plus the message, as the "abc" cases
// expect.
std::vector<Check> checks() {
  return {
      {"FloatToStr 1234.5", [] { return FloatToStr(1234.5); }, "1234,5"},
      {"FloatToStr 1.5e20", [] { return FloatToStr(1.5e20); }, "1,5E20"},
      {"FloatToStr 1e-6", [] { return FloatToStr(1e-6); }, "1E-6"},
      {"FloatToStrF fixed 1.005, 2", [] { return FloatToStrF(1.005, FloatFormat::Fixed, 10, 2); }, "1,01"},
      {"FloatToStrF number 1234.5, 2", [] { return FloatToStrF(1234.5, FloatFormat::Number, 10, 2); }, "1.234,50"},
      {"FormatFloat 0.## 1234.5", [] { return FormatFloat("0.##", 1234.5); }, "1234,5"},
      {"FormatFloat 0,.## 1234.5", [] { return FormatFloat("0,.##", 1234.5); }, "1.234,5"},
      {"FormatFloat #,##0.00 -1234.5", [] { return FormatFloat("#,##0.00", -1234.5); }, "-1.234,50"},
      {"FormatFloat 0.00E+00 1234.5", [] { return FormatFloat("0.00E+00", 1234.5); }, "1,23E+03"},
      {"FormatDateTime d mmmm yyyy", [] { return FormatDateTime("d mmmm yyyy", sampleDate()); }, "5 novembre 1998"},
      {"FormatDateTime dddd", [] { return FormatDateTime("dddd", sampleDate()); }, "giovedì"},
      {"FormatDateTime c", [] { return FormatDateTime("c", sampleDate()); }, "05/11/1998 02:43:35"},
      {"FormatDateTime h:nn am/pm", [] { return FormatDateTime("h:nn am/pm", sampleDate()); }, "2:43 am"},
      {"currency form -1234.5", [] { return formatMoney(Currency{-12345000}); }, "€ -1.234,50"},
      {"StrToFloat 1234,5", [] { return FloatToStr(StrToFloat("1234,5")); }, "1234,5"},
      {"StrToFloat abc", [] { return FloatToStr(StrToFloat("abc")); }, "errore: 'abc' non è un valore numerico valido"},
      {"StrToDate 05/11/98", [] { return FormatDateTime("dd/mm/yyyy", StrToDate("05/11/98")); }, "05/11/1998"},
      {"StrToTime 2:43 PM", [] { return FormatDateTime("hh:nn:ss", StrToTime("2:43 PM")); }, "14:43:00"},
      {"7 / 2", [] { return apply(VarOp::Div, 7, 2); }, "Real 3,5"},
      {"7 DIV 2", [] { return apply(VarOp::IntDiv, 7, 2); }, "Integer 3"},
      {"-7 MOD 3", [] { return apply(VarOp::Mod, -7, 3); }, "Integer -1"},
      {"2147483647 + 1", [] { return apply(VarOp::Add, 2147483647, 1); }, "Real 2147483648"},
      {"'5' + 1", [] { return apply(VarOp::Add, "5", 1); }, "Real 6"},
      {"'abc' + 'def'", [] { return apply(VarOp::Add, "abc", "def"); }, "String abcdef"},
      {"'a' + 1", [] { return apply(VarOp::Add, "a", 1); }, "errore: Tipi di dati incompatibili"},
      {"Null + 1", [] { return apply(VarOp::Add, Variant::null(), 1); }, "Null"},
      {"True + True", [] { return apply(VarOp::Add, true, true); }, "Integer -2"},
      {"2.5 DIV 1", [] { return apply(VarOp::IntDiv, 2.5, 1); }, "Integer 2"},
      {"Currency 1,5 * 3", [] { return apply(VarOp::Mul, Currency{15000}, 3); }, "Currency 4,5"},
      {"DateTime + 1", [] { return apply(VarOp::Add, Variant::fromDateTime(sampleDate()), 1); },
       "DateTime 06/11/1998 02:43:35"},
  };
}

int runSelfCheck(const std::vector<std::string>& args) {
  // Built only for the checks it makes on args; the object is not read afterwards.
  const Arguments noneAccepted(args, {{}, 0});
  // The expected texts are those of the Italian settings and of a clock in 2026.
  FormatSettingsGuard settings;
  // The guard is made before the defaults are put in place; the expected texts assume these
  // default settings.
  formatSettings() = FormatSettings{};
  // A fixed clock keeps any result that depends on the current date the same whenever the check
  // runs.
  FixedClockGuard clock(encodeDate(2026, 12, 15));
  int passed = 0, failed = 0;
  // A failing case does not stop the loop, so one run reports every mismatch.
  for (const auto& c : checks()) {
    std::string got;
    // Only Error is turned into text; any other exception leaves the loop and the command.
    try {
      got = c.Run();
    } catch (const Error& e) {
      got = std::string("errore: ") + e.what();
    }
    // Exact comparison: a different separator or a missing space counts as a failure.
    if (got == c.Expected) {
      ++passed;
      continue;
    }
    ++failed;
    std::cout << "ERRATO " << toUtf8(c.Name) << ": atteso \"" << toUtf8(c.Expected) << "\", ottenuto \""
              << toUtf8(got) << "\"\n";
  }
  // The totals are printed even when every case passed.
  std::cout << passed << " riusciti, " << failed << " falliti\n";
  // Any mismatch makes the exit code ExitFailure.
  return failed == 0 ? ExitOk : ExitFailure;
}

const CommandRegistration registration{Command{
    "selfcheck", "selfcheck", runSelfCheck}};

}  // namespace

}  // namespace bevaro::cli
