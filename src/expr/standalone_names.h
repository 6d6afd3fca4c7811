#pragma once
// The names an expression knows when no report is loaded: the built-in
// functions, PI, DATE and TIME (the clock when the names were set up), and
// VALUE or Valore (the value last shown). Every other name is unknown.

#include <string>

#include "expr/expr.h"
#include "expr/function_context.h"

namespace bevaro {

class StandaloneNames {
 public:
  /// Takes DATE and TIME from the clock now (which BEVARO_NOW can fix).
  StandaloneNames();

  /// Resolves one name for the evaluator; leaves Value Empty for an unknown one.
  void Resolve(const std::string& Name, const StringList* Params, Variant& Value);
  /// Resolve as the evaluator's handler; this object must outlive its use.
  TExprIdentifierEvent Handler() {
    return [this](const std::string& n, const StringList* p, Variant& v) { Resolve(n, p, v); };
  }

  /// Errors the functions reported (the first one is kept).
  NoReportContext& Context() { return m_context; }

  Variant LastValue;  // what VALUE and Valore give

 private:
  NoReportContext m_context;
  double m_date;
  double m_time;
};

}  // namespace bevaro
