#pragma once
// Finding a text in the text records of prepared pages. Matches are counted
// over all pages from the first, so that "next" and "previous" can name the
// match by its number.

#include <QRect>
#include <optional>
#include <string>

namespace bevaro {

struct TbvEMFPage;
class TbvEMFPages;

/// What is searched for and from where (all origins false: from the first page).
struct SearchRequest {
  std::string SearchText;  // UTF-8
  bool MatchCase = false;
  bool PartOfWord = true;
  bool SearchNext = false, SearchPrevious = false, FromCurrentPage = false;
  int CurrentPage = 1;  // 1-based
  int LastHitNo = 0;    // number of the match accepted last time
};

/// An accepted match.
struct SearchHit {
  int Page = 0;         // 0-based
  int RecordIndex = 0;  // 0 for the header record, then one more per record
  int HitNo = 0;        // its number among the matches met
  QRect Rect;           // bounds in pixels of the shown page at the zoom, page-relative
};

/// Whether a record's text holds the searched text under the request's case and
/// word rules. Only the first occurrence is judged.
bool textMatches(std::u16string recordText, const SearchRequest& request);

/// Walks one page's text records; counts matches in hitCount and returns the
/// first accepted one. A damaged page has no matches.
std::optional<SearchHit> searchPage(const TbvEMFPage& page, int pageIndex, double zoom,
                                    const SearchRequest& request, int& hitCount);

/// Searches every page in order and stops at the first accepted match.
std::optional<SearchHit> searchPages(const TbvEMFPages& pages, double zoom, const SearchRequest& request);

}  // namespace bevaro
