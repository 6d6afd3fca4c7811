#pragma once
// The base of every object on a template page: common fields, automatic
// naming, copying, geometry, background and frame, and the common part of its
// template record.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/color.h"
#include "graphics/geometry.h"
#include "platform/string_list.h"

namespace bevaro {

class Canvas;
class Stream;
class TbvBand;
class TbvReport;
struct MenuModel;

/// Object kind codes, stored before every object record.
enum ObjectKind : std::uint8_t {
  okMemo = 0,
  okPicture = 1,
  okBand = 2,
  okSubReport = 3,
  okAddIn = 10,
};

/// Frame line bits of FrameFlags.
enum FrameBit : std::uint16_t { frRight = 1, frBottom = 2, frLeft = 4, frTop = 8, frAll = 15 };

/// The content of a database blob field as the text expansion hands it to an object.
struct BlobContent {
  bool IsNull = false;
  std::string Bytes;
};

/// A clip area made of rectangles (their union).
using ClipArea = std::vector<Rect>;

class TbvView {
 public:
  /// Creates the object for report (which may be null) with a name free in that report.
  explicit TbvView(TbvReport* report);
  TbvView(const TbvView&) = delete;
  TbvView& operator=(const TbvView&) = delete;
  /// A data band object frees the template's data source it names.
  virtual ~TbvView();

  /// "TbvMemoView", ...: the class name stored for add-in objects.
  virtual std::string ClassName() const = 0;

  virtual bool IsDataBand() const { return false; }
  void CalcDrawRect();
  void DrawBackground();
  void DrawFrame();
  /// Copies the common fields; the name only when the source's name is free in this report.
  virtual void Assign(const TbvView& source);
  virtual void Draw(Canvas& canvas) = 0;
  /// Reads the common record (TemplateVersion decides its layout).
  virtual void LoadFromStream(Stream& s);
  /// Writes the common record in the current layout.
  virtual void SaveToStream(Stream& s) const;
  /// Takes the content from a database blob field (nothing for most kinds).
  virtual void LoadFromBlobField(const BlobContent& blob) { (void)blob; }
  /// Adds the kind's option items to a design surface's popup menu.
  virtual void AddMenuItems(MenuModel& menu) { (void)menu; }
  /// The area the object paints, a margin of 10 around it with grow.
  virtual ClipArea ClipRegion(bool grow) const;

  /// Sets Canvas and makes the object the engine's current object.
  void StartDrawing(Canvas& canvas);
  /// Design appearance of an invisible object: a red cross over its rectangle.
  void DrawRedCross();
  /// (Left, Top, Left + Width, Top + Height), its edges kept within the integer range.
  Rect outline() const {
    return {Left, Top, saturated(std::int64_t{Left} + Width), saturated(std::int64_t{Top} + Height)};
  }

  std::string Name;
  TbvReport* Report = nullptr;
  TbvBand* ParentBand = nullptr;
  bevaro::Canvas* Canvas = nullptr;
  Rect DrawRect;
  int GapX = 0, GapY = 0;
  StringList WorkMemo;
  int SavedLeft = 0, SavedTop = 0, SavedHeight = -1, SavedWidth = 0;
  int RestoreTop = 0;
  std::uint8_t ParentBandType = 0;
  std::uint16_t FrameFlags = 0;
  std::uint8_t Kind = okMemo;
  bool Selected = false;
  int Left = 0, Top = 0, Width = 0, Height = 0;
  std::uint16_t Flags = 0;
  int FrameWidth = 1;
  Color FrameColor = clBlack;
  std::uint16_t ReservedWord = 0;
  Color FillColor = clNone;
  std::int32_t Format = 0;
  std::string AuxText;
  StringList Memo;
  bool Visible = true;

 protected:
  /// Gives the object the first free name "<Base>N" (Memo1, Band2, OLE1).
  void AssignFreeName(const std::string& base);
};

/// The first object of report, other than except, named name without regard to case.
TbvView* FindObject(const TbvReport* report, const std::string& name, const TbvView* except);

/// The default display format code: 512 plus the code of the decimal separator.
std::int32_t defaultFormatCode();

}  // namespace bevaro
