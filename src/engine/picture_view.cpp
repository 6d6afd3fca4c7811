/*
 * Detects the image format of blob field bytes from their first little-endian words, builds
 * graphics from them, and gives picture objects their menu toggles, stream, assign and blob
 * loading. detectBlobPicture checks bitmap, icon, JPEG and metafile marks at offset 0 and at
 * offset 8, reporting the latter as a header to skip; the first match in that order wins.
 */
#include "engine/picture_view.h"

#include "engine/context.h"
#include "engine/menu_model.h"
#include "engine/report_messages.h"
#include "engine/template_records.h"
#include "platform/errors.h"
#include "graphics/graphic.h"
#include "platform/stream.h"

namespace bevaro {

namespace {

// Reads a little-endian 16-bit word; bytes past the end count as 0, so short content never reads
// out of range.
std::uint16_t wordAt(std::string_view bytes, std::size_t offset) {
  auto byte = [&](std::size_t i) -> std::uint16_t {
    return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0;
  };
  return static_cast<std::uint16_t>(byte(offset) | (byte(offset + 1) << 8));
}

constexpr std::uint16_t kBitmapMark = 0x4D42;  // "BM"
constexpr std::uint16_t kJpegMark = 0xD8FF;    // FF D8
// The placeable Windows metafile signature.
constexpr std::uint16_t kPlaceableLow = 0xCDD7, kPlaceableHigh = 0x9AC6;

bool looksLikeMetafile(std::uint16_t first, std::uint16_t second) {
  // A first word of 0 or 1 already counts as a metafile, so this loose test runs last, after the
  // icon test that also matches 0 then 1.
  return first == 0 || first == 1 || (first == kPlaceableLow && second == kPlaceableHigh);
}

// Reads one graphic of a kind from bytes; no bytes give an empty graphic.
std::unique_ptr<Graphic> graphicFromBytes(int kind, std::string bytes) {
  auto graphic = createGraphic(kind);
  MemoryStream data(std::move(bytes));
  graphic->LoadFromStream(data);
  return graphic;
}

void addFlagItem(MenuModel& menu, TbvView& view, const char* caption, std::uint16_t bit) {
  // The view is captured by reference and must outlive the menu; each click flips the check and
  // sets or clears the bit to match.
  menu.Add(caption, (view.Flags & bit) != 0, [&view, bit](MenuItem& item) {
    item.Checked = !item.Checked;
    view.Flags = item.Checked ? (view.Flags | bit) : (view.Flags & ~bit);
  });
}

}  // namespace

std::optional<BlobPictureFormat> detectBlobPicture(std::string_view content) {
  std::uint16_t w0 = wordAt(content, 0), w1 = wordAt(content, 2);
  std::uint16_t w4 = wordAt(content, 8), w5 = wordAt(content, 10);
  // A mark at byte 8 wins over one at byte 0: "BM" at byte 8 gives Skip 8, "BM" only at byte 0
  // gives Skip 0.
  if (w0 == kBitmapMark || w4 == kBitmapMark) return BlobPictureFormat{pkBitmap, w4 == kBitmapMark ? 8u : 0u};
  bool iconAt0 = w0 == 0 && w1 == 1, iconAt8 = w4 == 0 && w5 == 1;
  if (iconAt0 || iconAt8) return BlobPictureFormat{pkIcon, iconAt8 ? 8u : 0u};
  if (w0 == kJpegMark || w4 == kJpegMark) return BlobPictureFormat{pkJpeg, w4 == kJpegMark ? 8u : 0u};
  if (looksLikeMetafile(w0, w1)) return BlobPictureFormat{pkMetafile, 0};
  if (looksLikeMetafile(w4, w5)) return BlobPictureFormat{pkMetafile, 8};
  return std::nullopt;
}

void TbvCustomPictureView::AddMenuItems(MenuModel& menu) {
  menu.AddSeparator();
  addFlagItem(menu, *this, "Adattato", pfStretched);
  addFlagItem(menu, *this, "Centra immagine", pfCentered);
  addFlagItem(menu, *this, "Mantieni le proporzioni", pfKeepAspect);
}

TbvPictureView::TbvPictureView(TbvReport* report) : TbvCustomPictureView(report) {
  AssignFreeName("Picture");
  Kind = okPicture;
  Flags = pfStretched | pfKeepAspect;
}

void TbvPictureView::Assign(const TbvView& source) {
  TbvView::Assign(source);
  const auto* picture = dynamic_cast<const TbvPictureView*>(&source);
  if (!picture) throw Error("Assegnazione non valida: " + source.ClassName() + " a " + ClassName());
  Picture = picture->Picture;
}

void TbvPictureView::LoadFromStream(Stream& s) {
  TbvView::LoadFromStream(s);
  readRecord(pictureRecord(), *this, s, engine().TemplateVersion);
}

void TbvPictureView::SaveToStream(Stream& s) const {
  TbvView::SaveToStream(s);
  writeRecord(pictureRecord(), *this, s, kCurrentTemplateVersion);
}

void TbvPictureView::LoadFromBlobField(const BlobContent& blob) {
  if (blob.IsNull) {
    BlobPicture.SetGraphic(nullptr);
  } else {
    auto format = detectBlobPicture(blob.Bytes);
    if (!format) throw Error(msg::unknownPictureFormat);
    BlobPicture.SetGraphic(
        graphicFromBytes(format->Kind, blob.Bytes.size() > format->Skip ? blob.Bytes.substr(format->Skip) : ""));
  }
  // Set for a null field too, so Draw uses the emptied BlobPicture rather than the design picture.
  BlobLoaded = true;
}

}  // namespace bevaro
