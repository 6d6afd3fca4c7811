#pragma once
// Helpers of the report-model tests: templates to and from bytes, a report
// that uses every object kind and stored field, and a canvas that records calls.

#include <memory>
#include <string>
#include <vector>

#include "engine/report.h"
#include "graphics/canvas.h"
#include "platform/stream.h"
#include "platform/ui_services.h"
#include "support/pdf_fixture.h"

namespace bevaro::test {

inline std::string saveTemplate(TbvReport& r) {
  MemoryStream s;
  r.SaveToStream(s);
  return s.TakeBytes();
}

inline void loadTemplate(TbvReport& r, const std::string& bytes) {
  MemoryStream s(bytes);
  r.LoadFromStream(s);
}

/// The message boxes shown since the last call, then forgets them.
inline std::vector<ShownMessage> takeShown() {
  auto shown = headlessUi().Shown();
  headlessUi().ClearShown();
  return shown;
}

/// A report holding every object kind, data sources of both kinds, mappings and
/// variables, each field away from its default. Needs a form "FormData" with a
/// dataset "Orders" for the database data source (made here and owned by the caller).
struct FullTemplate {
  std::unique_ptr<Component> Form;
  std::unique_ptr<TbvReport> Report;
};
FullTemplate makeFullTemplate();

/// Writes a file into this test run's temporary folder and returns its path.
std::string writeTempFile(const std::string& name, const std::string& bytes);

/// One drawing call as the recording canvas saw it.
struct CanvasCall {
  std::string Op;  // "line", "rect", "fill", "text"
  Rect Box;        // line: Left,Top = from; Right,Bottom = to
  Color PenColor = 0;
  int PenWidth = 0;
  Color BrushColor = 0;
  BrushStyle Brush = bsSolid;
  std::string Text;
  bool operator==(const CanvasCall&) const = default;
};

/// A canvas that only records the calls made on it, so drawing steps can be checked one by one.
class RecordingCanvas : public Canvas {
 public:
  std::vector<CanvasCall> Calls;

  void ExtTextOut(int x, int y, unsigned, const Rect*, std::string_view text, std::span<const int>) override {
    Calls.push_back({"text", {x, y, x, y}, Pen.Color, Pen.Width, Brush.Color, Brush.Style, std::string(text)});
  }
  void Rectangle(int x1, int y1, int x2, int y2) override { record("rect", {x1, y1, x2, y2}); }
  void FillRect(const Rect& r) override { record("fill", r); }
  void Ellipse(int, int, int, int) override {}
  void MoveTo(int x, int y) override { m_at = {x, y}; }
  void LineTo(int x, int y) override {
    record("line", {m_at.X, m_at.Y, x, y});
    m_at = {x, y};
  }
  void Polyline(std::span<const Point>) override {}
  void Polygon(std::span<const Point>) override {}
  void StretchDraw(const Rect&, const Bitmap&) override {}
  void StretchDraw(const Rect&, const Metafile&) override {}
  int Save() override { return 1; }
  void Restore() override {}
  void IntersectClipRect(const Rect&) override {}

  std::vector<CanvasCall> Of(const std::string& op) const {
    std::vector<CanvasCall> out;
    for (const auto& c : Calls)
      if (c.Op == op) out.push_back(c);
    return out;
  }

 private:
  void record(const char* op, Rect box) { Calls.push_back({op, box, Pen.Color, Pen.Width, Brush.Color, Brush.Style, {}}); }
  Point m_at;
};

}  // namespace bevaro::test
