#pragma once
// PLACEHOLDER until the aggregates branch lands.
#include "engine/data_sources.h"
namespace bevaro {
class TbvBand;
inline void ResetAggregates(TbvBand&, std::uint8_t) {}
inline void AccumulateAggregates(TbvBand&) {}
inline void StartAggregates(TbvBand&) {}
inline void DataSetWork(TbvBand&, TbvDataSetOperation) {}
}  // namespace bevaro
