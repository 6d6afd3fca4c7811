/*
 * Resolves names for the evaluator when no report is loaded: a name with arguments goes to the
 * built-in functions, and PI, VALUE or VALORE, DATE and TIME give fixed values, DATE and TIME
 * taken once at construction.
 */
#include "expr/standalone_names.h"

#include <numbers>

#include "expr/functions.h"
#include "platform/datetime.h"
#include "platform/text.h"

namespace bevaro {

StandaloneNames::StandaloneNames() : m_date(currentDate()), m_time(currentTime()) {}

void StandaloneNames::Resolve(const std::string& Name, const StringList* Params, Variant& Value) {
  // Value is cleared first, so an unknown name leaves it Empty.
  Value = Variant();
  const std::string U = upperAscii(trim(Name));
  if (Params)
    Value = CallBuiltInFunction(U, *Params, m_context);
  else if (U == "PI")
    Value = Variant(std::numbers::pi);
  else if (U == "VALUE" || U == "VALORE")
    Value = LastValue;
  else if (U == "DATE")
    Value = Variant::fromDateTime(m_date);
  else if (U == "TIME")
    Value = Variant::fromDateTime(m_time);
  // A Boolean result becomes the number 1 or 0.
  if (Value.kind() == VarKind::Boolean) Value = Variant(Value.asBoolean() ? 1 : 0);
}

}  // namespace bevaro
