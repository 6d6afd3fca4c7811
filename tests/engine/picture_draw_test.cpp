// Picture and OLE objects on a page: where the image lands, what is clipped,
// blobs that are or only claim to be images, and the design placeholders
// (issue 7). Checked on the records of the metafile the object drew into.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/memory_data_set.h"
#include "drawn_records.h"
#include "engine/ole_view.h"
#include "engine/picture_view.h"
#include "engine/report.h"
#include "graphics/emf_format.h"
#include "graphics/jpeg_image.h"
#include "platform/component.h"
#include "platform/stream.h"
#include "template_support.h"

namespace bevaro {
namespace {

using test::drawToMetafile;
using test::recordsOf;
using test::textLines;

/// The destination rectangle of an EMR_STRETCHDIBITS record (right and bottom exclusive).
Rect destinationOf(const EmfRecord& r) {
  const int x = r.I32(24), y = r.I32(28);
  return {x, y, x + r.I32(72), y + r.I32(76)};
}

/// The source size of an EMR_STRETCHDIBITS record: the pixels it carries.
Point sourceSizeOf(const EmfRecord& r) { return {r.I32(40), r.I32(44)}; }

std::string bmpBytes(int width, int height) {
  MemoryStream s;
  Bitmap(width, height, 0xFF336699).SaveToStream(s);
  return s.TakeBytes();
}

/// A form with a report and a dataset Pics whose field Image holds blob
/// bytes; picture objects name it in their first line.
class PictureDraw : public testing::Test {
 protected:
  PictureDraw() {
    auto pics = std::make_unique<MemoryDataSet>();
    pics->SetName("Pics");
    pics->AddColumn("Image", FieldType::ftGraphic);
    this->pics = &form.InsertComponent(std::move(pics));
    report = &form.InsertComponent(std::make_unique<TbvReport>());
    picture = std::make_unique<TbvPictureView>(report);
    picture->Left = 100;
    picture->Top = 100;
    picture->Width = 200;
    picture->Height = 200;
    engine().CurReport = report;
    engine().PreparingReport = report;
    engine().ErrorFlag = false;
  }

  void setImage(int width, int height) {
    MemoryStream s(bmpBytes(width, height));
    auto b = std::make_unique<Bitmap>();
    b->LoadFromStream(s);
    picture->Picture.SetGraphic(std::move(b));
  }

  /// Prints the picture with its first line naming the blob field, which holds bytes.
  Metafile printFromBlob(const std::string& bytes) {
    pics->Close();
    pics->AppendRow({Variant(bytes)});
    pics->Open();
    pics->Last();
    report->HasBlobFields = true;
    picture->Memo.Clear();
    picture->Memo.Add("[Pics.Image]");
    engine().OutputMode = kPrintOutput;
    return drawToMetafile([&](Canvas& c) { picture->Draw(c); });
  }

  EngineContextGuard state;
  Component form;
  MemoryDataSet* pics = nullptr;
  TbvReport* report = nullptr;
  std::unique_ptr<TbvPictureView> picture;
};

struct PlacementCase {
  std::uint16_t Flags;
  Rect Target;  // for a 100 x 50 image in a 200 x 200 object at (100, 100)
};

class PicturePlacement : public PictureDraw, public testing::WithParamInterface<PlacementCase> {};

TEST_P(PicturePlacement, PlacesTheImage) {
  setImage(100, 50);
  picture->Flags = GetParam().Flags;
  Metafile m = drawToMetafile([&](Canvas& c) { picture->Draw(c); });
  auto images = recordsOf(m, emf::StretchDIBits);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(destinationOf(images[0]), GetParam().Target);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, PicturePlacement,
    testing::Values(
        PlacementCase{pfStretched, {100, 100, 301, 301}},                                // the drawing rectangle
        PlacementCase{pfStretched | pfKeepAspect, {100, 100, 301, 200}},                 // kx 2 < ky 4: at the top
        PlacementCase{pfStretched | pfKeepAspect | pfCentered, {100, 150, 301, 250}},    // moved down by 50
        PlacementCase{pfStretched | pfCentered, {100, 100, 301, 301}},                   // centring needs proportions
        PlacementCase{0, {100, 100, 200, 150}},                                          // natural size
        PlacementCase{pfCentered, {150, 175, 250, 225}}));

TEST_F(PictureDraw, StretchedImagesAreSmoothed) {
  setImage(10, 10);
  Metafile m = drawToMetafile([&](Canvas& c) { picture->Draw(c); });
  auto modes = recordsOf(m, emf::SetStretchBltMode);
  ASSERT_FALSE(modes.empty());
  EXPECT_EQ(modes.back().U32(8), 4u);  // HALFTONE
}

TEST_F(PictureDraw, AnImageLargerThanTheObjectIsClippedToIt) {
  setImage(400, 300);
  picture->Flags = pfCentered;
  Metafile m = drawToMetafile([&](Canvas& c) { picture->Draw(c); });
  auto clips = recordsOf(m, emf::IntersectClipRect);
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0].RectAt(8), (Rect{100, 100, 301, 301}));
  auto images = recordsOf(m, emf::StretchDIBits);
  ASSERT_EQ(images.size(), 1u);
  // Centred with halves truncated toward zero: (201 - 400) / 2 = -99, (201 - 300) / 2 = -49.
  EXPECT_EQ(destinationOf(images[0]), (Rect{1, 51, 401, 351}));
}

TEST_F(PictureDraw, AnEmptyPictureShowsItsPlaceholderOnlyInDesign) {
  engine().OutputMode = kDesignOutput;
  EXPECT_EQ(textLines(drawToMetafile([&](Canvas& c) { picture->Draw(c); })), std::vector<std::string>{"[Immagine]"});
  engine().OutputMode = kPrintOutput;
  Metafile m = drawToMetafile([&](Canvas& c) { picture->Draw(c); });
  EXPECT_TRUE(recordsOf(m, emf::ExtTextOutW).empty());
  EXPECT_TRUE(recordsOf(m, emf::StretchDIBits).empty());
}

TEST_F(PictureDraw, BlobImagesLoadWithOrWithoutAnEightByteHeader) {
  Metafile m = printFromBlob(std::string(8, '\x07') + bmpBytes(20, 10));
  auto images = recordsOf(m, emf::StretchDIBits);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(sourceSizeOf(images[0]), (Point{20, 10}));

  MemoryStream jpeg;
  JpegImage::fromBitmap(Bitmap(30, 15, 0xFF808080)).SaveToStream(jpeg);
  m = printFromBlob(jpeg.TakeBytes());
  images = recordsOf(m, emf::StretchDIBits);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(sourceSizeOf(images[0]), (Point{30, 15}));
}

TEST_F(PictureDraw, BlobsThatAreNoImageAreRefusedWithTheSystemsMessage) {
  try {
    printFromBlob("GIF89a not supported here");
    FAIL() << "an unknown format must be refused";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Formato immagine sconosciuto.");
  }
  // A blob that claims to be a bitmap or a JPEG but is not one fails with an error, not a crash.
  for (std::string lie : {std::string("BM") + std::string(60, '\xFF'), std::string("\xFF\xD8\xFF\xE0garbage")}) {
    EXPECT_THROW(printFromBlob(lie), Error);
  }
}

class OleDraw : public testing::Test {
 protected:
  OleDraw() {
    ole = std::make_unique<TbvOLEView>(&report);
    ole->Left = 10;
    ole->Top = 20;
    ole->Width = 300;
    ole->Height = 100;
  }

  void load(int widthPoints, int heightPoints) {
    DocumentContainer source;
    source.CreateObjectFromFile(test::writeTempFile("ole.pdf", test::onePagePdf(widthPoints, heightPoints)));
    CopyOle(ole->OleContainer, source);
  }

  Metafile draw() {
    return drawToMetafile([&](Canvas& c) { ole->Draw(c); });
  }

  EngineContextGuard state;
  TbvReport report;
  std::unique_ptr<TbvOLEView> ole;
};

TEST_F(OleDraw, StretchedFillsTheDrawingRectangleAtTwiceItsResolution) {
  load(72, 288);  // 1 x 4 inches: nothing like the object's shape
  Metafile m = draw();
  auto images = recordsOf(m, emf::StretchDIBits);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(destinationOf(images[0]), (Rect{10, 20, 311, 121}));
  EXPECT_EQ(sourceSizeOf(images[0]), (Point{602, 202}));  // sharp at 200 %
}

TEST_F(OleDraw, ProportionsAndCentringFollowTheDocument) {
  load(72, 72);  // a square inch: 96 x 96 pixels
  ole->Flags = pfStretched | pfKeepAspect | pfCentered;
  Metafile m = draw();
  auto images = recordsOf(m, emf::StretchDIBits);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(destinationOf(images[0]), (Rect{10 + 100, 20, 10 + 100 + 101, 121}));

  ole->Flags = 0;  // natural size, at the corner
  m = draw();
  images = recordsOf(m, emf::StretchDIBits);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(destinationOf(images[0]), (Rect{10, 20, 106, 116}));
}

TEST_F(OleDraw, AnEmptyObjectShowsItsPlaceholderOnlyInDesign) {
  engine().OutputMode = kDesignOutput;
  EXPECT_EQ(textLines(draw()), std::vector<std::string>{"[OLE]"});
  engine().OutputMode = kPrintOutput;
  Metafile m = draw();
  EXPECT_TRUE(recordsOf(m, emf::ExtTextOutW).empty());
}

}  // namespace
}  // namespace bevaro
