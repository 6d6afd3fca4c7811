/*
 * Records canvas drawing as the bytes of an enhanced metafile. MetafileCanvas turns each call into
 * records through an EmfRecorder, which writes into a MemoryStream and keeps a model of the
 * player's device context: the selected pen, brush and font handles, text colours, background and
 * stretch modes, and the clip. The recorder reuses equal GDI objects from its table and deletes
 * one once neither the current nor a saved context selects it, and it grows a bounds rectangle
 * from each drawing. The header is written when the canvas is built; Close, also run by the
 * destructor, finishes the stream, patches the header and hands the bytes to the target Metafile,
 * after which every drawing call returns without writing.
 */
#include "graphics/metafile_canvas.h"

#include <bit>
#include <cmath>
#include <numbers>
#include <optional>

#include "graphics/emf_format.h"
#include "graphics/emf_reader.h"
#include "graphics/emf_rules.h"
#include "graphics/font_metrics.h"
#include "graphics/metafile.h"
#include "platform/stream.h"
#include "platform/text.h"

namespace bevaro {

namespace {

/// What a GDI object of the metafile was made from, so an equal one is reused.
struct ObjectKey {
  // Kind says which of the three value fields means something; the other two stay default-built,
  // so the defaulted == in effect compares only the chosen value.
  enum { PenObject, BrushObject, FontObject } Kind;
  Pen PenValue;
  Brush BrushValue;
  Font FontValue;
  bool operator==(const ObjectKey&) const = default;
};

// psSolid and any style not listed here map to a solid pen.
std::uint32_t penStyleBits(PenStyle s) {
  switch (s) {
    case psDash: return emf::PsDash;
    case psDot: return emf::PsDot;
    case psDashDot: return emf::PsDashDot;
    case psDashDotDot: return emf::PsDashDotDot;
    case psClear: return emf::PsNull;
    case psInsideFrame: return emf::PsInsideFrame;
    default: return emf::PsSolid;
  }
}

int clampInt(double v) {
  // Clamping before the cast keeps a huge coordinate, such as that of text turned far off the
  // page, inside the int range.
  return static_cast<int>(std::clamp(v, -1e9, 1e9));
}

}  // namespace

/// The state of the metafile being written: the object table, the device
/// context as the player will see it, and the bounds of what was drawn.
class EmfRecorder {
 public:
  EmfRecorder(int width, int height);

  // Writing records.
  std::int64_t Begin(std::uint32_t type);
  // End pads the record to a multiple of 4 bytes and patches the size field that Begin wrote as 0:
  // a record started at 100 with 10 bytes written is padded to 112 and gets size 12.
  void End(std::int64_t start);
  void WriteRect(const Rect& inclusive);
  void Simple(std::uint32_t type, std::initializer_list<std::uint32_t> fields);

  // Realising the canvas state before drawing.
  void UsePen(const Pen& p);
  void UseBrush(const Brush& b);
  void UseFont(const Font& f);
  void UseTextColors(const Font& f, const Brush& b);
  void UseStretchMode(int mode);

  void AddBounds(Rect exclusive);
  void Embed(const Rect& target, const Metafile& m);
  void Save();
  void Restore();
  void Clip(const Rect& r);
  void Comment(std::string_view data);
  std::string Finish();

  // MemoryCanvas code writes record bodies straight into Out between Begin and End.
  MemoryStream Out;

 private:
  struct Dc {
    // Dc starts as a player's fresh context: stock black pen, white brush and system font, black
    // text on an opaque white background. Select and the Use methods compare against it to skip
    // records that would change nothing.
    std::uint32_t Pen = emf::stockHandle(emf::BlackPen), Brush = emf::stockHandle(emf::WhiteBrush), Font = emf::stockHandle(emf::SystemFont);
    Color TextColor = clBlack;
    std::uint32_t BkMode = emf::Opaque;
    Color BkColor = clWhite;
    int StretchMode = smBlackOnWhite;
    std::optional<Rect> ClipRect;
  };

  void Select(std::uint32_t Dc::*which, std::uint32_t handle);
  std::uint32_t Find(const ObjectKey& key);
  std::uint32_t Create(const ObjectKey& key);
  void ReleaseIfUnused(std::uint32_t handle);
  bool InUse(std::uint32_t handle) const;

  // Counts every record begun, header and EOF included, plus each record Embed copies; Finish
  // writes it into the header.
  std::uint32_t m_records = 0;
  Rect m_bounds;
  bool m_drawn = false;
  // Slot i holds the key of handle i while that object exists; Create reuses slots that were
  // reset.
  std::vector<std::optional<ObjectKey>> m_objects{1};  // index 0 stands for the metafile
  Dc m_dc;
  // Mirrors the player's save stack, so InUse also sees handles that a RestoreDC would select
  // again.
  std::vector<Dc> m_saved;
};

EmfRecorder::EmfRecorder(int width, int height) {
  const auto start = Begin(emf::Header);
  // {0, 0, -1, -1} is an empty inclusive rectangle; Finish overwrites it at offset 8.
  WriteRect({0, 0, -1, -1});  // bounds, set at the end
  // The frame is in hundredths of a millimetre at 96 pixels per inch: width 96 gives 2540, width
  // 800 gives 21167.
  WriteRect({0, 0, static_cast<int>(std::lround(width * 2540.0 / 96)),
             static_cast<int>(std::lround(height * 2540.0 / 96))});
  Out.WriteU32(emf::kSignature);
  Out.WriteU32(0x00010000);
  Out.WriteU32(0);  // bytes, records, handles: set at the end
  Out.WriteU32(0);
  Out.WriteU16(0);
  Out.WriteU16(0);
  Out.WriteU32(0);  // no description
  Out.WriteU32(0);
  Out.WriteU32(0);  // no palette
  Out.WriteI32(emf::kDeviceCx);
  Out.WriteI32(emf::kDeviceCy);
  Out.WriteI32(emf::kMillimetersCx);
  Out.WriteI32(emf::kMillimetersCy);
  Out.WriteU32(0);  // no pixel format, no OpenGL
  Out.WriteU32(0);
  Out.WriteU32(0);
  Out.WriteI32(emf::kMillimetersCx * 1000);
  Out.WriteI32(emf::kMillimetersCy * 1000);
  End(start);
  Simple(emf::SetMapMode, {emf::MmText});
  Simple(emf::SetTextAlign, {0});  // reference points are the top-left corners of the text
  Simple(emf::SetBkMode, {emf::Transparent});
  // The model starts transparent to match the record just written.
  m_dc.BkMode = emf::Transparent;
}

std::int64_t EmfRecorder::Begin(std::uint32_t type) {
  const auto start = Out.Position();
  Out.WriteU32(type);
  Out.WriteU32(0);
  ++m_records;
  return start;
}

void EmfRecorder::End(std::int64_t start) {
  while (Out.Position() % 4) Out.WriteU8(0);
  const auto end = Out.Position();
  Out.Seek(start + 4);
  Out.WriteU32(static_cast<std::uint32_t>(end - start));
  Out.Seek(end);
}

void EmfRecorder::WriteRect(const Rect& r) {
  Out.WriteI32(r.Left);
  Out.WriteI32(r.Top);
  Out.WriteI32(r.Right);
  Out.WriteI32(r.Bottom);
}

void EmfRecorder::Simple(std::uint32_t type, std::initializer_list<std::uint32_t> fields) {
  const auto start = Begin(type);
  for (auto f : fields) Out.WriteU32(f);
  End(start);
}

// A handle held only by a saved level still counts, since deleting it would leave RestoreDC to
// select a deleted object.
bool EmfRecorder::InUse(std::uint32_t handle) const {
  const auto uses = [&](const Dc& d) { return d.Pen == handle || d.Brush == handle || d.Font == handle; };
  if (uses(m_dc)) return true;
  return std::any_of(m_saved.begin(), m_saved.end(), uses);
}

void EmfRecorder::ReleaseIfUnused(std::uint32_t handle) {
  // Stock objects are never deleted; the stock flag bit marks them.
  if ((handle & emf::kStockFlag) || InUse(handle)) return;
  Simple(emf::DeleteObject, {handle});
  m_objects[handle].reset();
}

// which points at the Pen, Brush or Font slot of the context, so one routine serves all three.
// Selecting the held handle writes nothing; after a switch the old object is deleted if no context
// holds it any more.
void EmfRecorder::Select(std::uint32_t Dc::*which, std::uint32_t handle) {
  const std::uint32_t old = m_dc.*which;
  if (old == handle) return;
  Simple(emf::SelectObject, {handle});
  m_dc.*which = handle;
  ReleaseIfUnused(old);
}

std::uint32_t EmfRecorder::Find(const ObjectKey& key) {
  // The search starts at 1 because slot 0 stands for the metafile; an equal key selects the
  // existing object again instead of creating one.
  for (std::uint32_t i = 1; i < m_objects.size(); ++i)
    if (m_objects[i] && *m_objects[i] == key) return i;
  return Create(key);
}

// Takes the lowest free slot: with 1 and 3 taken and 2 freed, the new object gets 2; the table
// grows only when every slot is taken.
std::uint32_t EmfRecorder::Create(const ObjectKey& key) {
  std::uint32_t index = 1;
  while (index < m_objects.size() && m_objects[index]) ++index;
  if (index == m_objects.size()) m_objects.emplace_back();
  m_objects[index] = key;

  switch (key.Kind) {
    case ObjectKey::PenObject: {
      const Pen& p = key.PenValue;
      const auto start = Begin(emf::CreatePen);
      Out.WriteU32(index);
      Out.WriteU32(penStyleBits(p.Style));
      Out.WriteI32(std::max(0, p.Width));
      Out.WriteI32(0);
      Out.WriteU32(colorToRgb(p.Color));
      End(start);
      break;
    }
    case ObjectKey::BrushObject: {
      const Brush& b = key.BrushValue;
      // A pattern brush with a non-empty bitmap is written as a DIB pattern brush; the bitmap
      // header starts at byte 32, after the eight 4-byte fields, and the bits follow it.
      if (b.Style == bsPattern && b.Pattern && !b.Pattern->Empty()) {
        const Dib dib = toDib(*b.Pattern);
        const auto start = Begin(emf::CreateDIBPatternBrushPt);
        Out.WriteU32(index);
        Out.WriteU32(0);  // DIB_RGB_COLORS
        Out.WriteU32(32);
        Out.WriteU32(static_cast<std::uint32_t>(dib.Info.size()));
        Out.WriteU32(static_cast<std::uint32_t>(32 + dib.Info.size()));
        Out.WriteU32(static_cast<std::uint32_t>(dib.Bits.size()));
        Out.WriteBytes(dib.Info);
        Out.WriteBytes(dib.Bits);
        End(start);
        break;
      }
      // The hatch index is the style's distance from bsHorizontal, which relies on the hatched
      // styles running consecutively from bsHorizontal to bsDiagCross; every other style gives a
      // solid brush.
      const bool hatched = b.Style >= bsHorizontal && b.Style <= bsDiagCross;
      const auto start = Begin(emf::CreateBrushIndirect);
      Out.WriteU32(index);
      Out.WriteU32(hatched ? emf::BsHatched : emf::BsSolid);
      Out.WriteU32(colorToRgb(b.Color));
      Out.WriteU32(hatched ? static_cast<std::uint32_t>(b.Style - bsHorizontal) : 0);
      End(start);
      break;
    }
    case ObjectKey::FontObject: {
      const Font& f = key.FontValue;
      const auto start = Begin(emf::ExtCreateFontIndirectW);
      Out.WriteU32(index);
      Out.WriteI32(f.Height);
      Out.WriteI32(0);
      Out.WriteI32(f.Escapement);
      Out.WriteI32(f.Orientation);
      Out.WriteI32(f.Bold() ? 700 : 400);
      Out.WriteU8(f.Italic() ? 1 : 0);
      Out.WriteU8((f.Style & fsUnderline) ? 1 : 0);
      Out.WriteU8((f.Style & fsStrikeOut) ? 1 : 0);
      Out.WriteU8(1);  // DEFAULT_CHARSET
      Out.WriteU8(0);
      Out.WriteU8(0);
      Out.WriteU8(0);
      Out.WriteU8(0);
      // The face name field holds 32 UTF-16 units: the name is cut to 31 so a terminating zero
      // always remains, then padded with zeros.
      std::u16string face = toUtf16(f.Name).substr(0, 31);
      face.resize(32, u'\0');
      for (char16_t c : face) Out.WriteU16(c);
      End(start);
      break;
    }
  }
  return index;
}

void EmfRecorder::UsePen(const Pen& p) {
  // A clear pen selects the stock null pen, so no pen object is created for it.
  if (p.Style == psClear) return Select(&Dc::Pen, emf::stockHandle(emf::NullPen));
  Select(&Dc::Pen, Find({ObjectKey::PenObject, p, {}, {}}));
}

void EmfRecorder::UseBrush(const Brush& b) {
  if (b.Style == bsClear || (b.Style == bsPattern && (!b.Pattern || b.Pattern->Empty())))
    return Select(&Dc::Brush, emf::stockHandle(emf::NullBrush));
  Brush key = b;
  // Dropping the pattern of non-pattern styles lets two solid brushes of the same colour compare
  // equal and share one object whatever pattern they carry.
  if (key.Style != bsPattern) key.Pattern.reset();
  Select(&Dc::Brush, Find({ObjectKey::BrushObject, {}, key, {}}));
}

void EmfRecorder::UseFont(const Font& f) {
  Font key = f;
  // Fonts that differ only in colour thus share one font object.
  key.Color = clBlack;  // the colour is the text colour, not part of the font object
  Select(&Dc::Font, Find({ObjectKey::FontObject, {}, {}, key}));
}

// Each value is written only when it differs from the model. A clear brush gives a transparent
// background; any other gives an opaque one in the brush colour, and that colour is set only in
// opaque mode, where it shows.
void EmfRecorder::UseTextColors(const Font& f, const Brush& b) {
  const Color text = colorToRgb(f.Color);
  if (text != m_dc.TextColor) {
    Simple(emf::SetTextColor, {text});
    m_dc.TextColor = text;
  }
  const std::uint32_t mode = b.Style == bsClear ? emf::Transparent : emf::Opaque;
  if (mode != m_dc.BkMode) {
    Simple(emf::SetBkMode, {mode});
    m_dc.BkMode = mode;
  }
  const Color bk = colorToRgb(b.Color);
  if (mode == emf::Opaque && bk != m_dc.BkColor) {
    Simple(emf::SetBkColor, {bk});
    m_dc.BkColor = bk;
  }
}

void EmfRecorder::UseStretchMode(int mode) {
  if (mode == m_dc.StretchMode) return;
  Simple(emf::SetStretchBltMode, {static_cast<std::uint32_t>(mode)});
  m_dc.StretchMode = mode;
}

void EmfRecorder::AddBounds(Rect r) {
  // Bounds are exclusive on the right and bottom and cut to the model's clip; a rectangle that
  // ends up empty adds nothing, and the first non-empty one replaces m_bounds instead of being
  // united with it.
  if (m_dc.ClipRect) r = intersect(r, *m_dc.ClipRect);
  if (r.IsEmpty()) return;
  m_bounds = m_drawn ? unite(m_bounds, r) : r;
  m_drawn = true;
}

// Copies another metafile's records into this one, scaled onto target, with its object handles
// renumbered after ours and its save levels balanced inside a level of our own.
void EmfRecorder::Embed(const Rect& target, const Metafile& m) {
  const std::vector<EmfRecord> records = readEmfRecords(m.Bytes());
  const EmfHeader h = readEmfHeader(m.Bytes());
  double left, top, right, bottom;
  h.FrameInDevicePixels(left, top, right, bottom);
  // A frame with no width or height writes no records at all.
  if (right <= left || bottom <= top) return;

  Save();
  Clip(target);
  // The picture's device pixels onto the target rectangle, applied before the
  // picture's own mapping: exact for pictures drawn in MM_TEXT, as ours are.
  const float sx = static_cast<float>(target.Width() / (right - left));
  const float sy = static_cast<float>(target.Height() / (bottom - top));
  const float xform[6] = {sx, 0, 0, sy, static_cast<float>(target.Left - left * sx),
                          static_cast<float>(target.Top - top * sy)};
  auto start = Begin(emf::ModifyWorldTransform);
  Out.Write(xform, sizeof xform);
  Out.WriteU32(emf::MwtLeftMultiply);
  End(start);

  // The picture's objects get indices after ours; its own save levels are
  // kept inside the one made here.
  const auto base = static_cast<std::uint32_t>(m_objects.size());
  // At least one slot, so that index 0 is always in range.
  const std::uint32_t count = std::max<std::uint32_t>(h.Handles, 1);
  m_objects.resize(base + count);
  std::vector<bool> alive(count, false);
  std::size_t depth = 0;
  for (const EmfRecord& r : records) {
    // Each record is copied so that put can patch its field at byte 8, the first after type and
    // size, in little-endian order.
    std::string bytes(r.Data);
    const auto put = [&](std::size_t off, std::uint32_t v) {
      for (int i = 0; i < 4; ++i) bytes[off + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    switch (r.Type) {
      case emf::Header:
      case emf::Eof:
        continue;
      case emf::SaveDC:
        if (depth == emf::kMaxSaveDepth) continue;  // a player would not keep it either
        ++depth;
        break;
      case emf::RestoreDC: {
        // Made relative, so the picture returns to its own levels inside ours.
        const auto level = emf::restoredDepth(r.I32(8), depth);
        if (!level) continue;
        // At depth 3, restoring to level 1 is written as -2, so the player pops exactly the
        // picture's own levels.
        put(8, static_cast<std::uint32_t>(-static_cast<std::int64_t>(depth - *level)));
        depth = *level;
        break;
      }
      case emf::CreatePen: case emf::ExtCreatePen: case emf::CreateBrushIndirect:
      case emf::CreateDIBPatternBrushPt: case emf::CreateMonoBrush: case emf::ExtCreateFontIndirectW:
      case emf::CreatePalette: case emf::SelectObject: case emf::DeleteObject: {
        const std::uint32_t index = r.U32(8);
        // Records too short to hold an index are dropped, stock handles pass unchanged, and
        // indices of 0 or beyond the declared handle count are dropped; the rest shift by base, so
        // with base 5 handle 2 becomes 7.
        if (r.Size() < 12) continue;
        if (index & emf::kStockFlag) break;
        if (index == 0 || index >= count) continue;  // outside the picture's table
        put(8, base + index);
        // alive ends up marking the picture's objects it never deleted, which are deleted below.
        if (r.Type == emf::DeleteObject) alive[index] = false;
        else if (r.Type != emf::SelectObject) alive[index] = true;
        break;
      }
      default:
        break;
    }
    ++m_records;
    Out.WriteBytes(bytes);
  }
  // Closes any level the picture left open, so the Restore below pops the level made by Save.
  for (std::size_t i = 0; i < depth; ++i) Simple(emf::RestoreDC, {static_cast<std::uint32_t>(-1)});
  Restore();  // back to our own tools before the picture's objects go
  for (std::uint32_t i = 1; i < count; ++i)
    if (alive[i]) Simple(emf::DeleteObject, {base + i});
  // Bounds grow by the whole target, not by what the picture drew inside it.
  AddBounds(target);
}

void EmfRecorder::Save() {
  Simple(emf::SaveDC, {});
  m_saved.push_back(m_dc);
}

void EmfRecorder::Restore() {
  // A restore with no matching save writes nothing.
  if (m_saved.empty()) return;
  Simple(emf::RestoreDC, {static_cast<std::uint32_t>(-1)});
  const Dc left = m_dc;
  m_dc = m_saved.back();
  m_saved.pop_back();
  // Objects selected only in the discarded context may now be unused; the table check skips
  // handles that were already released.
  for (auto handle : {left.Pen, left.Brush, left.Font})
    if (!(handle & emf::kStockFlag) && m_objects[handle]) ReleaseIfUnused(handle);
}

void EmfRecorder::Clip(const Rect& r) {
  const auto start = Begin(emf::IntersectClipRect);
  WriteRect(r);
  End(start);
  // The clip of the model is the intersection of every clip since the current level began.
  m_dc.ClipRect = m_dc.ClipRect ? intersect(*m_dc.ClipRect, r) : r;
}

void EmfRecorder::Comment(std::string_view data) {
  const auto start = Begin(emf::GdiComment);
  Out.WriteU32(static_cast<std::uint32_t>(data.size()));
  Out.WriteBytes(data);
  End(start);
}

std::string EmfRecorder::Finish() {
  while (!m_saved.empty()) Restore();
  Select(&Dc::Pen, emf::stockHandle(emf::BlackPen));
  Select(&Dc::Brush, emf::stockHandle(emf::WhiteBrush));
  Select(&Dc::Font, emf::stockHandle(emf::SystemFont));
  for (std::uint32_t i = 1; i < m_objects.size(); ++i)
    if (m_objects[i]) ReleaseIfUnused(i);
  // The EOF record holds no palette entries, a palette offset of 16 and its own size of 20 bytes.
  Simple(emf::Eof, {0, 16, 20});

  const auto bytes = static_cast<std::uint32_t>(Out.Position());
  Out.Seek(8);
  // The header bounds are inclusive, so one comes off the exclusive right and bottom; a metafile
  // with nothing drawn gets the empty rectangle.
  WriteRect(m_drawn ? Rect{m_bounds.Left, m_bounds.Top, m_bounds.Right - 1, m_bounds.Bottom - 1}
                    : Rect{0, 0, -1, -1});
  Out.Seek(48);
  Out.WriteU32(bytes);
  Out.WriteU32(m_records);
  // The handle count includes slot 0 and is capped to fit 16 bits.
  Out.WriteU16(static_cast<std::uint16_t>(std::min<std::size_t>(m_objects.size(), 0xFFFF)));
  return Out.TakeBytes();
}

MetafileCanvas::MetafileCanvas(Metafile& target)
    : m_target(&target), m_rec(std::make_unique<EmfRecorder>(target.Width(), target.Height())) {}

MetafileCanvas::~MetafileCanvas() { Close(); }

void MetafileCanvas::Close() {
  if (!m_rec) return;
  const int width = m_target->Width(), height = m_target->Height();
  // SetBytes works the size out again from the rounded frame, which can differ by a pixel; the
  // saved width and height are put back after it.
  m_target->SetBytes(m_rec->Finish());
  m_target->SetSize(width, height);  // keep the exact size the page asked for
  m_rec.reset();
}

void MetafileCanvas::ExtTextOut(int x, int y, unsigned options, const Rect* rect, std::string_view text,
                                std::span<const int> advances) {
  // Empty text draws nothing unless the opaque option asks for the rectangle to be filled.
  if (!m_rec || (text.empty() && !(options & etoOpaque))) return;
  const FontMetrics& fm = FontMetrics::of(Font);
  m_dx.clear();
  m_wide.clear();
  // A character the font's face lacks is drawn by a fallback face: each run of
  // one face becomes a record in that face, so that every reader of the page
  // draws it as layout measured it.
  const bevaro::Font chosen = Font;
  // Escapement is in tenths of a degree, so 900 is a quarter turn.
  const double angle = Font.Escapement * std::numbers::pi / 1800.0;
  const std::string* runFamily = nullptr;
  long long runStart = 0, position = 0;
  const auto flush = [&] {
    if (m_wide.empty() && !(options & etoOpaque)) return;
    const double offset = static_cast<double>(runStart);
    const bool fallback = runFamily && !runFamily->empty();
    // Font.Name is changed for the run being written and put back to the chosen name when
    // ExtTextOut ends.
    Font.Name = fallback ? *runFamily : chosen.Name;
    const FontMetrics& drawing = fallback ? FontMetrics::of(Font) : fm;
    // A fallback face has its own ascent: its cell moves so that the run
    // stands on the chosen face's baseline and mixed scripts share one line.
    const double down = fm.Metrics().Ascent - drawing.Metrics().Ascent;
    TextRecord(clampInt(std::round(x + offset * std::cos(angle) + down * std::sin(angle))),
               clampInt(std::round(y - offset * std::sin(angle) + down * std::cos(angle))), options, rect, drawing);
    options &= ~etoOpaque;  // the background is filled once, by the first run
    m_dx.clear();
    m_wide.clear();
  };
  if (fm.DrawsAsciiItself(text)) {  // most report text: one run, one UTF-16 unit per byte
    // This path leaves runFamily null, so flush writes one record in the chosen face.
    m_wide.assign(text.begin(), text.end());
    for (std::size_t i = 0; i < text.size(); ++i)
      m_dx.push_back(i < advances.size() ? advances[i] : fm.CharWidth(static_cast<unsigned char>(text[i])));
    flush();
    return;
  }
  std::size_t index = 0;
  for (std::size_t i = 0; i < text.size(); ++index) {
    const char32_t c = nextChar(text, i);
    const std::string& family = fm.FallbackFamily(c);
    // Comparing addresses first and then names keeps two strings of the same family from splitting
    // a run.
    if (runFamily && &family != runFamily && family != *runFamily) {
      flush();
      runStart = position;
    }
    runFamily = &family;
    // index counts characters, not bytes or UTF-16 units, so advances are matched one per
    // character.
    const int advance = index < advances.size() ? advances[index] : fm.CharWidth(c);
    position += advance;
    if (c < 0x10000) {
      m_wide += static_cast<char16_t>(c);
      m_dx.push_back(advance);
    } else {  // a surrogate pair: the advance goes with its first half
      // For U+1F600, c - 0x10000 is 0xF600, giving the units 0xD83D and 0xDE00.
      m_wide += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      m_wide += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
      m_dx.push_back(advance);
      m_dx.push_back(0);
    }
  }
  flush();
  Font.Name = chosen.Name;
}

void MetafileCanvas::TextRecord(int x, int y, unsigned options, const Rect* rect, const FontMetrics& fm) {
  m_rec->UseFont(Font);
  m_rec->UseTextColors(Font, Brush);
  long long total = 0;
  for (std::int32_t a : m_dx) total += a;

  // The text box turned with the escapement about the reference point.
  const double angle = Font.Escapement * std::numbers::pi / 1800.0;
  const double c = std::cos(angle), s = std::sin(angle);
  const double w = static_cast<double>(total), h = fm.Metrics().Height;
  double minX = x, maxX = x, minY = y, maxY = y;
  // The box's corners are the reference point plus (w, 0), (0, h) and (w, h) turned by the
  // escapement; at zero escapement it spans x to x + w and y to y + h.
  for (auto [px, py] : {std::pair{w, 0.0}, {0.0, h}, {w, h}}) {
    const double bx = x + px * c + py * s, by = y - px * s + py * c;
    minX = std::min(minX, bx), maxX = std::max(maxX, bx);
    minY = std::min(minY, by), maxY = std::max(maxY, by);
  }
  Rect box{clampInt(std::floor(minX)), clampInt(std::floor(minY)), clampInt(std::ceil(maxX)),
           clampInt(std::ceil(maxY))};
  // A clipped string's bounds are cut to rect; an opaque one grows to cover rect, which its
  // background fills.
  if (rect && (options & etoClipped)) box = intersect(box, *rect);
  if (rect && (options & etoOpaque)) box = unite(box, *rect);

  const auto n = static_cast<std::uint32_t>(m_wide.size());
  // The string is padded to 4 bytes: 3 units take 6 bytes, stored in 8.
  const std::uint32_t stringBytes = (2 * n + 3) / 4 * 4;
  auto& out = m_rec->Out;
  const auto start = m_rec->Begin(emf::ExtTextOutW);
  m_rec->WriteRect(box.IsEmpty() ? Rect{0, 0, -1, -1} : Rect{box.Left, box.Top, box.Right - 1, box.Bottom - 1});
  out.WriteU32(1);  // GM_COMPATIBLE
  const float scale = 2540.0f / 96.0f;  // logical unit to 0.01 mm
  out.Write(&scale, 4);
  out.Write(&scale, 4);
  out.WriteI32(x);
  out.WriteI32(y);
  out.WriteU32(n);
  // 76 is the string's offset from the start of the record, after the header, bounds, mode, scales
  // and the text fields; the advances start at 76 + stringBytes.
  out.WriteU32(76);
  out.WriteU32(options & (etoOpaque | etoClipped));
  m_rec->WriteRect(rect ? *rect : Rect{0, 0, -1, -1});
  out.WriteU32(76 + stringBytes);
  // On a little-endian host the buffers are copied as they lie in memory; otherwise each value is
  // written one by one.
  if constexpr (std::endian::native == std::endian::little) {
    out.Write(m_wide.data(), 2 * n);
    // An odd count pads one unit, matching the size counted in stringBytes.
    if (n % 2) out.WriteU16(0);
    out.Write(m_dx.data(), 4 * n);
  } else {
    for (char16_t ch : m_wide) out.WriteU16(ch);
    if (n % 2) out.WriteU16(0);
    for (std::int32_t a : m_dx) out.WriteI32(a);
  }
  m_rec->End(start);
  m_rec->AddBounds(box);
}

void MetafileCanvas::Box(std::uint32_t type, int x1, int y1, int x2, int y2) {
  if (!m_rec) return;
  m_rec->UsePen(Pen);
  m_rec->UseBrush(Brush);
  const auto start = m_rec->Begin(type);
  m_rec->WriteRect({x1, y1, x2, y2});
  m_rec->End(start);
  // Without an outline the figure ends one pixel before the right and bottom edge.
  const std::int64_t grow = Pen.Style == psClear ? 0 : Pen.Width / 2;
  const std::int64_t shrink = Pen.Style == psClear ? 1 : 0;
  m_rec->AddBounds({saturated(std::min(x1, x2) - grow), saturated(std::min(y1, y2) - grow),
                    saturated(std::max(x1, x2) + grow - shrink), saturated(std::max(y1, y2) + grow - shrink)});
}

void MetafileCanvas::Rectangle(int x1, int y1, int x2, int y2) { Box(emf::Rectangle, x1, y1, x2, y2); }

void MetafileCanvas::FillRect(const Rect& r) {
  if (!m_rec) return;
  // A rectangle without outline is one pixel smaller to the right and bottom,
  // so the fill covers exactly r.
  const bevaro::Pen saved = Pen;
  Pen.Style = psClear;
  // For r = {0, 0, 10, 10} this draws Rectangle(0, 0, 11, 11), whose bounds come out as 0 to 10;
  // the 64-bit sum with saturated keeps INT_MAX from overflowing.
  Rectangle(r.Left, r.Top, saturated(std::int64_t{r.Right} + 1), saturated(std::int64_t{r.Bottom} + 1));
  Pen = saved;
}

void MetafileCanvas::Ellipse(int x1, int y1, int x2, int y2) { Box(emf::Ellipse, x1, y1, x2, y2); }

void MetafileCanvas::MoveTo(int x, int y) {
  if (!m_rec) return;
  // Negative coordinates are stored as their two's-complement bits in the 32-bit fields.
  m_rec->Simple(emf::MoveToEx, {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)});
  m_pos = {x, y};
}

void MetafileCanvas::LineTo(int x, int y) {
  if (!m_rec) return;
  m_rec->UsePen(Pen);
  m_rec->Simple(emf::LineTo, {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)});
  // A pen 0 or 1 wide grows the bounds by 1, a pen 4 wide by 3; the line starts at the position
  // from the last MoveTo or LineTo.
  const int grow = std::max(1, Pen.Width) / 2 + 1;
  m_rec->AddBounds(inflated({std::min(x, m_pos.X), std::min(y, m_pos.Y), std::max(x, m_pos.X), std::max(y, m_pos.Y)},
                            grow));
  m_pos = {x, y};
}

void MetafileCanvas::Poly(std::uint32_t type16, std::uint32_t type32, std::span<const Point> points) {
  if (!m_rec || points.empty()) return;
  m_rec->UsePen(Pen);
  // Only a polygon fills, so a polyline leaves the brush as it is.
  if (type16 == emf::Polygon16) m_rec->UseBrush(Brush);
  Rect box{points[0].X, points[0].Y, points[0].X, points[0].Y};
  bool small = true;
  for (const Point& p : points) {
    box = {std::min(box.Left, p.X), std::min(box.Top, p.Y), std::max(box.Right, p.X), std::max(box.Bottom, p.Y)};
    // One point outside the 16-bit range makes the whole record use 32-bit points.
    small = small && p.X >= -32768 && p.X <= 32767 && p.Y >= -32768 && p.Y <= 32767;
  }
  auto& out = m_rec->Out;
  const auto start = m_rec->Begin(small ? type16 : type32);
  m_rec->WriteRect(box);
  out.WriteU32(static_cast<std::uint32_t>(points.size()));
  for (const Point& p : points) {
    if (small) {
      out.WriteI16(static_cast<std::int16_t>(p.X));
      out.WriteI16(static_cast<std::int16_t>(p.Y));
    } else {
      out.WriteI32(p.X);
      out.WriteI32(p.Y);
    }
  }
  m_rec->End(start);
  const int grow = std::max(1, Pen.Width) / 2 + 1;
  m_rec->AddBounds(inflated(box, grow));
}

void MetafileCanvas::Polyline(std::span<const Point> points) { Poly(emf::Polyline16, emf::Polyline, points); }

void MetafileCanvas::Polygon(std::span<const Point> points) { Poly(emf::Polygon16, emf::Polygon, points); }

void MetafileCanvas::StretchDraw(const Rect& r, const Bitmap& b) {
  if (!m_rec || b.Empty() || r.IsEmpty()) return;
  // The stretch mode is written only when it changes.
  m_rec->UseStretchMode(StretchMode);
  const Dib dib = toDib(b);
  auto& out = m_rec->Out;
  const auto start = m_rec->Begin(emf::StretchDIBits);
  m_rec->WriteRect({r.Left, r.Top, r.Right - 1, r.Bottom - 1});
  out.WriteI32(r.Left);
  out.WriteI32(r.Top);
  out.WriteI32(0);  // the whole bitmap is the source
  out.WriteI32(0);
  out.WriteI32(b.Width());
  out.WriteI32(b.Height());
  // 80 is the offset of the bitmap header from the start of the record, after the fixed fields;
  // the bits follow it.
  out.WriteU32(80);
  out.WriteU32(static_cast<std::uint32_t>(dib.Info.size()));
  out.WriteU32(static_cast<std::uint32_t>(80 + dib.Info.size()));
  out.WriteU32(static_cast<std::uint32_t>(dib.Bits.size()));
  out.WriteU32(0);  // DIB_RGB_COLORS
  out.WriteU32(emf::SrcCopy);
  out.WriteI32(r.Width());
  out.WriteI32(r.Height());
  out.WriteBytes(dib.Info);
  out.WriteBytes(dib.Bits);
  m_rec->End(start);
  m_rec->AddBounds(r);
}

void MetafileCanvas::StretchDraw(const Rect& r, const Metafile& m) {
  // An empty metafile or an empty rectangle writes nothing.
  if (m_rec && !m.Empty() && !r.IsEmpty()) m_rec->Embed(r, m);
}

int MetafileCanvas::Save() {
  if (!m_rec) return 0;
  m_rec->Save();
  // m_depth counts only the canvas's own saves, so Restore never pops below them into the levels
  // Embed makes.
  return ++m_depth;
}

void MetafileCanvas::Restore() {
  if (!m_rec || m_depth == 0) return;
  m_rec->Restore();
  --m_depth;
}

void MetafileCanvas::IntersectClipRect(const Rect& r) {
  if (m_rec) m_rec->Clip(r);
}

void MetafileCanvas::Comment(std::string_view data) {
  if (m_rec) m_rec->Comment(data);
}

}  // namespace bevaro
