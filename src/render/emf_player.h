#pragma once
// Plays an enhanced metafile onto any QPainter (image, PDF, SVG, widget,
// printer): the frame of the metafile fills a target rectangle at any zoom,
// text goes where its recorded advances put it, clipping and rotation as GDI
// does them. A hook may skip drawing records or play them highlighted.

#include <QRectF>
#include <QTransform>
#include <functional>

#include "graphics/emf_reader.h"

class QPainter;

namespace bevaro {

class CairoPainter;
class Metafile;

/// What to do with one drawing record.
enum class RecordAction { Skip, Play, PlayHighlighted };

/// The player's view of a record, for a hook.
struct PlaybackRecord {
  const EmfRecord& Record;
  int Index;                  // 0 for the header, then one more per record
  int PenWidth;               // width of the selected pen, logical units
  QTransform LogicalToDevice; // logical units to the painter's device pixels
};

/// Consulted for every drawing record (state records always play).
using RecordHook = std::function<RecordAction(const PlaybackRecord&)>;

/// Plays a metafile so that its frame fills target (in the painter's current
/// coordinates). Damaged records are skipped; the painter's own state is left
/// as it was.
void playMetafile(QPainter& painter, const Metafile& m, const QRectF& target, const RecordHook& hook = {});

/// The same onto cairo (PDF output), without a hook.
void playMetafile(CairoPainter& painter, const Metafile& m, const QRectF& target);

/// The same for the bytes of a metafile; throws ImageError when they are not one.
void playMetafile(QPainter& painter, std::string_view bytes, const QRectF& target,
                  const RecordHook& hook = {});

}  // namespace bevaro
