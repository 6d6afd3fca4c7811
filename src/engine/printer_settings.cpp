/*
 * Holds the calling thread's paper format and printer choice. Apply brings the stored format into
 * effect, either handing it to a selected printer or refilling the paper lists from the table and
 * taking the size from it. ComputePageMetrics turns the stored tenths of a millimetre into layout
 * pixels at 96 per inch.
 */
#include "engine/printer_settings.h"

#include <utility>

#include "engine/context.h"
#include "engine/report_messages.h"

namespace bevaro {

namespace {
// The printable area is a fixed border whatever the printer.
constexpr int kPrintBorderPx = 18;
}  // namespace

TPrinterSettings::TPrinterSettings() {
  // Starts with the single default printer entry and the table's size for the default code.
  SetPrinter(nullptr);
  Apply();
}

bool TPrinterSettings::SameFormat(int size, int width, int orientation, int height) const {
  if (size != PaperSize || orientation != Orientation) return false;
  return size != kCustomPaper || (width == PaperWidth && height == PaperHeight);
}

void TPrinterSettings::SetPaper(int size, int width, int orientation, int height) {
  if (!SameFormat(size, width, orientation, height)) {
    PaperSize = size;
    PaperWidth = width;
    PaperHeight = height;
    Orientation = static_cast<std::uint8_t>(orientation);
  }
  Apply();
}

void TPrinterSettings::Apply() {
  if (engine().PrinterSelected && Printer) {
    Printer->ApplyPaper(PaperSize, PaperWidth, PaperHeight, Orientation);
    return;
  }
  PaperNames.Clear();
  PaperTypes.clear();
  for (const auto& p : paperTable()) {
    PaperNames.Add(p.Name);
    PaperTypes.push_back(static_cast<std::int16_t>(p.Code));
    // Every table entry is listed, but only the entry matching a non-custom code sets the size,
    // swapped for landscape.
    if (PaperSize == kCustomPaper || p.Code != PaperSize) continue;
    PaperWidth = p.Width;
    PaperHeight = p.Height;
    if (Orientation == 1) std::swap(PaperWidth, PaperHeight);
  }
  PaperCount = kPaperCount;
}

void TPrinterSettings::ComputePageMetrics(PageMetrics& m) const {
  // 254 tenths of a millimetre make an inch: a width of 2100 gives 201600 / 254 = 793 pixels, and
  // a print width of 793 - 36 = 757.
  m.PageWidthPx = static_cast<int>(static_cast<long long>(PaperWidth) * 96 / 254);
  m.PageHeightPx = static_cast<int>(static_cast<long long>(PaperHeight) * 96 / 254);
  m.PrintOffsetX = m.PrintOffsetY = kPrintBorderPx;
  m.PrintWidthPx = m.PageWidthPx - 2 * kPrintBorderPx;
  m.PrintHeightPx = m.PageHeightPx - 2 * kPrintBorderPx;
}

void TPrinterSettings::SetPrinterIndex(int index) {
  PrinterIndex = index;
  if (!engine().PrinterSelected) {
    Apply();
    return;
  }
  if (Printer && Printer->PrinterCount() > 0) Printer->SelectPrinter(index);
}

void TPrinterSettings::SetPrinter(PrinterDevice* printer) {
  Printers.Clear();
  PrinterIndex = 0;
  Printer = printer;
  Printers.Add(msg::defaultPrinter);
}

TPrinterSettings& printerSettings() {
  thread_local TPrinterSettings instance;
  return instance;
}

}  // namespace bevaro
