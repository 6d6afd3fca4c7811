#pragma once
// Helpers of the drawing tests (issue 7): objects draw into a real metafile,
// and the tests read back what was recorded with the metafile reader.

#include <functional>
#include <string>
#include <vector>

#include "engine/context.h"
#include "graphics/emf_reader.h"
#include "graphics/emf_support.h"
#include "graphics/metafile.h"
#include "graphics/metafile_canvas.h"
#include "platform/text.h"

namespace bevaro::test {

/// One text output record.
struct DrawnText {
  std::string Text;  // CP1252
  Point At;          // reference point
  bool Clipped = false;
  Rect Clip;         // the clip rectangle as the canvas was given it
  Rect Bounds;       // the record's bounds, inclusive
};

/// Records what draw does on a fresh metafile canvas of a page's size.
inline Metafile drawToMetafile(const std::function<void(Canvas&)>& draw, int width = 794, int height = 1123) {
  return record(width, height, draw);
}

inline std::vector<DrawnText> textsOf(const Metafile& m) {
  std::vector<DrawnText> out;
  for (const EmfRecord& r : readEmfRecords(m.Bytes())) {
    auto t = emfText(r);
    if (!t) continue;
    out.push_back({fromUtf16(t->Text), t->Reference, (t->Options & 0x0004) != 0, t->Rectangle, r.RectAt(8)});
  }
  return out;
}

inline std::vector<std::string> textLines(const Metafile& m) {
  std::vector<std::string> out;
  for (const auto& t : textsOf(m)) out.push_back(t.Text);
  return out;
}

/// The records of one type, in order; they point into m.
inline std::vector<EmfRecord> recordsOf(Metafile&&, std::uint32_t) = delete;
inline std::vector<EmfRecord> recordsOf(const Metafile& m, std::uint32_t type) {
  std::vector<EmfRecord> out;
  for (const EmfRecord& r : readEmfRecords(m.Bytes()))
    if (r.Type == type) out.push_back(r);
  return out;
}

}  // namespace bevaro::test
