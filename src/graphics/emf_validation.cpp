/*
 * Checks a metafile strictly. The tolerant reader splits the file into records first, and if it
 * refuses the file, its message is the only result. Otherwise the header record's counts, sizes
 * and description are compared with the file. Each record is then checked in file order against
 * its fixed size and its type's own layout. The set of created object indices and the SAVEDC depth
 * are carried from record to record, so a SELECTOBJECT, DELETEOBJECT or RESTOREDC is judged by the
 * records before it.
 */
#include "graphics/emf_validation.h"

#include <set>

#include "graphics/emf_format.h"
#include "graphics/emf_reader.h"
#include "graphics/emf_rules.h"
#include "graphics/image_error.h"
#include "graphics/messages.h"

namespace bevaro {

namespace {

/// The size a record of a fixed layout must have; 0 for records of varying size.
std::uint32_t fixedSize(std::uint32_t type) {
  using namespace emf;
  // Only the types listed here get a size check; the others return 0, which skips it. For example,
  // SaveDC carries nothing beyond type and size, so it must be exactly 8 bytes.
  switch (type) {
    case SaveDC: case BeginPath: case EndPath: case CloseFigure: case FillPath: case StrokeAndFillPath:
    case StrokePath: case FlattenPath: case WidenPath: case AbortPath: case RealizePalette: case SetMetaRgn:
      return 8;
    case RestoreDC: case SetBkMode: case SetBkColor: case SetTextColor: case SetTextAlign: case SetMapMode:
    case SetStretchBltMode: case SetPolyFillMode: case SetRop2: case SetArcDirection: case SelectObject:
    case DeleteObject: case SetMiterLimit: case SetIcmMode: case SetLayout: case SelectClipPath:
    case SetMapperFlags: case SelectPalette:
      return 12;
    case SetWindowExtEx: case SetWindowOrgEx: case SetViewportExtEx: case SetViewportOrgEx: case MoveToEx:
    case LineTo: case SetBrushOrgEx: case OffsetClipRgn:
      return 16;
    case SetPixelV: return 20;
    case IntersectClipRect: case ExcludeClipRect: case emf::Rectangle: case Ellipse: case CreateBrushIndirect:
      return 24;
    case CreatePen: case AngleArc: return 28;
    case RoundRect: case ScaleViewportExtEx: case ScaleWindowExtEx: return 32;
    case SetWorldTransform: return 32;
    case ModifyWorldTransform: return 36;
    case Arc: case ArcTo: case Chord: case Pie: return 40;
    default: return 0;
  }
}

/// Whether a bitmap header and its bits lie inside the record and the bits
/// hold every row the header promises. A record without a bitmap passes.
bool bitmapFits(const EmfRecord& r, std::uint64_t infoField) {
  // The field at infoField starts four 32-bit values: the header's offset and size, then the bits'
  // offset and size. The offsets count from the record's start.
  const std::uint32_t infoAt = r.U32(infoField), infoSize = r.U32(infoField + 4);
  const std::uint32_t bitsAt = r.U32(infoField + 8), bitsSize = r.U32(infoField + 12);
  // A zero header size means the record carries no bitmap.
  if (infoSize == 0) return true;
  // A header of 40 bytes is the smallest that holds the width, height, bit count and compression
  // read below.
  if (!fits(r.Data, infoAt, infoSize) || !fits(r.Data, bitsAt, bitsSize) || infoSize < 40) return false;
  const std::int64_t width = lei32(r.Data, infoAt + 4), height = lei32(r.Data, infoAt + 8);
  const std::uint32_t bitCount = le16(r.Data, infoAt + 14), compression = le32(r.Data, infoAt + 16);
  // Compression 0 and 3 store raw rows (BI_RGB, BI_BITFIELDS), whose length can be worked out
  // here.
  if (compression != 0 && compression != 3) return true;  // compressed bits say their own length
  // Each row is padded to 32 bits. For example, width 10 at 24 bits gives (240 + 31) / 32 * 4 = 32
  // bytes. A negative height marks top-down rows, so only its magnitude counts.
  const std::int64_t stride = (width * bitCount + 31) / 32 * 4;
  return width >= 0 && stride * (height < 0 ? -height : height) <= bitsSize;
}

}  // namespace

std::vector<std::string> emfProblems(std::string_view bytes) {
  std::vector<EmfRecord> records;
  try {
    records = readEmfRecords(bytes);
  } catch (const ImageError& e) {
    // A file the reader refuses gives only that refusal, with no record-by-record checks.
    return {e.what()};
  }
  std::vector<std::string> problems;
  const auto fault = [&](const EmfRecord& r, const std::string& why) {
    problems.push_back(msg::badMetafileRecord(r.Offset, why));
  };
  const EmfHeader header = readEmfHeader(bytes);
  const EmfRecord& head = records.front();
  if (header.Bytes != bytes.size()) fault(head, "la lunghezza dichiarata non è quella del file");
  if (header.Records != records.size()) fault(head, "il numero di record dichiarato è errato");
  // Offset 60 holds the description's length in UTF-16 units, so it takes twice that many bytes.
  // The description must start at or after 88, the end of the base header.
  const std::uint32_t descriptionLength = head.U32(60), descriptionAt = head.U32(64);
  if (descriptionLength > 0 &&
      (descriptionAt < 88 || !fits(head.Data, descriptionAt, 2ull * descriptionLength)))
    fault(head, "descrizione fuori dall'intestazione");
  // Without a description, the header must be one of the three known sizes: the 88-byte base
  // header or its 100- and 108-byte extensions.
  if (descriptionLength == 0 && head.Size() != 88 && head.Size() != 100 && head.Size() != 108)
    fault(head, "dimensione dell'intestazione errata");

  // Indices made by CREATE records and not yet deleted. An out-of-range index is still inserted,
  // so later uses of it are not reported again.
  std::set<std::uint32_t> created;
  std::size_t depth = 0;
  for (const EmfRecord& r : records) {
    const std::uint32_t fixed = fixedSize(r.Type);
    // A wrong size is reported, and the type-specific checks below still run.
    if (fixed != 0 && r.Size() != fixed) fault(r, "dimensione errata per il tipo " + std::to_string(r.Type));
    switch (r.Type) {
      case emf::Eof:
        // An EOF record has 20 bytes plus 4 per palette entry counted at offset 8, and its last
        // value repeats the record's size. With no palette, that is 20 bytes, with 20 stored at
        // offset 16.
        if (r.Size() != 20 + 4ull * r.U32(8) || r.U32(r.Size() - 4) != r.Size()) fault(r, "record di fine errato");
        break;
      case emf::CreatePen: case emf::ExtCreatePen: case emf::CreateBrushIndirect: case emf::CreateDIBPatternBrushPt:
      case emf::CreateMonoBrush: case emf::ExtCreateFontIndirectW: case emf::CreatePalette:
        if (r.U32(8) == 0 || r.U32(8) >= header.Handles) fault(r, "oggetto fuori dalla tabella");
        created.insert(r.U32(8));
        if (r.Type == emf::ExtCreateFontIndirectW && r.Size() < 104) fault(r, "carattere troncato");
        // An extended pen has 52 fixed bytes, then 4 bytes per style entry counted at offset 48.
        // Its bitmap fields start at 12.
        if (r.Type == emf::ExtCreatePen && (r.Size() < 52 + 4ull * r.U32(48) || !bitmapFits(r, 12)))
          fault(r, "penna fuori dal record");
        if (r.Type == emf::CreateDIBPatternBrushPt && !bitmapFits(r, 16)) fault(r, "bitmap fuori dal record");
        break;
      case emf::SelectObject:
        // A stock handle needs no CREATE record.
        if (!emf::stockObject(r.U32(8)) && !created.count(r.U32(8))) fault(r, "oggetto mai creato");
        break;
      case emf::DeleteObject:
        // erase removes the index, so a second DELETE of the same index is reported.
        if (!created.erase(r.U32(8))) fault(r, "oggetto mai creato");
        break;
      case emf::SaveDC:
        ++depth;
        break;
      case emf::RestoreDC:
        // A RESTOREDC naming no saved level leaves the depth as it was.
        if (const auto level = emf::restoredDepth(r.I32(8), depth)) depth = *level;
        else fault(r, "livello salvato inesistente");
        break;
      case emf::ExtTextOutA: case emf::ExtTextOutW:
        if (!emfText(r)) fault(r, "testo fuori dal record");
        break;
      case emf::StretchDIBits: case emf::SetDIBitsToDevice:
        if (r.Size() < (r.Type == emf::StretchDIBits ? 80u : 76u) || !bitmapFits(r, 48))
          fault(r, "bitmap fuori dal record");
        break;
      case emf::BitBlt: case emf::StretchBlt:
        if (r.Size() < (r.Type == emf::StretchBlt ? 108u : 100u) || !bitmapFits(r, 84))
          fault(r, "bitmap fuori dal record");
        break;
      default:
        // For point records, the expected size is 28 bytes, or 32 for multi-figure records (figure
        // count at 24), plus 4 per figure count, plus 8 bytes per point (4 when Small). For
        // example, a multi-figure record with 2 figures and 5 full-size points: 32 + 8 + 40 = 80.
        if (const auto shape = emfPolyShape(r.Type)) {
          const auto figures = emfPolyFigures(r);
          std::uint64_t points = 0, counts = 0;
          if (figures)
            for (const auto& f : *figures) points += f.size();
          if (shape->Multi) counts = r.U32(24);
          const std::uint64_t expected = (shape->Multi ? 32 : 28) + 4 * counts + points * (shape->Small ? 4 : 8);
          // The total of the parsed figures' points must also equal the declared point count.
          if (!figures || points != r.U32(shape->Multi ? 28 : 24) || r.Size() != expected)
            fault(r, "punti fuori dal record");
        }
    }
  }
  return problems;
}

}  // namespace bevaro
