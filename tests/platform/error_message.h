#pragma once
// The message of the error a call throws, for tests that check refusals by their text.

#include <string>

namespace bevaro {

template <class ErrorType, class F>
std::string messageOf(F f) {
  try {
    f();
  } catch (const ErrorType& e) {
    return e.what();
  }
  return "(no error)";
}

}  // namespace bevaro
