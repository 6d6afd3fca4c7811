#pragma once
// Points and rectangles in layout pixels (96 per inch, y down). A rectangle's
// right and bottom edges are exclusive, as GDI draws them.

#include <algorithm>
#include <cstdint>
#include <limits>

namespace bevaro {

/// A coordinate computed in 64 bits, kept within the integer range: objects
/// may be stored anywhere an integer reaches, and their edges must not overflow.
constexpr int saturated(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

struct Point {
  int X = 0, Y = 0;
  bool operator==(const Point&) const = default;
};

struct Rect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return saturated(std::int64_t{Right} - Left); }
  int Height() const { return saturated(std::int64_t{Bottom} - Top); }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  bool operator==(const Rect&) const = default;
};

/// r with every edge moved out by `by` pixels, kept within the integer range.
inline Rect inflated(const Rect& r, std::int64_t by) {
  return {saturated(r.Left - by), saturated(r.Top - by), saturated(r.Right + by), saturated(r.Bottom + by)};
}

/// The common part of two rectangles; empty (all zero) when they do not meet.
inline Rect intersect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
         std::min(a.Bottom, b.Bottom)};
  return r.IsEmpty() ? Rect{} : r;
}

/// The smallest rectangle holding both; an empty one does not count.
inline Rect unite(const Rect& a, const Rect& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
          std::max(a.Bottom, b.Bottom)};
}

}  // namespace bevaro
