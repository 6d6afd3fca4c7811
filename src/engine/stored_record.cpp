#include "engine/stored_record.h"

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
  m_asked.insert(key);
  auto it = m_object->find(key);
  return it == m_object->end() || it->is_null() ? nullptr : &*it;
}

JsonFields JsonFields::child(const char* key) const {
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
