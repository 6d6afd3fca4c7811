/*
 * Implements the non-template helpers of record tables: reading JSON objects while noting which
 * keys were asked for, base64 for byte fields, and option words as lists of bit names. Every
 * refusal goes through JsonPlace::fail, so messages carry the path of the bad value.
 */
#include "engine/stored_record.h"

#include <cstring>

#include "engine/report_messages.h"
#include "platform/errors.h"

namespace bevaro {

using nlohmann::json;
using nlohmann::ordered_json;

void JsonPlace::fail(const std::string& what) const { throw Error(msg::badTemplateValue(Path, what)); }

JsonFields::JsonFields(const json& object, JsonPlace place) : m_object(&object), m_place(std::move(place)) {
  if (!object.is_object()) m_place.fail("atteso un oggetto");
}

const json* JsonFields::find(const char* key) const {
  // A key counts as asked even when it is absent or null, so onlyKnownKeys refuses only keys that
  // no row reads.
  m_asked.insert(key);
  auto it = m_object->find(key);
  return it == m_object->end() || it->is_null() ? nullptr : &*it;
}

JsonFields JsonFields::child(const char* key) const {
  // An absent child reads as an empty object, so every row under it keeps its value and
  // onlyKnownKeys finds nothing to refuse.
  static const json empty = json::object();
  const json* v = find(key);
  return {v ? *v : empty, m_place.at(key)};
}

const json& JsonFields::list(const char* key) const {
  static const json empty = json::array();
  const json* v = find(key);
  if (!v) return empty;
  if (!v->is_array()) m_place.at(key).fail("attesa una lista");
  return *v;
}

void JsonFields::onlyKnownKeys() const {
  for (const auto& [key, value] : m_object->items())
    if (!m_asked.count(key)) m_place.at(fromUtf8(key)).fail("chiave sconosciuta");
}

namespace {
const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}  // namespace

ordered_json AsBase64::dump(const std::string& bytes) {
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                 static_cast<unsigned char>(bytes[i + 2]);
    for (int k = 18; k >= 0; k -= 6) out += kBase64[(v >> k) & 63];
  }
  const std::size_t rest = bytes.size() - i;
  // One leftover byte gives two characters and "==", two leftover bytes give three and "="; three
  // bytes give four characters and no padding.
  if (rest) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kBase64[(v >> 18) & 63];
    out += kBase64[(v >> 12) & 63];
    out += rest == 2 ? kBase64[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string AsBase64::decode(std::string_view text, const JsonPlace& at) {
  std::string out;
  unsigned v = 0;
  int bits = 0;
  for (char c : text) {
    // Padding and whitespace are skipped wherever they appear.
    if (c == '=' || c == '\n' || c == '\r' || c == ' ') continue;
    // strchr would match the terminating zero, so a zero character is refused explicitly.
    const char* found = c == '\0' ? nullptr : std::strchr(kBase64, c);
    if (!found) at.fail("Dati base64 non validi");
    v = (v << 6) | static_cast<unsigned>(found - kBase64);
    bits += 6;
    // Each character adds 6 bits, and a byte is output once 8 are available. For four characters
    // with "==", the two real characters give 12 bits: one byte, with the last 4 bits dropped.
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((v >> bits) & 0xFF);
    }
  }
  return out;
}

// Each named bit found is listed and cleared; what remains is appended as one number. For names
// {1:"a", 4:"c"} and bits 7, the result is ["a","c",2].
ordered_json bitNames(std::span<const NamedBit> names, unsigned bits) {
  ordered_json out = ordered_json::array();
  for (const auto& n : names)
    if (bits & n.Bit) {
      out.push_back(n.Name);
      bits &= ~n.Bit;
    }
  if (bits) out.push_back(bits);
  return out;
}

unsigned bitsOfNames(std::span<const NamedBit> names, const json& v, const JsonPlace& at) {
  // Accepts a single integer, or a list mixing names and integers; an unknown name is refused at
  // its list index.
  if (v.is_number_integer()) return AsNumber::load<std::uint32_t>(v, at);
  if (!v.is_array()) at.fail("attesa una lista di opzioni");
  unsigned bits = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const json& item = v[i];
    if (item.is_number_integer()) {
      bits |= AsNumber::load<std::uint32_t>(item, at.at(i));
      continue;
    }
    auto it = std::find_if(names.begin(), names.end(),
                           [&](const NamedBit& n) { return item.is_string() && item.get<std::string>() == n.Name; });
    if (it == names.end()) at.at(i).fail("opzione sconosciuta " + fromUtf8(item.dump()));
    bits |= it->Bit;
  }
  return bits;
}

}  // namespace bevaro
