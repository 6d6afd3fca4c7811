/*
 * Walks a page's metafile records while tracking the selected font and text colour, and turns each
 * text record into a CollectedText. A memo mark gives the texts after it their anchor, and gives
 * its typed value to the first of them when that text matches. A group mark ends the memo. The
 * texts are then stably sorted by y and x, and textLine formats one text as a tab-separated line.
 */
#include "engine/prepare/page_texts.h"

#include <algorithm>
#include <cstdio>

#include "graphics/emf_reader.h"
#include "graphics/font.h"
#include "graphics/metafile.h"
#include "platform/text.h"

namespace bevaro {

namespace {

constexpr int kBoldWeight = 700;

CollectedText collected(const EmfText& t, const EmfObjectTracker& state) {
  CollectedText c;
  c.X = t.Reference.X;
  c.Y = t.Reference.Y;
  c.Text = fromUtf16(t.Text);
  c.TextColor = state.TextColor();
  if (const EmfLogFont* f = state.Font()) {
    c.FontName = fromUtf16(f->FaceName);
    c.FontHeight = f->Height;
    // Heavier weights than bold are bold to a reader too.
    if (f->Weight >= kBoldWeight) c.FontStyle |= fsBold;
    if (f->Italic) c.FontStyle |= fsItalic;
    if (f->Underline) c.FontStyle |= fsUnderline;
  }
  return c;
}

std::string styleLetters(unsigned style) {
  std::string s;
  if (style & fsBold) s += 'B';
  if (style & fsItalic) s += 'I';
  if (style & fsUnderline) s += 'U';
  return s.empty() ? "-" : s;
}

}  // namespace

std::vector<CollectedText> collectPageTexts(const Metafile& page) {
  std::vector<CollectedText> texts;
  if (page.Empty()) return texts;
  EmfObjectTracker state;
  std::optional<MemoMark> memo;  // the memo drawing now; its value goes to its first text only
  for (const EmfRecord& r : readEmfRecords(page.Bytes())) {
    // State is applied first, so each text record sees the font and colour selected before it.
    state.Apply(r);
    if (auto mark = readPageMark(r)) {
      // A band's edge ends the texts of its last memo.
      if (auto* m = std::get_if<MemoMark>(&*mark)) memo = *m;
      else memo.reset();
      continue;
    }
    auto t = emfText(r);
    if (!t) continue;
    CollectedText c = collected(*t, state);
    c.Anchor = memo ? memo->Left : c.X;
    if (memo && memo->Value) {
      // The value is kept only when the drawn text equals the shown text after trimming. It is
      // dropped after the first text either way, so the later lines of a memo get none.
      if (trim(c.Text) == trim(memo->Value->Text)) c.Value = memo->Value;
      memo->Value.reset();
    }
    texts.push_back(std::move(c));
  }
  std::stable_sort(texts.begin(), texts.end(), [](const CollectedText& a, const CollectedText& b) {
    return a.Y != b.Y ? a.Y < b.Y : a.X < b.X;
  });
  return texts;
}

std::string textLine(int pageNumber, const CollectedText& t) {
  char colour[8];
  std::snprintf(colour, sizeof colour, "#%02X%02X%02X", redOf(t.TextColor), greenOf(t.TextColor),
                blueOf(t.TextColor));
  std::string text = t.Text;
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
  return std::to_string(pageNumber) + '\t' + std::to_string(t.X) + '\t' + std::to_string(t.Y) +
         '\t' + t.FontName + '\t' + std::to_string(t.FontHeight) + '\t' +
         styleLetters(t.FontStyle) + '\t' + colour + '\t' + text;
}

}  // namespace bevaro
