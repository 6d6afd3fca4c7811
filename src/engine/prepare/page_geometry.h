#pragma once
// Where the printable area of a template page lies: pure functions of its
// margins, paper and page footer band.

namespace bevaro {

class TbvPage;

/// Where the printable area of a page starts and ends, from its margins (or
/// the printer's offsets where a margin is 0). BottomY leaves room for the
/// page footer band when it has objects.
int TopY(const TbvPage& page);
int LeftX(const TbvPage& page);
int RightX(const TbvPage& page);
int BottomY(const TbvPage& page);
/// The sheet's bottom margin: nothing printed goes below it.
int SheetBottomY(const TbvPage& page);

}  // namespace bevaro
