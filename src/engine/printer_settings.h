#pragma once
// Printer settings: turn a paper format (size code, width, height, orientation)
// into the page metrics layout uses, and, while a print job runs, into the
// printer's own settings.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/geometry.h"
#include "platform/string_list.h"

namespace bevaro {

class Metafile;

/// Page metrics of a paper format; layout values in pixels at 96 per inch.
struct PageMetrics {
  int DevicePageWidth = 0, DevicePageHeight = 0;  // printer pixels, set while printing
  int PageWidthPx = 0, PageHeightPx = 0;
  int DeviceOffsetX = 0, DeviceOffsetY = 0;        // printer offsets, set while printing
  int PrintOffsetX = 0, PrintOffsetY = 0;
  int PrintWidthPx = 0, PrintHeightPx = 0;
  bool operator==(const PageMetrics&) const = default;
};

/// One entry of the paper table; sizes in tenths of a millimetre.
struct PaperFormat {
  int Code;
  const char* Name;  // UTF-8
  int Width, Height;
};

constexpr int kCustomPaper = 256;
constexpr int kPaperCount = 67;
/// The paper table: the Windows codes 1 to 66 and the custom size 256.
const std::array<PaperFormat, kPaperCount>& paperTable();

/// What a print job needs from the real printer. Device units are the
/// printer's own pixels, counted from the corner of its printable area.
class PrinterDevice {
 public:
  virtual ~PrinterDevice() = default;
  /// Sets the paper of the next job (size 256: width and height in tenths of a millimetre).
  virtual void ApplyPaper(int paperSize, int width, int height, int orientation) = 0;
  virtual int PrinterCount() const = 0;
  /// The index of the printer in use among the PrinterCount() printers; -1
  /// when it is not among them (gone since it was chosen).
  virtual int CurrentPrinter() const = 0;
  /// Chooses a printer by index; an index outside the list keeps the one in use.
  virtual void SelectPrinter(int index) = 0;
  /// Pixels per inch across and down.
  virtual Point Resolution() const = 0;
  /// Where the printable area starts on the paper, in printer pixels.
  virtual Point PhysicalOffset() const = 0;

  /// Starts a print job under title (UTF-8).
  virtual void BeginDoc(const std::string& title) = 0;
  /// The next page drawn goes on a new sheet.
  virtual void NewPage() = 0;
  /// Plays a page's metafile so that its frame fills target. Throws Error when
  /// the job cannot be written.
  virtual void DrawPage(const Metafile& page, const Rect& target) = 0;
  /// Ends the job and hands it to the printer. Throws Error when the printer
  /// does not take it (gone, refusing jobs, no printer at all).
  virtual void EndDoc() = 0;
  /// Drops the job: nothing of it reaches the printer.
  virtual void Abort() = 0;
};

class TPrinterSettings {
 public:
  TPrinterSettings();

  std::string DeviceName, DriverName, PortName;
  PrinterDevice* Printer = nullptr;
  StringList PaperNames;
  StringList Printers;
  int PrinterIndex = 0;
  std::uint8_t Orientation = 0;  // 0 portrait, 1 landscape
  int PaperSize = 9;
  int PaperWidth = 2100;
  int PaperHeight = 2970;
  std::vector<std::int16_t> PaperTypes;
  int PaperCount = kPaperCount;

  /// Stores the format unless it is the same as the stored one, then applies it.
  void SetPaper(int size, int width, int orientation, int height);
  /// Same code and orientation, and for the custom size the same width and height.
  bool SameFormat(int size, int width, int orientation, int height) const;
  /// Brings the stored format into effect: the table's size for a known code, or the printer's.
  void Apply();
  /// The layout part of the metrics: paper in pixels, a fixed 18-pixel printable border.
  void ComputePageMetrics(PageMetrics& m) const;
  void SetPrinterIndex(int index);
  /// Takes the printer; the list shows the single entry "Stampante predefinita".
  void SetPrinter(PrinterDevice* printer);
};

/// The settings of the calling thread: a paper format is applied and read back
/// while a page is laid out, so two reports prepared on two threads must not
/// share them.
TPrinterSettings& printerSettings();

}  // namespace bevaro
