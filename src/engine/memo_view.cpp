/*
 * Builds, copies, reads, writes and offers menu options for the text object. The constructor gives
 * it a free name and an Arial 10 black font. Assign, LoadFromStream and SaveToStream each handle
 * the base view first and the memo's own fields after it. The file's version decides how a record
 * is read, but saving always writes the current version. The option menu lists the stretch item,
 * then word wrap, then automatic width.
 */
#include "engine/memo_view.h"

#include <algorithm>

#include "engine/context.h"
#include "engine/menu_model.h"
#include "engine/template_records.h"
#include "platform/errors.h"
#include "platform/stream.h"

namespace bevaro {

namespace {

// Memos of the first template version always wrap their lines.
constexpr int kWrapAlwaysVersion = 21;

// A design surface's option item: toggles its check and the flag bit on the object.
void addFlagItem(MenuModel& menu, TbvView& view, const char* caption, std::uint16_t bit) {
  // The click handler holds view by reference, so the menu must not outlive the object. Each click
  // flips the check and the flag bit together, which keeps them in step.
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
  // This equals lineHeightOf's 2 + |Height| whenever Font.Height is negative.
  LineHeight = 2 - Font.Height;
}

void TbvMemoView::Assign(const TbvView& source) {
  TbvView::Assign(source);
  const auto* memo = dynamic_cast<const TbvMemoView*>(&source);
  // The base is assigned before this check, so a source that is not a memo has already changed the
  // base attributes when Error is thrown.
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
  readRecord(memoRecord(), *this, s, engine().TemplateVersion);
  // This runs after the record is read, so it sets the wrap bit whatever flags the version-21
  // record held.
  if (engine().TemplateVersion == kWrapAlwaysVersion) Flags |= mfWordWrap;
}

void TbvMemoView::SaveToStream(Stream& s) const {
  TbvView::SaveToStream(s);
  writeRecord(memoRecord(), *this, s, kCurrentTemplateVersion);
}

void TbvMemoView::LoadFromBlobField(const BlobContent& blob) {
  // A null blob leaves the memo with no working lines rather than one empty line.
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
