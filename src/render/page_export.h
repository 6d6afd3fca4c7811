#pragma once
// Writing played pages to files: PNG and SVG for one page, PDF for any number.
// Files are replaced only when the whole output was made.

#include <QImage>
#include <string>
#include <vector>

namespace bevaro {

class Metafile;

enum class PageFormat { Png, Pdf, Svg };

/// The format a file name asks for by its extension; throws Error for others.
PageFormat pageFormatOf(const std::string& path);

/// A page played on white at a zoom (1 = 96 pixels per inch).
QImage renderPage(const Metafile& page, double zoom);

/// Writes pages to a file in the format its name asks for. PNG and SVG take the
/// first page only. Throws Error or StreamError when the file cannot be written.
void exportPages(const std::vector<const Metafile*>& pages, const std::string& path, double zoom);

}  // namespace bevaro
