#pragma once
// Band types and options, and the band object that marks a band's strip on a
// template page (its record is the common object record).

#include <array>
#include <cstdint>
#include <string>

#include "engine/view.h"

namespace bevaro {

enum TbvBandType : std::uint8_t {
  btReportTitle = 0,
  btReportFooter = 1,
  btPageHeader = 2,
  btPageFooter = 3,
  btMasterHeader = 4,
  btMasterData = 5,
  btMasterFooter = 6,
  btDetailHeader = 7,
  btDetailData = 8,
  btDetailFooter = 9,
  btSubDetailHeader = 10,
  btSubDetailData = 11,
  btSubDetailFooter = 12,
  btOverlay = 13,
  btColumnHeader = 14,
  btColumnFooter = 15,
  btGroupHeader = 16,
  btGroupFooter = 17,
  btTableHeader = 18,
  btTableData = 19,
  btTableFooter = 20,
  btNone = 21,
};

/// The Italian caption of each band type, in code order.
const std::array<std::string, 22>& bandCaptions();
bool isDataBandType(int type);
/// Table bands run down the page (a column range) instead of across it.
bool isVerticalBandType(int type);

/// Band option bits of a band object's Flags.
enum TbvBandOption : std::uint16_t {
  boStretched = 1,
  boForceNewPage = 2,
  boPrintIfDetailEmpty = 4,
  boSplittable = 8,
  boCompleteList = 16,
};

/// Whether an option counts for a band type (for other types it reads as off).
bool optionCounts(TbvBandOption option, int bandType);

class TbvBandView : public TbvView {
 public:
  explicit TbvBandView(TbvReport* report);
  std::string ClassName() const override { return "TbvBandView"; }

  bool IsDataBand() const override { return isDataBandType(BandType()); }
  /// Design appearance: a patterned strip across (or down) the page with a caption tab.
  void Draw(bevaro::Canvas& canvas) override;
  void AddMenuItems(MenuModel& menu) override;
  ClipArea ClipRegion(bool grow) const override;

  std::uint8_t BandType() const { return static_cast<std::uint8_t>(FrameFlags & 0xFF); }
  /// The option bit when it counts for this band's type.
  bool HasOption(TbvBandOption option) const { return optionCounts(option, BandType()) && (Flags & option); }
  bool Stretched() const { return HasOption(boStretched); }
  bool ForceNewPage() const { return HasOption(boForceNewPage); }
  bool PrintIfDetailEmpty() const { return HasOption(boPrintIfDetailEmpty); }
  bool Splittable() const { return HasOption(boSplittable); }
  bool CompleteList() const { return HasOption(boCompleteList); }
  /// The data source name of a data band.
  const std::string& DataSetName() const { return AuxText; }
  /// The condition of a group header.
  const std::string& GroupCondition() const { return AuxText; }

 private:
  Rect captionTab() const;
};

}  // namespace bevaro
