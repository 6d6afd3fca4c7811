#pragma once
// The aggregates a data band collects (SUM, AVG, MIN, MAX): their keys, how
// they restart at group boundaries and grow record by record, and the
// notifications the report sends when a band's data source moves.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/data_sources.h"
#include "platform/variant.h"

namespace bevaro {

class TbvBand;

/// One aggregate call of one object, the parts its key text is made of.
struct AggregateKey {
  std::string Function;    // "SUM", "AVG", "MIN" or "MAX"
  std::string Argument;    // the argument's raw text
  std::string ObjectName;  // the object that calls it

  /// Function, "(", argument, ")", object name and a character coding the
  /// name's length: the key of a table aggregate.
  std::string TableText() const;
  /// The table key followed by a character coding the group level of the band
  /// that registers it: the key of a running aggregate.
  std::string RunningText(std::uint8_t level) const;

  bool operator==(const AggregateKey&) const = default;
};

/// The type of the data band that collects the aggregate calls of an object
/// in a band of bandType while a page is set up; btNone (no data) for bands
/// that cannot hold aggregates.
int AggregateCollectorType(int bandType);

/// The group level the aggregates of a band's objects carry in their keys: the
/// band's own, but above every group level for the report footer, so that a
/// grand total restarts only when its data starts, never at a group change.
std::uint8_t AggregateLevel(const TbvBand& band);

/// The value an aggregate restarts from: the integer 0 for SUM and AVG, the
/// Real 1e200 for MIN, -1e200 for MAX; Empty for any other name.
Variant InitialAggregateValue(std::string_view function);

/// Combines value into an aggregate that already holds count values: SUM adds,
/// AVG keeps the mean, MIN and MAX keep the lesser or greater. Throws the
/// operator error when the values do not combine.
Variant CombineAggregate(std::string_view function, const Variant& aggregate, const Variant& value, int count);

/// Restarts the band's running aggregates registered at level or below and
/// counts a reset (RecordCount 0, ResetCount + 1). Nothing in a first pass.
void ResetAggregates(TbvBand& band, std::uint8_t level);

/// Adds the current record to the band's aggregates. Nothing in a first pass
/// or when the band's data source is at its end. An argument that fails to
/// evaluate throws, for the data loop to report.
void AccumulateAggregates(TbvBand& band);

/// Resets every running aggregate of the band, of every group level, then
/// accumulates the current record.
void StartAggregates(TbvBand& band);

/// Tells the current report's OnDataSetWork that the band's data source moved
/// (or was opened or closed); the handler may change the source's RangeEndCount.
void DataSetWork(TbvBand& band, TbvDataSetOperation operation);

}  // namespace bevaro
