#pragma once
// An enhanced metafile held as its bytes, in the standard form a .emf file has.
// Width and Height are the picture's size in layout pixels; the frame stored in
// the header says the same in hundredths of a millimetre.

#include <string>

#include "graphics/graphic.h"

namespace bevaro {

class Metafile : public Graphic {
 public:
  PictureKind Kind() const override { return pkMetafile; }
  int Width() const override { return m_width; }
  int Height() const override { return m_height; }
  /// Sets the size a recording canvas gives the picture (before it records).
  void SetSize(int width, int height);
  bool Empty() const override { return m_bytes.empty(); }
  /// The whole file: header record to EOF record.
  const std::string& Bytes() const { return m_bytes; }
  /// Takes the bytes of a metafile; throws ImageError when they are not one.
  void SetBytes(std::string bytes);
  void Clear();

  /// Reads one metafile from the stream's position: the header says how long it
  /// is. An exhausted stream gives an empty metafile. Throws ImageError for bytes
  /// that are not a metafile, StreamError for a cut-off one.
  void LoadFromStream(Stream& s) override;
  /// Writes the bytes (nothing for an empty metafile).
  void SaveToStream(Stream& s) const override;
  /// Plays the metafile into a rectangle of a canvas.
  void Draw(Canvas& c, const Rect& r) const override;
  std::unique_ptr<Graphic> Clone() const override { return std::make_unique<Metafile>(*this); }
  void LoadFromFile(const std::string& path);
  /// Writes a .emf file; a failure leaves an existing file as it was.
  void SaveToFile(const std::string& path) const;

  bool operator==(const Metafile& o) const {
    return m_width == o.m_width && m_height == o.m_height && m_bytes == o.m_bytes;
  }

 private:
  int m_width = 0, m_height = 0;
  std::string m_bytes;
};

}  // namespace bevaro
