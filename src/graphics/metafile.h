#pragma once
// An enhanced metafile held as its bytes, in the standard form a .emf file has.
// Width and Height are the picture's size in layout pixels; the frame stored in
// the header says the same in hundredths of a millimetre.

#include <string>

namespace bevaro {

class Stream;

class Metafile {
 public:
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  /// Sets the size a recording canvas gives the picture (before it records).
  void SetSize(int width, int height);
  bool Empty() const { return m_bytes.empty(); }
  /// The whole file: header record to EOF record.
  const std::string& Bytes() const { return m_bytes; }
  /// Takes the bytes of a metafile; throws ImageError when they are not one.
  void SetBytes(std::string bytes);
  void Clear();

  /// Reads one metafile from the stream's position: the header says how long it
  /// is. An exhausted stream gives an empty metafile. Throws ImageError for bytes
  /// that are not a metafile, StreamError for a cut-off one.
  void LoadFromStream(Stream& s);
  /// Writes the bytes (nothing for an empty metafile).
  void SaveToStream(Stream& s) const;
  void LoadFromFile(const std::string& path);
  /// Writes a .emf file; a failure leaves an existing file as it was.
  void SaveToFile(const std::string& path) const;

  bool operator==(const Metafile&) const = default;

 private:
  int m_width = 0, m_height = 0;
  std::string m_bytes;
};

}  // namespace bevaro
