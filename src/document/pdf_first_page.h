#pragma once
// The first page of a PDF held in memory, opened through poppler; the
// container measures it and the renderer draws it.

#include <memory>
#include <string>

#include <poppler-document.h>
#include <poppler-page.h>

namespace bevaro {

struct PdfFirstPage {
  std::unique_ptr<poppler::document> Document;
  std::unique_ptr<poppler::page> Page;
  double Width = 0, Height = 0;  // points (1/72 inch), as the page stands upright
};

/// Opens the first page. Throws DocumentError when the bytes are not a readable PDF.
PdfFirstPage openFirstPage(const std::string& data);

}  // namespace bevaro
