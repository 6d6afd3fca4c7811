#pragma once
// The run-time band: one strip of a template page while a report is prepared,
// with its resolved options, its objects and its data source. The page builder
// creates and fills these; objects read their band's geometry and options.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/string_list.h"
#include "platform/variant.h"

namespace bevaro {

class TbvBandView;
class TbvDataset;
class TbvPage;
class TbvView;

class TbvBand {
 public:
  TbvBand(std::uint8_t bandType, TbvPage* page) : Page(page), BandType(bandType) {}
  ~TbvBand();
  TbvBand(const TbvBand&) = delete;
  TbvBand& operator=(const TbvBand&) = delete;
  void SetDataSet(const std::string& name);
  TbvPage* Page = nullptr;
  std::uint8_t BandType = 0;
  TbvBand* Next = nullptr;  // the chain of bands of one type, ordered by Y
  TbvBand* Prev = nullptr;
  int FirstSubReport = 0;
  int SubReportBottom = 0;
  std::uint8_t Done = 0;
  std::vector<std::uint8_t> SubReportFinished;  // one flag per subreport object, in Objects order
  int LineNo = 1;
  int LineThrough = 1;
  Variant LastGroupValue;
  TbvBand* Tail = nullptr;
  TbvBand* GroupFooter = nullptr;
  std::uint8_t GroupLevel = 0;
  std::uint8_t DrawEmpty = 0;
  int X = 0, Y = 0, DX = 0, DY = 0;  // the strip, copied from the band object
  int StretchedHeight = 0;           // height computed for a stretched or split band
  TbvBandView* View = nullptr;       // the band object; none for a band type without one
  std::uint8_t PrintIfDetailEmpty = 0, ForceNewPage = 0, Stretched = 0, Splittable = 0, CompleteList = 0;
  std::vector<TbvView*> Objects;
  TbvDataset* DataSet = nullptr;
  int RecordCount = 0, ResetCount = 0, MaxRecordCount = 0;
  StringList RunningAggregates;
  StringList TableAggregates;
  std::string GroupCondition;
};

}  // namespace bevaro
