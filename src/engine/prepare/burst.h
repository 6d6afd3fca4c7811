#pragma once
// One document per record: the records of the outermost data band's source,
// each prepared as a report of its own (its own page numbers, total pages,
// title and summary) into a file named by evaluating the bracketed
// expressions of a name pattern on that record. A shard takes every N-th
// record, so several processes or machines share one batch.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prepare/prepare_result.h"

namespace bevaro {

class DataSet;
class TbvDataset;
class TbvReport;

/// Records at positions (0-based) equal to Index modulo Count.
struct Shard {
  int Index = 0, Count = 1;
  bool operator==(const Shard&) const = default;
};

/// "K/N" with 0 <= K < N; nullopt for anything else.
std::optional<Shard> parseShard(std::string_view text);

struct BurstDocument {
  int Position = 0;      // 0-based record position in the source
  std::string FileName;  // UTF-8
  bool operator==(const BurstDocument&) const = default;
};

/// A text evaluated into part of a file name: characters that cannot stand in
/// a file name (path separators, control characters, and those other systems
/// refuse: \ : * ? " < > |) become "_", and a part of dots only does too.
std::string fileNamePart(std::string_view utf8);

class Burst {
 public:
  /// Finds the outermost data band of the report's template and its source.
  /// Throws Error when the template has none, or its source is not a database one.
  explicit Burst(TbvReport& report);

  Burst(const Burst&) = delete;
  Burst& operator=(const Burst&) = delete;

  /// The documents of a shard, each named by the pattern (UTF-8) evaluated on
  /// its record. Every record is named, so that each shard sees the same
  /// clashes: throws Error when two records give one name or an expression fails.
  std::vector<BurstDocument> Documents(const std::string& namePattern, Shard shard);

  /// Prepares the document of one record into the pages (and their sink) of
  /// the report, and answers how the preparation went.
  PrepareResult Prepare(const BurstDocument& document);

 private:
  std::string evaluateName(const std::string& pattern);

  TbvReport& m_report;
  TbvDataset* m_source = nullptr;
  DataSet* m_data = nullptr;

};

}  // namespace bevaro
