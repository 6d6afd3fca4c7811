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

// PDF pages are drawn through cairo, pictures through Qt, by the same walk of
// the records: both must show the same page (issue 12).
TEST(PageExport, PdfShowsWhatThePictureShows) {
  const Metafile m = test::record(200, 160, [](Canvas& c) {
    c.Pen.Style = psClear;
    c.Brush.Color = clRed;
    c.FillRect({10, 10, 60, 40});
    c.Save();
    c.IntersectClipRect({100, 10, 140, 50});
    c.Brush.Color = clLime;
    c.FillRect({80, 0, 200, 80});  // only the clip's part shows
    c.Restore();
    c.Brush.Style = bsCross;
    c.Brush.Color = clBlue;
    c.Rectangle(150, 100, 190, 140);
    c.Pen.Style = psDash;
    c.Pen.Color = clBlue;
    c.MoveTo(10, 60);
    c.LineTo(190, 60);
    Bitmap quarters(4, 4);  // red top left quarter, blue bottom right one, white elsewhere
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x)
        quarters.SetPixel(x, y, x < 2 && y < 2 ? 0xFFFF0000 : x >= 2 && y >= 2 ? 0xFF0000FF : 0xFFFFFFFF);
    c.StretchDraw({10, 90, 50, 130}, quarters);  // ten pixels a picture pixel
  });
  const std::string path = outPath("cairo.pdf");
  exportPages({&m}, path, 1.0);
  test::commandOutput("pdftoppm -r 96 -png -singlefile '" + path + "' '" + outPath("cairo") + "'");
  const QImage pdf = QImage(QString::fromStdString(outPath("cairo.png"))).convertToFormat(QImage::Format_RGB32);
  const QImage picture = renderPage(m, 1.0);
  ASSERT_EQ(pdf.size(), picture.size());
  struct Probe { int X, Y; QRgb Colour; };
  for (const Probe p : {Probe{35, 25, qRgb(255, 0, 0)},      // inside the red box
                        Probe{65, 25, qRgb(255, 255, 255)},  // right of it
                        Probe{120, 30, qRgb(0, 255, 0)},     // the fill inside the clip
                        Probe{90, 30, qRgb(255, 255, 255)},  // the fill left of the clip
                        Probe{150, 30, qRgb(255, 255, 255)},  // and right of it
                        Probe{17, 97, qRgb(255, 0, 0)},      // the picture's top left quarter
                        Probe{43, 123, qRgb(0, 0, 255)}}) {  // its bottom right one: not mirrored
    EXPECT_EQ(pdf.pixel(p.X, p.Y) & 0xFFFFFF, p.Colour & 0xFFFFFF) << "pdf at " << p.X << "," << p.Y;
    EXPECT_EQ(picture.pixel(p.X, p.Y) & 0xFFFFFF, p.Colour & 0xFFFFFF) << "picture at " << p.X << "," << p.Y;
  }
  // Lines, hatches and edges may differ by their smoothing, not by their place.
  int differing = 0;
  for (int y = 0; y < pdf.height(); ++y)
    for (int x = 0; x < pdf.width(); ++x) {
      const QRgb a = pdf.pixel(x, y), b = picture.pixel(x, y);
      if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 300)
        ++differing;
    }
  EXPECT_LT(differing, pdf.width() * pdf.height() / 50);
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
