#pragma once
// The first page of a PDF held in memory, read by the program's PDF library
// (bevaro-pdf.so), which is loaded the first time a job meets an embedded
// document: other jobs never load poppler and what it needs.

#include <cstdint>
#include <string>
#include <vector>

namespace bevaro {

struct PdfPageSize {
  double Width = 0, Height = 0;  // points (1/72 inch), as the page stands upright
};

/// Throws DocumentError when the bytes are not a readable PDF or the library cannot be loaded.
PdfPageSize pdfFirstPageSize(const std::string& data);

/// The first page scaled into width x height pixels on white paper, as opaque
/// 0xAARRGGBB values, top row first. Throws as pdfFirstPageSize does.
std::vector<std::uint32_t> drawPdfFirstPage(const std::string& data, int width, int height);

}  // namespace bevaro
