#pragma once
// One table per stored record of a template: each row names a field once and
// says how it goes to and from the template file and the JSON source, so the
// binary reader and writer and both JSON directions cannot drift apart.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/stream.h"
#include "platform/string_list.h"
#include "platform/text.h"

namespace bevaro {

/// The place of a value in a JSON source ("modello.pages[0].left"), for messages.
struct JsonPlace {
  std::string Path;
  /// Throws Error with the template source message for this place.
  [[noreturn]] void fail(const std::string& what) const;
  JsonPlace at(const std::string& key) const { return {Path + "." + key}; }
  JsonPlace at(std::size_t i) const { return {Path + "[" + std::to_string(i) + "]"}; }
};

/// The keys of one JSON object. It remembers the keys it was asked for, so
/// that a key nobody reads is refused (onlyKnownKeys) instead of leaving a default.
class JsonFields {
 public:
  /// Refuses anything but an object.
  JsonFields(const nlohmann::json& object, JsonPlace place);
  /// The value of key, or null when it is absent or null.
  const nlohmann::json* find(const char* key) const;
  /// The object under key (an empty one when absent).
  JsonFields child(const char* key) const;
  /// The list under key (an empty one when absent).
  const nlohmann::json& list(const char* key) const;
  void onlyKnownKeys() const;
  const JsonPlace& place() const { return m_place; }

 private:
  const nlohmann::json* m_object;
  JsonPlace m_place;
  mutable std::unordered_set<std::string> m_asked;
};

/// One row of a record table. Rows without a key are stored in the file only.
template <class R>
struct StoredField {
  const char* Group;  // the JSON object holding the key ("font"), or null
  const char* Key;
  int FromVersion;  // read from the file from this template version on
  int ToVersion;    // up to this one; written only when it includes the current version
  void (*Read)(R&, Stream&);
  void (*Write)(const R&, Stream&);
  void (*Dump)(const R&, const char* key, nlohmann::ordered_json& object);
  void (*Load)(R&, const char* key, const JsonFields& object);
  // Stored only for the records this holds for (null: every record), judged on
  // the fields before it: a database data source's dataset, say.
  bool (*When)(const R&) = nullptr;
};

constexpr int kEveryVersion = std::numeric_limits<int>::max();

// ---- binary values by their C++ type ----

inline void readStored(Stream& s, std::int32_t& v) { v = s.ReadI32(); }
inline void readStored(Stream& s, std::uint32_t& v) { v = s.ReadU32(); }
inline void readStored(Stream& s, std::int16_t& v) { v = s.ReadI16(); }
inline void readStored(Stream& s, std::uint16_t& v) { v = s.ReadU16(); }
inline void readStored(Stream& s, std::uint8_t& v) { v = s.ReadU8(); }
inline void readStored(Stream& s, bool& v) { v = s.ReadU8() != 0; }
inline void readStored(Stream& s, std::string& v) { v = s.ReadShortString(); }
inline void writeStored(Stream& s, std::int32_t v) { s.WriteI32(v); }
inline void writeStored(Stream& s, std::uint32_t v) { s.WriteU32(v); }
inline void writeStored(Stream& s, std::int16_t v) { s.WriteI16(v); }
inline void writeStored(Stream& s, std::uint16_t v) { s.WriteU16(v); }
inline void writeStored(Stream& s, std::uint8_t v) { s.WriteU8(v); }
inline void writeStored(Stream& s, bool v) { s.WriteU8(v ? 1 : 0); }
inline void writeStored(Stream& s, const std::string& v) { s.WriteShortString(v); }

// ---- JSON codecs: dump(value) and load<T>(json, place) ----

/// A plain integer.
struct AsNumber {
  template <class T>
  static nlohmann::ordered_json dump(T v) { return v; }
  template <class T>
  static T load(const nlohmann::json& v, const JsonPlace& at) {
    if (!v.is_number_integer()) at.fail("atteso un numero intero");
    if (v.is_number_unsigned() ? v.get<unsigned long long>() > static_cast<unsigned long long>(std::numeric_limits<T>::max())
                               : (v.get<long long>() < static_cast<long long>(std::numeric_limits<T>::min()) ||
                                  v.get<long long>() > static_cast<long long>(std::numeric_limits<T>::max())))
      at.fail("numero fuori dai limiti");
    return static_cast<T>(v.get<long long>());
  }
};

/// true or false.
struct AsBoolean {
  static nlohmann::ordered_json dump(bool v) { return v; }
  template <class T>
  static T load(const nlohmann::json& v, const JsonPlace& at) {
    if (!v.is_boolean()) at.fail("atteso true o false");
    return v.get<bool>();
  }
};

/// A 16-bit Boolean: true (-1) or false (0), or any other stored number as it is.
struct AsBoolean16 {
  static nlohmann::ordered_json dump(std::int16_t v) {
    if (v == -1) return true;
    if (v == 0) return false;
    return v;
  }
  template <class T>
  static T load(const nlohmann::json& v, const JsonPlace& at) {
    if (v.is_boolean()) return v.get<bool>() ? -1 : 0;
    return AsNumber::load<T>(v, at);
  }
};

/// A text: UTF-8 in the source.
struct AsText {
  static nlohmann::ordered_json dump(const std::string& v) { return toUtf8(v); }
  template <class T>
  static T load(const nlohmann::json& v, const JsonPlace& at) {
    if (!v.is_string()) at.fail("atteso un testo");
    return fromUtf8(v.get<std::string>());
  }
};

/// Bytes (a picture, a document) as base64 text.
struct AsBase64 {
  static nlohmann::ordered_json dump(const std::string& bytes);
  template <class T>
  static T load(const nlohmann::json& v, const JsonPlace& at) {
    if (!v.is_string()) at.fail("atteso un testo");
    return decode(v.get<std::string>(), at);
  }
  /// Throws the template source message at `at` for text that is not base64.
  static std::string decode(std::string_view text, const JsonPlace& at);
};

/// A code written as its word (the index in Names), or as a number when no word names it.
template <const auto& Names>
struct AsWord {
  template <class T>
  static nlohmann::ordered_json dump(T v) {
    if (v >= 0 && static_cast<std::size_t>(v) < std::size(Names)) return Names[static_cast<std::size_t>(v)];
    return v;
  }
  template <class T>
  static T load(const nlohmann::json& v, const JsonPlace& at) {
    if (v.is_string())
      for (std::size_t i = 0; i < std::size(Names); ++i)
        if (v.get<std::string>() == Names[i]) return static_cast<T>(i);
    if (!v.is_number_integer()) at.fail("valore sconosciuto " + fromUtf8(v.dump()));
    return AsNumber::load<T>(v, at);
  }
};

/// A named bit of an option word.
struct NamedBit {
  unsigned Bit;
  const char* Name;
};

/// An option word as the list of its bits' names; bits without a name as one number.
nlohmann::ordered_json bitNames(std::span<const NamedBit> names, unsigned bits);
/// The option word of a list of names (and numbers), or of one number.
unsigned bitsOfNames(std::span<const NamedBit> names, const nlohmann::json& v, const JsonPlace& at);

template <const auto& Names>
struct AsBits {
  template <class T>
  static nlohmann::ordered_json dump(T v) { return bitNames(Names, v); }
  template <class T>
  static T load(const nlohmann::json& v, const JsonPlace& at) {
    unsigned bits = bitsOfNames(Names, v, at);
    if (bits > std::numeric_limits<T>::max()) at.fail("numero fuori dai limiti");
    return static_cast<T>(bits);
  }
};

// ---- rows ----

template <auto Get, class R>
decltype(auto) member(R& r) {
  if constexpr (std::is_member_object_pointer_v<decltype(Get)>) return (r.*Get);
  else return Get(r);
}

/// A row whose binary form follows the member's type and whose JSON form is Codec's.
/// Get is a member pointer or a function giving a reference to the field.
template <class R, auto Get, class Codec>
constexpr StoredField<R> storedField(const char* group, const char* key, int from = 0, int to = kEveryVersion,
                                     bool (*when)(const R&) = nullptr) {
  using T = std::remove_reference_t<decltype(member<Get>(std::declval<R&>()))>;
  return {group, key, from, to, [](R& r, Stream& s) { readStored(s, member<Get>(r)); },
          // The accessor gives a reference; writing only reads through it.
          [](const R& r, Stream& s) { writeStored(s, member<Get>(const_cast<R&>(r))); },
          [](const R& r, const char* k, nlohmann::ordered_json& o) {
            o[k] = Codec::dump(member<Get>(const_cast<R&>(r)));
          },
          [](R& r, const char* k, const JsonFields& j) {
            if (const nlohmann::json* v = j.find(k)) member<Get>(r) = Codec::template load<T>(*v, j.place().at(k));
          },
          when};
}

/// A row stored in the file only: reserved bytes, read and skipped, written as zeros.
template <class R, class T>
constexpr StoredField<R> reservedField(int from = 0, int to = kEveryVersion) {
  return {nullptr, nullptr, from, to, [](R&, Stream& s) {
            T skipped{};
            readStored(s, skipped);
          },
          [](const R&, Stream& s) { writeStored(s, T{}); }, nullptr, nullptr};
}

template <class R>
bool storedFor(const StoredField<R>& f, const R& r) {
  return !f.When || f.When(r);
}

// ---- walking a table ----

template <class R>
void readRecord(std::span<const StoredField<R>> fields, R& r, Stream& s, int version) {
  for (const auto& f : fields)
    if (version >= f.FromVersion && version <= f.ToVersion && storedFor(f, r)) f.Read(r, s);
}

template <class R>
void writeRecord(std::span<const StoredField<R>> fields, const R& r, Stream& s, int version) {
  for (const auto& f : fields)
    if (version >= f.FromVersion && version <= f.ToVersion && storedFor(f, r)) f.Write(r, s);
}

template <class R>
void dumpRecord(std::span<const StoredField<R>> fields, const R& r, nlohmann::ordered_json& object) {
  for (const auto& f : fields) {
    if (!f.Key || !storedFor(f, r)) continue;
    if (f.Group) f.Dump(r, f.Key, object[f.Group]);
    else f.Dump(r, f.Key, object);
  }
}

/// Loads every keyed row present in object; keys of a group object nobody reads
/// are refused, and so are the keys of rows not stored for this record.
template <class R>
void loadRecord(std::span<const StoredField<R>> fields, R& r, const JsonFields& object) {
  std::vector<std::pair<std::string, JsonFields>> groups;
  for (const auto& f : fields) {
    if (!f.Key || !storedFor(f, r)) continue;
    if (!f.Group) {
      f.Load(r, f.Key, object);
      continue;
    }
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == f.Group; });
    if (it == groups.end()) it = groups.insert(groups.end(), {f.Group, object.child(f.Group)});
    f.Load(r, f.Key, it->second);
  }
  for (const auto& g : groups) g.second.onlyKnownKeys();
}

}  // namespace bevaro
