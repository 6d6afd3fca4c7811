/*
 * Finds searched text in the text-drawing records of prepared pages. searchPages runs one hit
 * counter through every page from the first, so each match gets a running number; accepted then
 * picks, for next or previous, the match whose number is one more or one less than the last, or
 * else the first match on or after the starting page. An accepted hit carries its record's bounds,
 * grown and scaled to the zoom.
 */
#include "preview/page_search.h"

#include <algorithm>

#include "engine/prepare/emf_pages.h"
#include "graphics/emf_format.h"
#include "graphics/emf_reader.h"
#include "platform/text.h"
#include "preview/preview_layout.h"

namespace bevaro {

namespace {

// The characters of a text, each folded to one case when asked (over all of
// Unicode: "łódź" finds "ŁÓDŹ").
std::u32string charsOf(std::string_view text, bool foldCases) {
  std::u32string out;
  out.reserve(text.size());
  // nextChar reads one UTF-8 character at i and moves i past it.
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = nextChar(text, i);
    out += foldCases ? foldCase(c) : c;
  }
  return out;
}

// A word ends at one of these ASCII characters, or at any other character
// that is no letter, mark or digit by its Unicode category.
bool isSeparator(char32_t c) {
  // Below 0x80 only the space and the listed punctuation end a word; a comma or hyphen does not,
  // so "abc" is not a whole word in "abc,d".
  if (c < 0x80) return std::u32string_view(U" !\"'().:;?[]").find(c) != std::u32string_view::npos;
  return !isWordChar(c);
}

bool accepted(const SearchRequest& r, int pageIndex, int hitCount) {
  // With LastHitNo 3, "next" accepts the fourth match counted from the first page, whatever page
  // it is on.
  if (r.SearchNext) return hitCount == r.LastHitNo + 1;
  if (r.SearchPrevious) return hitCount == r.LastHitNo - 1;
  // CurrentPage is 1-based and pageIndex 0-based: CurrentPage 2 accepts matches from index 1 on.
  return !r.FromCurrentPage || pageIndex >= r.CurrentPage - 1;
}

}  // namespace

bool textMatches(std::u16string text, const SearchRequest& request) {
  // Control characters are dropped first, so "ab" and "cd" split by a line break still yield "bc".
  std::erase_if(text, [](char16_t c) { return c < u' '; });
  const std::u32string chars = charsOf(fromUtf16(text), !request.MatchCase);
  const std::u32string wanted = charsOf(request.SearchText, !request.MatchCase);
  const auto p = chars.find(wanted);
  if (wanted.empty() || p == std::u32string::npos) return false;
  // A text that is exactly the searched text passes as a whole word.
  if (request.PartOfWord || chars == wanted) return true;
  const auto end = p + wanted.size();
  // Only the first occurrence is judged: "cat" in "concat cat" sits after 'n', so the text fails
  // although a later whole "cat" exists.
  return (p == 0 || isSeparator(chars[p - 1])) && (end == chars.size() || isSeparator(chars[end]));
}

std::optional<SearchHit> searchPage(const TbvEMFPage& page, int pageIndex, double zoom,
                                    const SearchRequest& request, int& hitCount) {
  if (page.Metafile.Empty()) return std::nullopt;
  std::vector<EmfRecord> records;
  try {
    // A metafile that cannot be read adds nothing to hitCount.
    records = readEmfRecords(page.Metafile.Bytes());
  } catch (const std::exception&) {
    return std::nullopt;
  }
  const PageScale scale = pageScale(page, zoom);
  EmfObjectTracker objects;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const EmfRecord& r = records[i];
    // Every record is applied before the text filter, so the pen width below is the one selected
    // before this text.
    objects.Apply(r);
    if (r.Type != emf::ExtTextOutA && r.Type != emf::ExtTextOutW) continue;
    const std::optional<EmfText> text = emfText(r);
    if (!text || !textMatches(text->Text, request)) continue;
    ++hitCount;
    // A match that is not accepted stays counted, which keeps the numbering running across pages.
    if (!accepted(request, pageIndex, hitCount)) continue;
    const Rect b = emfDrawingBounds(r).value_or(Rect{});
    // Pen width 6 grows the bounds by 7 metafile units on each side before scaling.
    const int grow = objects.PenWidth() / 2 + 4;
    SearchHit hit;
    hit.Page = pageIndex;
    hit.RecordIndex = static_cast<int>(i);
    hit.HitNo = hitCount;
    hit.Rect = QRect(QPoint(roundEven((b.Left - grow) * scale.X), roundEven((b.Top - grow) * scale.Y)),
                     QPoint(roundEven((b.Right + grow) * scale.X), roundEven((b.Bottom + grow) * scale.Y)));
    return hit;
  }
  return std::nullopt;
}

std::optional<SearchHit> searchPages(const TbvEMFPages& pages, double zoom, const SearchRequest& request) {
  int hitCount = 0;
  for (int i = 0; i < pages.Count(); ++i)
    if (auto hit = searchPage(pages.Pages(i), i, zoom, request, hitCount)) return hit;
  return std::nullopt;
}

}  // namespace bevaro
