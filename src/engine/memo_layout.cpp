#include "engine/memo_layout.h"

#include <linebreak.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "engine/prepare/band.h"
#include "engine/context.h"
#include "engine/memo_view.h"
#include "engine/report.h"
#include "graphics/canvas.h"
#include "graphics/font_metrics.h"
#include "platform/text.h"

namespace bevaro {

namespace {

bool printing() { return engine().OutputMode == kPrintOutput; }

/// The height of one line in the canvas font: the character height plus 2.
int lineHeightOf(const Canvas& canvas) { return 2 + std::abs(canvas.Font.Height); }

/// Selects the canvas font turned by 90 degrees for as long as it lives.
class RotatedFontScope {
 public:
  explicit RotatedFontScope(Canvas& canvas) : m_canvas(canvas), m_saved(canvas.Font) {
    canvas.Font = rotatedFont(canvas.Font);
  }
  ~RotatedFontScope() { m_canvas.Font = m_saved; }
  RotatedFontScope(const RotatedFontScope&) = delete;
  RotatedFontScope& operator=(const RotatedFontScope&) = delete;

 private:
  Canvas& m_canvas;
  Font m_saved;
};

/// Where the Unicode line-breaking rules allow a line to end inside a text,
/// found once the text needs it.
class UnicodeBreaks {
 public:
  explicit UnicodeBreaks(std::string_view text) : m_text(text) {}

  /// The last offset in (start, limit] before which a line may begin; limit
  /// itself when there is none.
  std::size_t LastBefore(std::size_t start, std::size_t limit) {
    if (m_breaks.empty()) {
      static std::once_flag ready;
      std::call_once(ready, init_linebreak);
      m_breaks.resize(m_text.size());
      set_linebreaks_utf8(reinterpret_cast<const utf8_t*>(m_text.data()), m_text.size(), "", m_breaks.data());
    }
    for (std::size_t k = limit; k > start; --k)
      if (m_breaks[k - 1] == LINEBREAK_ALLOWBREAK) return k;
    return limit;
  }

 private:
  std::string_view m_text;
  std::vector<char> m_breaks;  // per byte: may a line end after the character ending here
};

/// Collects laid-out lines and keeps the running position of the next one.
class LineCollector {
 public:
  LineCollector(const Canvas& canvas, int start, int lineHeight, int maxWidth)
      : m_canvas(canvas), m_position(start), m_lineHeight(lineHeight), m_maxWidth(maxWidth) {}

  void AddLine(std::string_view s) {
    m_lines.Add(s);
    m_position += m_lineHeight;
  }

  /// Breaks s after break characters so that each piece stays narrower than the
  /// maximum width; a piece exactly that wide already counts as too wide, while
  /// a whole line exactly that wide stays as it is. A run without break
  /// characters that is too wide is broken where the Unicode line-breaking rules
  /// allow (between the characters of Chinese or Japanese text), else before the
  /// character that no longer fits, and continues on the following lines, so no
  /// text is lost. Lines are only ever cut between characters.
  void WrapLine(std::string_view s) {
    std::size_t second = 0;
    if (!s.empty()) nextChar(s, second);
    if (second >= s.size() || m_canvas.TextWidth(s) <= m_maxWidth) {
      AddLine(s);
      return;
    }
    UnicodeBreaks breaks(s);
    const FontMetrics& fm = FontMetrics::of(m_canvas.Font);
    std::size_t start = 0, last = 0;  // last: the last break character seen
    int width = 0;                    // of the piece from start to next, summed as it grows
    for (std::size_t i = 0, next = 0; i < s.size(); i = next) {
      width += fm.CharWidth(nextChar(s, next));
      if (width >= m_maxWidth) {
        if (last == start) {
          // No break character since start: the line ends where the rules
          // allow, or before character i, unless that character stands alone
          // on it or is itself a break character, which stays at the end of
          // the line it closes.
          std::size_t end = i > start && !isBreakChar(s[i]) ? breaks.LastBefore(start, i) : next;
          AddLine(s.substr(start, end - start));
          start = last = end;
        } else {
          AddLine(s.substr(start, last - start + 1));  // a break character stays on the line it closes
          start = last = last + 1;
        }
        width = fm.TextWidth(s.substr(start, next - start));
      }
      if (i >= start && isBreakChar(s[i])) last = i;
    }
    if (start < s.size()) AddLine(s.substr(start));
  }

  int Position() const { return m_position; }
  StringList& Lines() { return m_lines; }

 private:
  const Canvas& m_canvas;
  StringList m_lines;
  int m_position;
  int m_lineHeight;
  int m_maxWidth;
};

void FitWidth(TbvMemoView& memo, const Canvas& canvas) {
  int widest = 0;
  for (const auto& line : memo.WorkMemo) widest = std::max(widest, canvas.TextWidth(line.Text));
  memo.Width = 2 * memo.GapX + widest;
  memo.CalcDrawRect();
}

bool wordWrap(const TbvMemoView& memo) { return (memo.Flags & mfWordWrap) != 0; }

void layoutLines(const TbvMemoView& memo, LineCollector& out) {
  for (const auto& line : memo.WorkMemo) {
    if (wordWrap(memo)) out.WrapLine(line.Text);
    else out.AddLine(line.Text);
  }
}

StringList LayoutHorizontal(TbvMemoView& memo, const Canvas& canvas) {
  const int lineHeight = lineHeightOf(canvas);
  LineCollector out(canvas, memo.Top + memo.GapY, lineHeight, memo.Width - 2 * memo.GapX);
  layoutLines(memo, out);
  engine().TextHeight = out.Position() - memo.Top + memo.GapY;
  // The memo grows or shrinks to its text only inside a band that stretches too.
  if (printing() && memo.IsStretched() && memo.ParentBand && memo.ParentBand->Stretched &&
      memo.Height != engine().TextHeight)
    memo.Height = engine().TextHeight;
  memo.LineHeight = lineHeight;
  return std::move(out.Lines());
}

StringList LayoutRotated(TbvMemoView& memo, Canvas& canvas) {
  RotatedFontScope rotated(canvas);
  LineCollector out(canvas, memo.Left + memo.GapX, lineHeightOf(canvas),
                    memo.Height - 2 * memo.GapY);
  layoutLines(memo, out);
  engine().TextHeight = out.Position() - memo.Left + memo.GapX;
  if (printing() && memo.IsStretched()) memo.Width = engine().TextHeight;
  return std::move(out.Lines());
}

/// The characters of s before its first space; empty when s has no space or begins with one.
std::string_view firstWord(std::string_view s) {
  std::size_t space = s.find(' ');
  return space == std::string_view::npos ? std::string_view{} : s.substr(0, space);
}

/// s without trailing blanks and control characters.
std::string_view trimRight(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

/// Draws a justified line word by word: every space gets an equal share of
/// span, the room between the clip edges. advance(position, word width + gap)
/// moves along the line and returns the next position.
template <class OutputWord, class Advance>
void drawJustified(const Canvas& canvas, std::string_view s, std::string_view word, double position,
                   int span, OutputWord output, Advance advance) {
  std::string_view rest = trimRight(s);
  const auto spaces = static_cast<int>(std::count(rest.begin(), rest.end(), ' '));
  double gap = 0;
  if (spaces > 0) {
    const int extra = std::abs(span) - canvas.TextWidth(rest);
    gap = (static_cast<double>(canvas.TextWidth(" ")) * spaces + extra) / spaces;
  }
  while (true) {
    if (!word.empty()) output(static_cast<int>(std::lrint(position)), word);
    position = advance(position, canvas.TextWidth(word) + gap);
    rest.remove_prefix(std::min(rest.size(), word.size() + 1));
    if (rest.empty()) return;
    std::size_t space = rest.find(' ');
    word = space == std::string_view::npos ? rest : rest.substr(0, space);
  }
}

class LinePainter {
 public:
  LinePainter(TbvMemoView& memo, Canvas& canvas)
      : m_memo(memo), m_canvas(canvas), m_lineHeight(lineHeightOf(canvas)) {
    const Rect& d = memo.DrawRect;
    m_clip = Rect{d.Left + 1, d.Top, d.Right - 2, d.Bottom - 1};
  }

  void DrawHorizontalLines() {
    m_y = m_memo.Top + m_memo.GapY;
    for (int i = std::max(0, m_memo.FirstLine); i < m_memo.WorkMemo.Count(); ++i) {
      if (!DrawLine(m_memo.WorkMemo[i])) {
        m_memo.FirstLine = i;
        return;
      }
    }
  }

  void DrawRotatedLines() {
    RotatedFontScope rotated(m_canvas);
    m_x = m_memo.Left + m_memo.GapX;
    for (const auto& line : m_memo.WorkMemo) DrawRotatedLine(line.Text);
  }

 private:
  /// Returns false when the line does not fit above the clip bottom.
  bool DrawLine(std::string_view s) {
    if (m_y + m_lineHeight > m_clip.Bottom) {
      m_y += m_lineHeight;
      return false;
    }
    const TbvMemoView& m = m_memo;
    int x = m.Left + m.GapX;
    switch (m.Alignment & maHorizontalMask) {
      case maRight: x = m.Left + m.Width - 1 - m.GapX - m_canvas.TextWidth(s); break;
      case maCenter: x = m.Left + m.GapX + (m.Width - 2 * m.GapX - m_canvas.TextWidth(s)) / 2; break;
      default: break;
    }
    std::string_view word = firstWord(s);
    if ((m.Alignment & maHorizontalMask) == maJustify && !word.empty()) {
      drawJustified(
          m_canvas, s, word, x, m_clip.Left + m.GapX - m_clip.Right + 1,
          [&](int cx, std::string_view w) { m_canvas.TextRect(m_clip, cx, m_y, w); },
          [](double cx, double step) { return cx + step; });
    } else {
      const int width = m_canvas.TextWidth(s);
      const bool inside = x >= m_clip.Left && x + width <= m_clip.Right && m_y >= m_clip.Top &&
                          m_y + m_lineHeight <= m_clip.Bottom;
      if (!wordWrap(m) && inside) m_canvas.TextOut(x, m_y, s);
      else m_canvas.TextRect(m_clip, x, m_y, s);
    }
    m_y += m_lineHeight;
    return true;
  }

  void DrawRotatedLine(std::string_view s) {
    const TbvMemoView& m = m_memo;
    int y;
    switch (m.Alignment & maRotatedMask) {
      case 5: y = m.Top + m.GapY + m_canvas.TextWidth(s); break;
      case 6:
        y = m.Top + m.Height - 1 - m.GapY - (m.Height - 2 * m.GapY - m_canvas.TextWidth(s)) / 2;
        break;
      default: y = m.Top + m.Height - m.GapY; break;
    }
    std::string_view word = firstWord(s);
    if ((m.Alignment & maRotatedMask) == 7 && !word.empty()) {
      drawJustified(
          m_canvas, s, word, y, m_clip.Top + m.GapY - m_clip.Bottom + 1,
          [&](int cy, std::string_view w) { m_canvas.TextRect(m_clip, m_x, cy, w); },
          [](double cy, double step) { return cy - step; });
    } else {
      const int width = m_canvas.TextWidth(s);
      const bool inside = y <= m_clip.Bottom && y - width >= m_clip.Top && m_x >= m_clip.Left &&
                          m_x + m_lineHeight <= m_clip.Right;
      if (!wordWrap(m) && inside) m_canvas.TextOut(m_x, y, s);
      else m_canvas.TextRect(m_clip, m_x, y, s);
    }
    m_x += m_lineHeight;
  }

  TbvMemoView& m_memo;
  Canvas& m_canvas;
  int m_lineHeight;
  Rect m_clip;
  int m_x = 0, m_y = 0;
};

}  // namespace

void SetCanvasFont(const TbvMemoView& memo, Canvas& canvas) {
  if (canvas.Brush.Style != bsClear) canvas.Brush.Style = bsClear;
  canvas.Font = memo.Font;
  const TbvReport* report = memo.Report;
  if (report && report->Scaled && report->PixelsPerInch != engine().ScreenPPI &&
      engine().ScreenPPI > 0) {
    const double ratio = static_cast<double>(report->PixelsPerInch) / engine().ScreenPPI;
    canvas.Font.Height = static_cast<int>(std::nearbyint(canvas.Font.Height * ratio));
  }
}

void SplitLineBreaks(TbvMemoView& memo) {
  // Built afresh rather than cut in place, so a value of many lines costs no
  // more than its length.
  StringList split;
  for (const auto& line : memo.WorkMemo) {
    std::string_view rest = line.Text;
    for (std::size_t cut; (cut = rest.find("\r\n")) != std::string_view::npos; rest.remove_prefix(cut + 2))
      split.Add(rest.substr(0, cut));
    split.Add(rest);
  }
  memo.WorkMemo.Assign(split);
}

void PrepareLines(TbvMemoView& memo, Canvas& canvas) {
  SetCanvasFont(memo, canvas);
  if (memo.HasLineBreaks) SplitLineBreaks(memo);
  if ((memo.Flags & mfAutoWidth) && printing()) FitWidth(memo, canvas);
  StringList laidOut = (memo.Alignment & maRotated) ? LayoutRotated(memo, canvas)
                                                     : LayoutHorizontal(memo, canvas);
  memo.WorkMemo.Assign(laidOut);
}

void DrawLines(TbvMemoView& memo, Canvas& canvas) {
  const int textHeight = memo.DrawMode == dmDraw ? engine().TextHeight : memo.MeasuredHeight;
  SetCanvasFont(memo, canvas);
  LinePainter painter(memo, canvas);  // the clip comes from DrawRect before any shift
  const bool rotated = (memo.Alignment & maRotated) != 0;
  const int vertical = memo.Alignment & maVerticalMask;
  if (vertical == 0) {
    if (rotated) painter.DrawRotatedLines();
    else painter.DrawHorizontalLines();
    return;
  }
  // The block is moved by shifting the memo itself for the duration.
  struct Restore {
    TbvMemoView& m;
    int alignment = m.Alignment, left = m.Left, top = m.Top;
    ~Restore() {
      m.Alignment = alignment;
      m.Left = left;
      m.Top = top;
    }
  } restore{memo};
  memo.Alignment &= maRotatedMask;
  if (rotated) {
    if (vertical == maMiddle) memo.Left += (memo.Width - textHeight) / 2;
    else if (vertical == maBottom) memo.Left = memo.Left + memo.Width - textHeight;
    painter.DrawRotatedLines();
  } else {
    if (vertical == maMiddle) memo.Top += (memo.Height - textHeight) / 2;
    else if (vertical == maBottom) memo.Top = memo.Top + memo.Height - textHeight;
    painter.DrawHorizontalLines();
  }
}

}  // namespace bevaro
