#pragma once
// The holder of an embedded document (a PDF): created from a file, kept in a
// self-contained byte form that a stream carries, and asked for its natural size.

#include <cstdint>
#include <string>

#include "platform/errors.h"

namespace bevaro {

class Stream;

/// A document that cannot be embedded or read back.
class DocumentError : public Error {
 public:
  using Error::Error;
};

/// A size in HIMETRIC units (hundredths of a millimetre).
struct HimetricSize {
  int Width = 0, Height = 0;
  bool operator==(const HimetricSize&) const = default;
};

class DocumentContainer {
 public:
  /// Embeds the document of a file. Throws DocumentError when it is missing or not a PDF.
  void CreateObjectFromFile(const std::string& fileName);
  /// Embeds a document held in memory. Throws DocumentError when it is not a PDF.
  void CreateObjectFromData(std::string data) { take(std::move(data)); }
  /// Holds a document.
  bool HasObject() const { return !m_data.empty(); }
  /// Writes the self-contained form: a tag, the document's type, its length and its bytes.
  void SaveToStream(Stream& s) const;
  /// Reads what SaveToStream wrote, replacing the held document. Throws DocumentError
  /// for a damaged form; the held document is then unchanged.
  void LoadFromStream(Stream& s);
  /// Releases the document without saving.
  void DestroyObject();
  /// The size of the first page; (0, 0) without a document.
  HimetricSize NaturalSize() const { return m_size; }
  /// The document's bytes (empty without one).
  const std::string& Data() const { return m_data; }

  bool operator==(const DocumentContainer& o) const { return m_data == o.m_data; }

 private:
  void take(std::string data);

  std::string m_data;
  HimetricSize m_size;
};

}  // namespace bevaro
