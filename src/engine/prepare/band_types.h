#pragma once
// What each band type means to the preparation, in one table: whether it
// prints records, the data level it belongs to, the header and footer of a
// data level, where it prints, and which data band collects its aggregates.

#include <array>

#include "engine/band_view.h"
#include "engine/pages.h"

namespace bevaro {

struct BandTypeMeaning {
  bool Data = false;         // prints one copy per record
  int Level = 0;             // data level 1 to 3 of a master/detail/subdetail band, its header or footer
  bool Fixed = false;        // prints at a fixed height and never moves the print position
  int RecordBand = btNone;   // a footer shows the last record of this data band's group
  int Collector = btNone;    // the data band that collects the aggregate calls of its objects
};

namespace band_types_detail {

constexpr std::array<BandTypeMeaning, kBandTypeCount> makeTable() {
  std::array<BandTypeMeaning, kBandTypeCount> t{};
  t[btReportFooter].Collector = btMasterData;
  t[btPageFooter] = {false, 0, true, btNone, btMasterData};
  t[btMasterHeader].Level = 1;
  t[btMasterData] = {true, 1, false, btNone, btMasterData};
  t[btMasterFooter] = {false, 1, false, btMasterData, btMasterData};
  t[btDetailHeader].Level = 2;
  t[btDetailData] = {true, 2, false, btNone, btDetailData};
  t[btDetailFooter] = {false, 2, false, btDetailData, btDetailData};
  t[btSubDetailHeader].Level = 3;
  t[btSubDetailData] = {true, 3, false, btNone, btSubDetailData};
  t[btSubDetailFooter] = {false, 3, false, btSubDetailData, btSubDetailData};
  t[btOverlay].Fixed = true;
  t[btColumnFooter].Collector = btMasterData;
  t[btGroupFooter] = {false, 0, false, btMasterData, btMasterData};
  t[btTableData].Collector = btTableData;
  t[btTableFooter].Collector = btTableData;
  t[btNone].Fixed = true;
  return t;
}

}  // namespace band_types_detail

inline constexpr std::array<BandTypeMeaning, kBandTypeCount> kBandTypes = band_types_detail::makeTable();

/// The header, data and footer band types of data levels 1 to 3 (index 0 unused).
inline constexpr int kHeaderOfLevel[] = {btNone, btMasterHeader, btDetailHeader, btSubDetailHeader};
inline constexpr int kDataOfLevel[] = {btNone, btMasterData, btDetailData, btSubDetailData};
inline constexpr int kFooterOfLevel[] = {btNone, btMasterFooter, btDetailFooter, btSubDetailFooter};

constexpr bool levelsAgree() {
  for (int level = 1; level <= 3; ++level) {
    if (!kBandTypes[kDataOfLevel[level]].Data || kBandTypes[kDataOfLevel[level]].Level != level) return false;
    if (kBandTypes[kHeaderOfLevel[level]].Level != level || kBandTypes[kFooterOfLevel[level]].Level != level)
      return false;
    if (kBandTypes[kFooterOfLevel[level]].RecordBand != kDataOfLevel[level]) return false;
    if (kBandTypes[kDataOfLevel[level]].Collector != kDataOfLevel[level]) return false;
  }
  return true;
}
static_assert(kBandTypeCount == btNone + 1, "one meaning per band type");
static_assert(levelsAgree(), "each data level's header, data band and footer belong together");
static_assert(!kBandTypes[btTableData].Data, "table columns are printed across a band, not as records");
static_assert(kBandTypes[btGroupFooter].RecordBand == btMasterData, "groups run over the master records");
static_assert(kBandTypes[btReportFooter].Collector == btMasterData && kBandTypes[btPageFooter].Fixed,
              "report and page footers total the master records; page footers stay at the bottom");

/// True for the bands printed once per record of master, detail and subdetail data.
constexpr bool printsPerRecord(int type) { return type >= 0 && type < kBandTypeCount && kBandTypes[type].Data; }

}  // namespace bevaro
