#pragma once
// The picture object and the display options it shares with the OLE object.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/view.h"
#include "graphics/bitmap.h"
#include "graphics/picture.h"

namespace bevaro {

/// Picture option bits of Flags.
enum PictureFlag : std::uint16_t { pfStretched = 1, pfCentered = 2, pfKeepAspect = 4 };

/// The kind of image a blob field holds and the header bytes to skip before it;
/// nullopt when the content is no known image.
struct BlobPictureFormat {
  PictureKind Kind;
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

  bevaro::Picture Picture;
  bevaro::Picture BlobPicture;
  bool BlobLoaded = false;
  Bitmap DrawBitmap;
};

}  // namespace bevaro
