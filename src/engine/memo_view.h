#pragma once
// The text object: literal text with bracketed expressions, its font, alignment
// and highlight, and its payload in the template.

#include <cstdint>
#include <string>

#include "engine/view.h"
#include "graphics/font.h"
#include "platform/variant.h"

namespace bevaro {

/// Memo draw modes, set by band output before each Draw.
enum DrawMode : std::uint8_t { dmDraw = 0, dmMeasure = 1, dmDrawMeasured = 2, dmDrawPart = 3 };

/// Memo option bits of Flags.
enum MemoFlag : std::uint16_t { mfStretched = 1, mfWordWrap = 2, mfAutoWidth = 4 };

class TbvCustomMemoView : public TbvView {
 public:
  using TbvView::TbvView;
  void AddMenuItems(MenuModel& menu) override;
  virtual int GetLineHeight() const { return LineHeight; }
  /// Builds WorkMemo from Memo: expanded while printing, copied in design.
  virtual void ExpandMemo() = 0;
  bool IsStretched() const { return (Flags & mfStretched) != 0; }

  std::uint8_t DrawMode = dmDraw;
  int FirstLine = 0;
  int LineHeight = 0;
  bool HasLineBreaks = false;
  bool TableFooterAggregate = false;
};

/// Attributes applied while a memo's highlight condition holds.
struct Highlight {
  unsigned FontStyle = fsBold;
  Color FontColor = clBlack;
  Color FillColor = clWhite;
  bool operator==(const Highlight&) const = default;
};

class TbvMemoView : public TbvCustomMemoView {
 public:
  explicit TbvMemoView(TbvReport* report);
  std::string ClassName() const override { return "TbvMemoView"; }

  void Assign(const TbvView& source) override;
  void Draw(bevaro::Canvas& canvas) override;
  void LoadFromStream(Stream& s) override;
  void SaveToStream(Stream& s) const override;
  void LoadFromBlobField(const BlobContent& blob) override;
  void AddMenuItems(MenuModel& menu) override;
  void ExpandMemo() override;

  int MeasuredHeight = 0;
  std::int32_t Alignment = 0;
  bevaro::Highlight Highlight;
  std::string HighlightExpr;
  std::int16_t UseHighlight = 0;
  bevaro::Font Font;

 private:
  /// Tells readers of the page where the lines start and what value they show.
  void MarkShownText(bevaro::Canvas& canvas) const;

  bool m_savedUseHighlight = false;
  Variant m_shownValue;  // the value of a memo that is one bracket; Empty otherwise
};

}  // namespace bevaro
