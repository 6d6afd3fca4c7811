#pragma once
// The exceptions of the system. Messages are UTF-8 text, as every text inside;
// convert them with toUtf8 before they reach a terminal.

#include <stdexcept>
#include <string>

namespace bevaro {

/// A refusal the caller must see, with the user's (Italian) message.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

/// A text that is not a number, date or time.
class ConvertError : public Error {
 public:
  using Error::Error;
};

/// An operator of the expression language could not combine its operands: kinds
/// that do not combine, a String that is not a number, a division by zero.
class OperatorError : public Error {
 public:
  using Error::Error;
};

/// Reading or writing a stream failed: past its end, or the file system refused.
class StreamError : public Error {
 public:
  using Error::Error;
};

}  // namespace bevaro
