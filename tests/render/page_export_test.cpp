// Pages written to files: PDF with real text in embedded fonts, SVG, PNG at a
// zoom; an old file survives a failed write.

#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/errors.h"
#include "platform/stream.h"
#include "render/render_support.h"
#include "support/command_output.h"

namespace bevaro {
namespace {

Metafile page() {
  return test::record(794, 1123, [](Canvas& c) {
    c.Font.SetSize(12);
    c.Brush.Style = bsClear;
    c.TextOut(100, 100, "Totale generale");
    c.Font.Style = fsBold;
    c.TextOut(100, 130, "Bevaro");
    c.Rectangle(90, 90, 300, 160);
  });
}

std::string outPath(const std::string& name) {
  return std::string(BEVARO_BINARY_DIR) + "/export_" + name;
}

TEST(PageExport, PdfHoldsTheTextInEmbeddedFontsOnAPageOfThePictureSize) {
  const Metafile m = page();
  const std::string path = outPath("page.pdf");
  exportPages({&m, &m}, path, 1.0);
  const std::string text = test::commandOutput("pdftotext -layout '" + path + "' -");
  EXPECT_NE(text.find("Totale generale"), std::string::npos) << text;
  EXPECT_NE(text.find("Bevaro"), std::string::npos);
  const std::string fonts = test::commandOutput("pdffonts '" + path + "'");
  EXPECT_NE(fonts.find("LiberationSans"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("LiberationSans-Bold"), std::string::npos) << fonts;
  const std::string info = test::commandOutput("pdfinfo '" + path + "'");
  EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
  EXPECT_NE(info.find("596 x 842 pts"), std::string::npos) << info;  // 794 x 1123 pixels
}

TEST(PageExport, SvgAndPngAtAZoom) {
  const Metafile m = page();
  exportPages({&m}, outPath("page.svg"), 1.0);
  const std::string svg = readFile(outPath("page.svg"));
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  exportPages({&m}, outPath("page.png"), 0.5);
  const QImage png(QString::fromStdString(outPath("page.png")));
  EXPECT_EQ(png.size(), QSize(397, 562));
}

TEST(PageExport, UnknownFormatIsRefusedAndLeavesTheOldFile) {
  const Metafile m = page();
  const std::string path = outPath("page.bmp");
  writeFileAtomically(path, "vecchio");
  try {
    exportPages({&m}, path, 1.0);
    FAIL() << "accepted .bmp";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "Formato di uscita non supportato: " + path + " (usare .png, .pdf o .svg).");
  }
  EXPECT_EQ(readFile(path), "vecchio");
}

}  // namespace
}  // namespace bevaro
