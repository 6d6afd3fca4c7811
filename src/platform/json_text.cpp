#include "platform/json_text.h"

#include <algorithm>

#include "platform/errors.h"
#include "platform/messages.h"

namespace bevaro {

namespace {

// The 1-based byte position the parser reports, as people count: line and column.
std::string malformedAt(std::string_view text, std::size_t bytePosition) {
  const std::size_t at = std::min(bytePosition > 0 ? bytePosition - 1 : 0, text.size());
  int line = 1, column = 1;
  for (std::size_t i = 0; i < at; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {  // not a UTF-8 continuation byte
      ++column;
    }
  }
  return msg::malformedJson(line, column);
}

}  // namespace

nlohmann::json parseJsonText(std::string_view text) {
  try {
    return nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& e) {
    throw Error(malformedAt(text, e.byte));
  } catch (const nlohmann::json::exception&) {
    // The parser's only other refusal: a number too large for a double (1e9999).
    throw Error(msg::jsonNumberOutOfRange());
  }
}

}  // namespace bevaro
