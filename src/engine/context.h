#pragma once
// What the objects and expressions of a report read while it is prepared or
// printed: the report, the page and band being built, the page counters, the
// error flag that stops them, and the current run. Objects, band output and
// text expansion read and set these. They form one value, current per
// thread, so one process can prepare several reports at once on threads.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/string_list.h"
#include "platform/variant.h"

namespace bevaro {

class Canvas;
class PageRun;
class RunState;
class TbvBand;
class TbvReport;
class TbvView;

/// OutputMode values: objects draw their design appearance, or the printed one.
constexpr int kDesignOutput = 0;
constexpr int kPrintOutput = 1;

/// The version the template writer produces when every text fits CP1252.
constexpr int kCurrentTemplateVersion = 29;
/// The same layout with UTF-8 texts, written when a text needs it.
constexpr int kUtf8TemplateVersion = 30;

struct EngineContext {
  /// The report objects belong to: set when a report is created, reads a template or is prepared.
  TbvReport* CurReport = nullptr;
  /// The report being prepared or printed.
  TbvReport* PreparingReport = nullptr;
  /// The preparation running on this thread.
  RunState* Run = nullptr;
  PageRun* CurPage = nullptr;   // page run being built
  TbvBand* CurBand = nullptr;   // run-time band being printed or measured
  TbvView* CurView = nullptr;   // object being drawn or expanded
  Canvas* CurCanvas = nullptr;  // canvas of the prepared page being drawn

  int PageNo = 0;           // index of the prepared page being drawn
  int TotalPages = 0;       // page count of a first pass
  int CurTemplatePage = 0;  // 1-based number of the template page being built
  /// Interleaved order of the prepared pages: entry j is the page shown at position j.
  std::vector<int> PageOrder;

  bool ErrorFlag = false;            // the first preparation error happened
  std::string ErrorText;             // and this is its message
  std::string ErrorMessage;          // the same message without where it happened
  bool FirstPass = false;            // first of two passes: nothing drawn, no aggregates
  int OutputMode = kDesignOutput;
  int TemplateVersion = kCurrentTemplateVersion;  // of the template being read
  /// Where the template being read or written starts in its stream: stored
  /// positions count from there, so a template may sit inside a larger stream.
  std::int64_t TemplateOrigin = 0;

  int CurLevel = 0;                  // data-loop level
  int TableRow = 0;                  // table row counter
  TbvBand* AggregateBand = nullptr;  // band that registers aggregate calls
  int BandBottom = 0;                // lowest edge reached while a band is measured
  int TextHeight = 0;                // height of the text a memo laid out last

  double PrepDate = 0;  // serial date taken when preparation starts (DATE)
  double PrepTime = 0;  // time of day taken then (TIME)
  Variant LastValue;    // the value last evaluated for display (VALUE)

  /// A shared temporary list (single strings through the list encoding, memo layout).
  StringList ScratchList;
  /// The screen's pixels per inch; layout is at 96 and there is no other screen here.
  int ScreenPPI = 96;
  /// A print job is running: paper formats go to the real printer.
  bool PrinterSelected = false;
};

/// The engine context of the calling thread.
EngineContext& engine();

/// Saves the calling thread's engine context and gives it back, whatever
/// happened in between, when the guard goes out of scope.
class EngineContextGuard {
 public:
  EngineContextGuard() : m_saved(engine()) {}
  ~EngineContextGuard() { engine() = m_saved; }
  EngineContextGuard(const EngineContextGuard&) = delete;
  EngineContextGuard& operator=(const EngineContextGuard&) = delete;

 private:
  EngineContext m_saved;
};

}  // namespace bevaro
