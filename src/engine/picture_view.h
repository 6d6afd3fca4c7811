#pragma once
// The picture object and the display options it shares with the OLE object.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/view.h"
#include "graphics/bitmap.h"

namespace bevaro {

/// Picture option bits of Flags.
enum PictureFlag : std::uint16_t { pfStretched = 1, pfCentered = 2, pfKeepAspect = 4 };

/// Picture kind codes of the payload.
enum PictureKind : std::uint8_t { pkNone = 0, pkBitmap = 1, pkMetafile = 2, pkIcon = 3, pkJpeg = 4 };

/// An image as the template keeps it: its kind and its own file form (BMP, EMF,
/// ICO or JPEG bytes). A kind with no bytes is an empty image of that kind.
struct PictureData {
  std::uint8_t Kind = pkNone;
  std::string Bytes;
  bool HasGraphic() const { return Kind != pkNone; }
  bool Empty() const { return Kind == pkNone || Bytes.empty(); }
  void Clear() { *this = {}; }
  bool operator==(const PictureData&) const = default;
};

/// The kind of image a blob field holds and the header bytes to skip before it;
/// nullopt when the content is no known image.
struct BlobPictureFormat {
  std::uint8_t Kind;
  std::size_t Skip;
  bool operator==(const BlobPictureFormat&) const = default;
};
std::optional<BlobPictureFormat> detectBlobPicture(std::string_view content);

class TbvCustomPictureView : public TbvView {
 public:
  using TbvView::TbvView;
  void AddMenuItems(MenuModel& menu) override;
};

class TbvPictureView : public TbvCustomPictureView {
 public:
  explicit TbvPictureView(TbvReport* report);
  std::string ClassName() const override { return "TbvPictureView"; }

  void Assign(const TbvView& source) override;
  void Draw(bevaro::Canvas& canvas) override;
  void LoadFromStream(Stream& s) override;
  void SaveToStream(Stream& s) const override;
  /// Takes the image of a blob field. Throws Error "Formato immagine sconosciuto."
  /// when the content is no known image.
  void LoadFromBlobField(const BlobContent& blob) override;

  PictureData Picture;
  PictureData BlobPicture;
  bool BlobLoaded = false;
  Bitmap DrawBitmap;
};

}  // namespace bevaro
