#pragma once
// The fonts text records are drawn with: the face the measuring used (so
// advances and glyphs agree), loaded once per face and size.

#include <QRawFont>

#include "graphics/emf_reader.h"
#include "graphics/font.h"

namespace bevaro {

/// The canvas font a logical font of a metafile stands for.
Font fontOf(const EmfLogFont& f);

/// A glyph font of the face fontconfig picks for f, at f's em height in logical
/// units. Invalid when no face could be loaded.
QRawFont glyphFont(const Font& f);

}  // namespace bevaro
