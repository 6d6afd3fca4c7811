// Metafiles written by another program (Inkscape) play back like that
// program's own rendering of them, within a tolerance.

#include <gtest/gtest.h>

#include <QPainter>

#include "graphics/metafile.h"
#include "render/page_export.h"

namespace bevaro {
namespace {

QImage onWhite(const QImage& image) {
  QImage flat(image.size(), QImage::Format_RGB32);
  flat.fill(Qt::white);
  QPainter p(&flat);
  p.drawImage(0, 0, image);
  return flat;
}

/// The mean difference of the channels after both images are reduced to a
/// quarter, so that antialiasing and one-pixel shifts weigh little while a
/// missing or misplaced shape weighs a lot.
double meanDifference(const QImage& a, const QImage& b) {
  const QSize small(std::max(1, b.width() / 4), std::max(1, b.height() / 4));
  const QImage x = a.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const QImage y = b.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  double sum = 0;
  for (int j = 0; j < small.height(); ++j)
    for (int i = 0; i < small.width(); ++i) {
      const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
    }
  return sum / (3.0 * small.width() * small.height());
}

class ForeignMetafile : public testing::TestWithParam<const char*> {};

TEST_P(ForeignMetafile, LooksLikeTheWritersOwnRendering) {
  const std::string base = std::string(BEVARO_TEST_DATA) + "/render/" + GetParam();
  Metafile m;
  m.LoadFromFile(base + ".emf");
  const QImage theirs = onWhite(QImage(QString::fromStdString(base + ".inkscape.png")));
  ASSERT_FALSE(theirs.isNull());
  const QImage ours = renderPage(m, 1.0);
  EXPECT_NEAR(ours.width(), theirs.width(), 2);
  EXPECT_NEAR(ours.height(), theirs.height(), 2);
  // Far closer than a blank page would be, so every shape is there and in place.
  QImage blank(theirs.size(), QImage::Format_RGB32);
  blank.fill(Qt::white);
  EXPECT_LT(meanDifference(ours, theirs), meanDifference(blank, theirs) / 3);
  EXPECT_LT(meanDifference(ours, theirs), 6.0);
}

INSTANTIATE_TEST_SUITE_P(Inkscape, ForeignMetafile, testing::Values("shapes", "polygon", "text"));

}  // namespace
}  // namespace bevaro
