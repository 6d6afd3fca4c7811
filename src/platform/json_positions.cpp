/*
 * Walks a JSON text once and records, for each value, the line and column where it starts. Each
 * value is keyed by a path built from root: object members add ".key" and array elements add
 * "[i]". PositionScanner checks no grammar and uses the JSON library only to decode string tokens,
 * so on a malformed text it stops where a loop breaks or the text ends.
 */
#include "platform/json_positions.h"

#include <nlohmann/json.hpp>

namespace bevaro {

namespace {

class PositionScanner {
 public:
  PositionScanner(std::string_view text, std::map<std::string, JsonPosition>& out) : m_text(text), m_out(out) {}

  void value(const std::string& path) {
    blanks();
    if (atEnd()) return;
    // The reference into the map stays valid while nested values add entries, because std::map
    // does not move its elements; a string value fills Text through it.
    JsonPosition& at = m_out[path] = {m_line, m_column, {}};
    const char c = m_text[m_pos];
    if (c == '{') {
      advance();
      for (blanks(); !atEnd() && m_text[m_pos] != '}'; blanks()) {
        const std::string key = string();
        blanks();
        // The character after the key is skipped as the colon without being checked.
        advance();  // ':'
        value(path + "." + key);
        blanks();
        if (!atEnd() && m_text[m_pos] == ',') advance();
        else break;
      }
      advance();
    } else if (c == '[') {
      advance();
      std::size_t i = 0;
      for (blanks(); !atEnd() && m_text[m_pos] != ']'; blanks()) {
        value(path + "[" + std::to_string(i++) + "]");
        blanks();
        if (!atEnd() && m_text[m_pos] == ',') advance();
        else break;
      }
      advance();
    } else if (c == '"') {
      at.Text = string();
    } else {
      while (!atEnd() && std::string_view(",]} \t\r\n").find(m_text[m_pos]) == std::string_view::npos) advance();
    }
  }

 private:
  // A string token, its escapes decoded by the JSON library.
  std::string string() {
    const std::size_t start = m_pos;
    advance();
    while (!atEnd() && m_text[m_pos] != '"') {
      // A backslash also skips the character after it, so an escaped quote does not end the token.
      if (m_text[m_pos] == '\\') advance();
      advance();
    }
    advance();
    try {
      return nlohmann::json::parse(m_text.substr(start, m_pos - start)).get<std::string>();
    } catch (const nlohmann::json::exception&) {
      // A token the library cannot decode gives empty Text.
      return {};
    }
  }
  void blanks() {
    while (!atEnd() && std::string_view(" \t\r\n").find(m_text[m_pos]) != std::string_view::npos) advance();
  }
  void advance() {
    if (atEnd()) return;
    // Columns count characters, not bytes: a two-byte "é" moves the column by one.
    if (m_text[m_pos] == '\n') {
      ++m_line;
      m_column = 1;
    } else if ((static_cast<unsigned char>(m_text[m_pos]) & 0xC0) != 0x80) {
      ++m_column;
    }
    ++m_pos;
    // A character's continuation bytes do not count as columns of their own.
    while (!atEnd() && (static_cast<unsigned char>(m_text[m_pos]) & 0xC0) == 0x80) ++m_pos;
  }
  bool atEnd() const { return m_pos >= m_text.size(); }

  std::string_view m_text;
  std::map<std::string, JsonPosition>& m_out;
  std::size_t m_pos = 0;
  int m_line = 1, m_column = 1;
};

}  // namespace

std::map<std::string, JsonPosition> jsonPositions(std::string_view text, const std::string& root) {
  std::map<std::string, JsonPosition> out;
  PositionScanner(text, out).value(root);
  return out;
}

}  // namespace bevaro
