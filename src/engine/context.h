#pragma once
// The engine's process-wide state. Only one preparation runs at a time, and
// every part of the engine (objects, page builder, band output, text
// expansion) reads and sets these while it works.

#include <cstdint>
#include <string>

#include "platform/string_list.h"
#include "platform/variant.h"

namespace bevaro {

class Canvas;
class TbvBand;
class TbvPage;
class TbvReport;
class TbvView;

/// OutputMode values: objects draw their design appearance, or the printed one.
constexpr int kDesignOutput = 0;
constexpr int kPrintOutput = 1;

/// The version the template writer produces.
constexpr int kCurrentTemplateVersion = 29;

/// The report objects belong to: set when a report is created, reads a template or is prepared.
inline TbvReport* CurReport = nullptr;
/// The report being prepared or printed; its Terminated flag stops every loop.
inline TbvReport* PreparingReport = nullptr;
inline TbvPage* CurPage = nullptr;    // template page being built
inline TbvBand* CurBand = nullptr;    // run-time band being printed or measured
inline TbvView* CurView = nullptr;    // object being drawn or expanded
inline Canvas* CurCanvas = nullptr;   // canvas of the prepared page being drawn

inline int PageNo = 0;           // index of the prepared page being drawn
inline int TotalPages = 0;       // page count of a first pass
inline int CurTemplatePage = 0;  // 1-based number of the template page being built

inline bool ErrorFlag = false;  // the first preparation error happened
inline std::string ErrorText;   // and this is its message
inline std::string ErrorMessage;  // the same message without where it happened
inline bool FirstPass = false;  // first of two passes: nothing drawn, no aggregates
inline int OutputMode = kDesignOutput;
inline int TemplateVersion = kCurrentTemplateVersion;  // of the template being read
/// Where the template being read or written starts in its stream: stored
/// positions count from there, so a template may sit inside a larger stream.
inline std::int64_t TemplateOrigin = 0;

// A template page continued on the previous prepared page.
inline bool AppendToPrevPage = false;
inline int SavedCurY = 0;
inline int SavedBottomY = 0;
inline bool FooterPending = false;

inline int CurLevel = 0;                // data-loop level
inline int TableRow = 0;                // table row counter
inline bool TableDrawing = false;       // table re-entrancy guard
inline TbvBand* AggregateBand = nullptr;  // band that registers aggregate calls
inline int BandBottom = 0;              // lowest edge reached while a band is measured

inline double PrepDate = 0;  // serial date taken when preparation starts (DATE)
inline double PrepTime = 0;  // time of day taken then (TIME)
inline Variant LastValue;    // the value last evaluated for display (VALUE)

/// A shared temporary list (single strings through the list encoding, memo layout).
inline StringList ScratchList;
/// The screen's pixels per inch; layout is at 96 and there is no other screen here.
inline int ScreenPPI = 96;
/// A print job is running: paper formats go to the real printer.
inline bool PrinterSelected = false;

}  // namespace bevaro
