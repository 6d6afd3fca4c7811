// Text to number, date and time, number and date patterns, and stored string
// lists, fed with arbitrary bytes: each either works or throws the system's error.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/convert.h"
#include "platform/errors.h"
#include "platform/stream.h"
#include "platform/variant.h"

namespace {

// Runs f and swallows only bevaro::Error. Any other exception or crash reaches the fuzzer and is
// reported as a failure.
template <class F>
void tolerateRefusal(F f) {
  try {
    f();
  } catch (const bevaro::Error&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bevaro;
  const std::string text(reinterpret_cast<const char*>(data), size);
  double number = 1234.5;
  // When the input has at least sizeof(double) bytes, its first bytes become the number, so NaN,
  // infinities and denormals reach the formatters. Shorter inputs keep 1234.5.
  if (size >= sizeof number) std::memcpy(&number, data, sizeof number);

  tolerateRefusal([&] { StrToFloat(text); });
  tolerateRefusal([&] { StrToInt(text); });
  tolerateRefusal([&] { StrToDate(text); });
  tolerateRefusal([&] { StrToTime(text); });
  tolerateRefusal([&] { StrToDateTime(text); });
  tolerateRefusal([&] { toBoolean(Variant(text)); });
  // These calls are not wrapped, so any pattern with any number must format without throwing.
  FormatFloat(text, number);
  FormatFloat(text, -number);
  FormatFloat(text, 0);
  FloatToStr(number);
  // The digit count is size % 20, from 0 to 19.
  FloatToStrF(number, FloatFormat::Number, 10, static_cast<int>(size % 20));
  tolerateRefusal([&] { FormatDateTime(text, 36104.11346); });
  tolerateRefusal([&] { FormatDateTime(text, number); });
  for (int version : {25, 29}) {
    tolerateRefusal([&] {
      MemoryStream s(text);
      readStringLines(s, version);
    });
  }
  // Every operator value from 0 through VarOp::Ge is tried, with the text and the number as
  // operands.
  for (int op = 0; op <= static_cast<int>(VarOp::Ge); ++op)
    tolerateRefusal([&] { applyOperator(static_cast<VarOp>(op), Variant(text), Variant(number)); });
  return 0;
}
