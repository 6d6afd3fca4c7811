#pragma once
// The tables of the template's stored records: the common object record, the
// memo's and the subreport's payloads, the page record and the value mapping.
// The template file and the JSON source both walk them (stored_record.h).

#include <span>
#include <string>

#include "engine/stored_record.h"

namespace bevaro {

class TbvMemoView;
class TbvPage;
class TbvSubReportView;
class TbvValue;
class TbvView;

/// A value mapping with its name, which the value list keeps beside it.
struct NamedValue {
  std::string* Name;
  TbvValue* Value;
};

std::span<const StoredField<TbvView>> commonRecord();
std::span<const StoredField<TbvMemoView>> memoRecord();
std::span<const StoredField<TbvSubReportView>> subReportRecord();
std::span<const StoredField<TbvPage>> pageRecord();
std::span<const StoredField<NamedValue>> valueRecord();

/// The words of codes the JSON source shares with other records.
extern const char* const kBandTypeNames[22];

}  // namespace bevaro
