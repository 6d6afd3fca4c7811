/*
 * Implements the text helpers of Canvas on top of the abstract ExtTextOut and the metrics of Font.
 * TextOut and TextRect differ only in clipping. DrawText splits the text into lines with
 * drawTextLines, then either measures them (dtCalcRect) or places each line by the alignment
 * flags, one line height below the last.
 */
#include "graphics/canvas.h"

#include <algorithm>

#include "graphics/font_metrics.h"
#include "platform/text.h"

namespace bevaro {

namespace {

/// Lines of DrawText: broken at CR LF and LF, and with dtWordBreak at the last
/// space that keeps a line inside the width.
std::vector<std::string_view> drawTextLines(std::string_view text, unsigned flags,
                                            const FontMetrics& fm, int width) {
  std::vector<std::string_view> paragraphs;
  if (flags & dtSingleLine) {
    paragraphs.push_back(text);
  } else {
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
      if (i == text.size() || text[i] == '\n') {
        std::size_t end = i;
        // A line ending in CR LF loses its CR; text ending in a line break yields a final empty
        // line, which counts in the height.
        if (end > start && text[end - 1] == '\r') --end;
        paragraphs.push_back(text.substr(start, end - start));
        start = i + 1;
      }
    }
  }
  // Without dtWordBreak, and always with dtSingleLine, the paragraphs are the lines.
  if (!(flags & dtWordBreak) || (flags & dtSingleLine)) return paragraphs;

  std::vector<std::string_view> lines;
  for (std::string_view p : paragraphs) {
    while (fm.TextWidth(p) > width) {
      std::size_t cut = std::string_view::npos;
      // Keeps the last space whose left part fits: at width 50 with 10-pixel characters, "aa bb
      // cc" breaks after "aa bb", leaving "cc".
      for (std::size_t i = p.find(' '); i != std::string_view::npos; i = p.find(' ', i + 1)) {
        if (fm.TextWidth(p.substr(0, i)) > width) break;
        cut = i;
      }
      if (cut == std::string_view::npos) break;  // one long word stays whole, as GDI keeps it
      lines.push_back(p.substr(0, cut));
      // The space at the break is dropped, not carried to the start of the next line.
      p.remove_prefix(cut + 1);
    }
    lines.push_back(p);
  }
  return lines;
}

}  // namespace

void Canvas::TextOut(int x, int y, std::string_view text) {
  ExtTextOut(x, y, 0, nullptr, text, {});
}

void Canvas::TextRect(const Rect& clip, int x, int y, std::string_view text) {
  ExtTextOut(x, y, etoClipped, &clip, text, {});
}

int Canvas::TextWidth(std::string_view text) const {
  return FontMetrics::of(Font).TextWidth(text);
}

// Every text has the font's cell height, whatever its content.
int Canvas::TextHeight(std::string_view) const { return FontMetrics::of(Font).Metrics().Height; }

TextMetrics Canvas::GetTextMetrics() const { return FontMetrics::of(Font).Metrics(); }

std::vector<int> Canvas::CharAdvances(std::string_view text) const {
  const FontMetrics& fm = FontMetrics::of(Font);
  std::vector<int> advances;
  advances.reserve(text.size());
  // The loop has no increment of its own; it relies on nextChar to move i past each character it
  // reads.
  for (std::size_t i = 0; i < text.size();) advances.push_back(fm.CharWidth(nextChar(text, i)));
  return advances;
}

int Canvas::DrawText(std::string_view text, Rect& rect, unsigned flags) {
  const FontMetrics& fm = FontMetrics::of(Font);
  const int lineHeight = fm.Metrics().Height;
  const auto lines = drawTextLines(text, flags, fm, rect.Width());
  const int height = lineHeight * static_cast<int>(lines.size());
  if (flags & dtCalcRect) {
    int widest = 0;
    for (auto line : lines) widest = std::max(widest, fm.TextWidth(line));
    // Right is set from the widest line whatever the number of lines.
    rect.Right = rect.Left + widest;
    rect.Bottom = rect.Top + height;
    return height;
  }
  int y = rect.Top;
  // Vertical alignment applies only with dtSingleLine; wrapped text always starts at the top.
  if (flags & dtSingleLine) {
    if (flags & dtBottom)
      y = rect.Bottom - lineHeight;
    else if (flags & dtVCenter)
      y = rect.Top + (rect.Height() - lineHeight) / 2;
  }
  for (auto line : lines) {
    const int w = fm.TextWidth(line);
    int x = rect.Left;
    if (flags & dtRight)
      x = rect.Right - w;
    else if (flags & dtCenter)
      x = rect.Left + (rect.Width() - w) / 2;
    if (flags & dtNoClip)
      TextOut(x, y, line);
    else
      TextRect(rect, x, y, line);
    y += lineHeight;
  }
  return height;
}

}  // namespace bevaro
