#include "preview/page_search.h"

#include <algorithm>

#include "engine/prepare/emf_pages.h"
#include "graphics/emf_format.h"
#include "graphics/emf_reader.h"
#include "platform/text.h"
#include "preview/preview_layout.h"

namespace bevaro {

namespace {

void upperAsciiLetters(std::u16string& s) {
  for (char16_t& c : s)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
}

bool isSeparator(char16_t c) { return std::u16string_view(u" !\"'().:;?[]").find(c) != std::u16string_view::npos; }

bool accepted(const SearchRequest& r, int pageIndex, int hitCount) {
  if (r.SearchNext) return hitCount == r.LastHitNo + 1;
  if (r.SearchPrevious) return hitCount == r.LastHitNo - 1;
  return !r.FromCurrentPage || pageIndex >= r.CurrentPage - 1;
}

}  // namespace

bool textMatches(std::u16string text, const SearchRequest& request) {
  std::erase_if(text, [](char16_t c) { return c < u' '; });
  std::u16string wanted = toUtf16(request.SearchText);
  if (!request.MatchCase) {
    upperAsciiLetters(text);
    upperAsciiLetters(wanted);
  }
  const auto p = text.find(wanted);
  if (wanted.empty() || p == std::u16string::npos) return false;
  if (request.PartOfWord || text == wanted) return true;
  const auto end = p + wanted.size();
  return (p == 0 || isSeparator(text[p - 1])) && (end == text.size() || isSeparator(text[end]));
}

std::optional<SearchHit> searchPage(const TbvEMFPage& page, int pageIndex, double zoom,
                                    const SearchRequest& request, int& hitCount) {
  if (page.Metafile.Empty()) return std::nullopt;
  std::vector<EmfRecord> records;
  try {
    records = readEmfRecords(page.Metafile.Bytes());
  } catch (const std::exception&) {
    return std::nullopt;
  }
  const PageScale scale = pageScale(page, zoom);
  EmfObjectTracker objects;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const EmfRecord& r = records[i];
    objects.Apply(r);
    if (r.Type != emf::ExtTextOutA && r.Type != emf::ExtTextOutW) continue;
    const std::optional<EmfText> text = emfText(r);
    if (!text || !textMatches(text->Text, request)) continue;
    ++hitCount;
    if (!accepted(request, pageIndex, hitCount)) continue;
    const Rect b = emfDrawingBounds(r).value_or(Rect{});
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
