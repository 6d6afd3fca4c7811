// Any text as an expression: the evaluator gives a value or its own error,
// and the value always has a display text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "expr/expr.h"
#include "expr/format_value.h"
#include "expr/standalone_names.h"
#include "platform/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bevaro;
  static StandaloneNames names;
  static const bool installed = (SetExpressionHandler(names.Handler()), true);
  (void)installed;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (std::uint8_t mode : {0, 1}) {
    SetTypeErrorMode(mode);
    try {
      Variant v;
      EvaluateExpression(text, v);
      FormatValue(v, 0, "");
    } catch (const Error&) {
      // the system's own error is an answer
    }
  }
  return 0;
}
