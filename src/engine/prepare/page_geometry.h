#pragma once
// Where the printable area of a template page lies: pure functions of its
// margins and paper, and of the page footer and column footer bands of its run.

namespace bevaro {

class PageRun;
class TbvBand;
class TbvPage;

/// Where the printable area of a page starts and ends, from its margins (or
/// the printer's offsets where a margin is 0). BottomY leaves room for the
/// page footer band when it has objects.
int TopY(const TbvPage& page);
int LeftX(const TbvPage& page);
int RightX(const TbvPage& page);
int BottomY(const PageRun& page);
/// The sheet's bottom margin: nothing printed goes below it.
int SheetBottomY(const TbvPage& page);
/// The room a band leaves free below itself on a column: the column footer's,
/// except for the column footer itself and once the column has its footer.
int ReserveBelow(const TbvBand& band);

}  // namespace bevaro
