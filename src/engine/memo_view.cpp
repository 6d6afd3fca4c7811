#include "engine/memo_view.h"

#include <algorithm>

#include "engine/context.h"
#include "engine/menu_model.h"
#include "platform/errors.h"
#include "platform/stream.h"

namespace bevaro {

namespace {

// The stored style bits differ from the font's own.
enum StoredStyle : std::uint16_t { ssItalic = 1, ssBold = 2, ssUnderline = 4 };

unsigned styleFromStored(std::uint16_t stored) {
  unsigned style = 0;
  if (stored & ssItalic) style |= fsItalic;
  if (stored & ssBold) style |= fsBold;
  if (stored & ssUnderline) style |= fsUnderline;
  return style;
}

std::uint16_t styleToStored(unsigned style) {
  std::uint16_t stored = 0;
  if (style & fsItalic) stored |= ssItalic;
  if (style & fsBold) stored |= ssBold;
  if (style & fsUnderline) stored |= ssUnderline;
  return stored;
}

// Sizes beyond this are no font a page can show; they are kept within it so
// that pixel heights stay in range.
constexpr int kMaxFontSize = 16384;

// Memos of the first template version always wrap their lines.
constexpr int kWrapAlwaysVersion = 21;

// A design surface's option item: toggles its check and the flag bit on the object.
void addFlagItem(MenuModel& menu, TbvView& view, const char* caption, std::uint16_t bit) {
  menu.Add(caption, (view.Flags & bit) != 0, [&view, bit](MenuItem& item) {
    item.Checked = !item.Checked;
    view.Flags = item.Checked ? (view.Flags | bit) : (view.Flags & ~bit);
  });
}

}  // namespace

void TbvCustomMemoView::AddMenuItems(MenuModel& menu) {
  menu.AddSeparator();
  addFlagItem(menu, *this, "Adattato", mfStretched);
}

TbvMemoView::TbvMemoView(TbvReport* report) : TbvCustomMemoView(report) {
  AssignFreeName("Memo");
  Kind = okMemo;
  Font.Name = "Arial";
  Font.SetSize(10);
  Font.Style = 0;
  Font.Color = clBlack;
  LineHeight = 2 - Font.Height;
}

void TbvMemoView::Assign(const TbvView& source) {
  TbvView::Assign(source);
  const auto* memo = dynamic_cast<const TbvMemoView*>(&source);
  if (!memo) throw Error("Assegnazione non valida: " + source.ClassName() + " a " + ClassName());
  Font.Name = memo->Font.Name;
  Font.Height = memo->Font.Height;
  Font.Style = memo->Font.Style;
  Font.Color = memo->Font.Color;
  Alignment = memo->Alignment;
  Highlight = memo->Highlight;
  HighlightExpr = memo->HighlightExpr;
  UseHighlight = memo->UseHighlight;
}

void TbvMemoView::LoadFromStream(Stream& s) {
  TbvView::LoadFromStream(s);
  readStringList(s, engine().ScratchList, engine().TemplateVersion);
  if (engine().ScratchList.Count() == 0)
    throw StreamError("Nome del carattere mancante nel flusso di dati");
  Font.Name = engine().ScratchList[0];
  Font.SetSize(std::clamp(s.ReadI32(), -kMaxFontSize, kMaxFontSize));
  Font.Style = styleFromStored(s.ReadU16());
  Font.Color = s.ReadU32();
  Alignment = s.ReadI32();
  Highlight.FontStyle = styleFromStored(s.ReadU16());
  Highlight.FontColor = s.ReadU32();
  Highlight.FillColor = s.ReadU32();
  UseHighlight = s.ReadI16();
  readStringList(s, engine().ScratchList, engine().TemplateVersion);
  HighlightExpr = engine().ScratchList.Count() > 0 ? engine().ScratchList[0] : std::string();
  if (engine().TemplateVersion == kWrapAlwaysVersion) Flags |= mfWordWrap;
}

void TbvMemoView::SaveToStream(Stream& s) const {
  TbvView::SaveToStream(s);
  engine().ScratchList.Clear();
  engine().ScratchList.Add(Font.Name);
  writeStringList(s, engine().ScratchList);
  s.WriteI32(Font.Size());
  s.WriteU16(styleToStored(Font.Style));
  s.WriteU32(Font.Color);
  s.WriteI32(Alignment);
  s.WriteU16(styleToStored(Highlight.FontStyle));
  s.WriteU32(Highlight.FontColor);
  s.WriteU32(Highlight.FillColor);
  s.WriteI16(UseHighlight);
  engine().ScratchList.Clear();
  engine().ScratchList.Add(HighlightExpr);
  writeStringList(s, engine().ScratchList);
}

void TbvMemoView::LoadFromBlobField(const BlobContent& blob) {
  if (blob.IsNull) WorkMemo.Clear();
  else WorkMemo.SetText(blob.Bytes);
}

void TbvMemoView::AddMenuItems(MenuModel& menu) {
  // The format dialog belongs to a design surface; none exists to open it from.
  menu.Add("Formatta variabile...");
  TbvCustomMemoView::AddMenuItems(menu);
  addFlagItem(menu, *this, "A capo", mfWordWrap);
  addFlagItem(menu, *this, "Largezza automatica", mfAutoWidth);
}

}  // namespace bevaro
