#pragma once
// Marks a prepared page carries beside its drawing, as private metafile
// comments that players skip: what a memo showed (its left edge, and the typed
// value with its display format when the memo shows one number or date), and
// where a group header's texts begin and end. Exports read them to write
// numbers as numbers and to build a document outline; pages without marks
// (older prepared files, other programs' metafiles) still export their texts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/variant.h"

namespace bevaro {

struct EmfRecord;

/// A value a memo shows as its whole text.
struct ShownValue {
  enum Kind : char { Number = 'N', Date = 'D' };
  Kind Type = Number;
  double Value = 0;             // the number, or the serial date-time
  std::int32_t FormatCode = 0;  // the memo's display format
  std::string Pattern;          // its custom pattern
  std::string Text;             // the display text the memo drew
  bool operator==(const ShownValue&) const = default;
};

/// The value behind a display text, when the memo's format shows a number or
/// a date; nullopt for texts, booleans and values the format shows as text.
std::optional<ShownValue> shownValueOf(const Variant& value, std::int32_t formatCode,
                                       const std::string& pattern, const std::string& text);

/// A memo about to draw its lines.
struct MemoMark {
  int Left = 0;  // the memo's left edge on the page, layout pixels
  std::optional<ShownValue> Value;
  bool operator==(const MemoMark&) const = default;
};

/// A group header band about to draw (Begins) or done drawing.
struct GroupHeaderMark {
  int Level = 0;  // 0 for the outermost group
  int Top = 0;    // the band's top on the page, layout pixels
  bool Begins = true;
  bool operator==(const GroupHeaderMark&) const = default;
};

using PageMark = std::variant<MemoMark, GroupHeaderMark>;

/// The comment data of a mark, for Canvas::Comment.
std::string pageMarkComment(const PageMark& mark);

/// The mark a record holds: nullopt for any other record, and for a damaged
/// or foreign comment.
std::optional<PageMark> readPageMark(const EmfRecord& record);
/// The group header mark a record holds, passing over every other record
/// without reading it (as an outline wants it, page after page).
std::optional<GroupHeaderMark> readGroupHeaderMark(const EmfRecord& record);

}  // namespace bevaro
