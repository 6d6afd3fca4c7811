#pragma once
// Band output: prints one run-time band on the prepared page being drawn. It
// places the band at the print position, measures and stretches it, breaks to
// the next column or page when it does not fit, splits a splittable band over
// pages, hands subreports to their runner and prints table bands across it.

#include <cstdint>

namespace bevaro {

class BandPrinter;
class TbvBand;
class TbvView;

/// Band output as the page flow and the subreport runner print through it.
const BandPrinter& BandOutputPrinter();

/// Prints the band; true when it could not be printed where it stood (hidden,
/// empty copies, did not fit, or subreports that did not finish).
bool DrawBand(TbvBand& band);
/// Prints the band's objects at the print position.
void DrawBandContent(TbvBand& band);
/// The band's height with its stretched texts measured.
int MeasureBand(TbvBand& band);
/// The height the fit test uses: a data band with chained bands that print
/// with it counts them too.
int BandHeight(TbvBand& band);
/// True when a band of that height at y does not fit above the column footer;
/// unless testOnly, also moves to the next column or page.
bool BreakIfFull(TbvBand& band, int y, int height, bool testOnly);
/// Draws the band's objects; true when a subreport took over the rest of the band.
bool DrawObjects(TbvBand& band, std::uint8_t drawMode);
/// Draws one object at the band's position and column; errors go to the
/// preparation error report. Nothing of it shows below cutAt (a y on the
/// page, 0 for the bottom margin), and a cut object is reported.
void DrawObject(TbvBand& band, TbvView& view, std::uint8_t drawMode, int cutAt = 0);
/// Prints a splittable band, continuing on the following pages.
void SplitDraw(TbvBand& band, std::uint8_t drawMode);
/// Prints the table bands across the band, continuing on further pages when wider than the page.
void PrintTable(TbvBand& band);

}  // namespace bevaro
