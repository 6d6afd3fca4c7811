#pragma once
// Reading JSON text (template sources, data descriptions) with one kind of
// refusal: the system's message with the line and column, never the parser's own.

#include <string_view>

#include <nlohmann/json.hpp>

namespace bevaro {

/// The JSON value of text. Throws Error "testo JSON malformato alla riga L,
/// colonna C" (columns count UTF-8 characters), or "numero fuori dai limiti
/// nel testo JSON" for a number no double holds.
nlohmann::json parseJsonText(std::string_view text);

}  // namespace bevaro
