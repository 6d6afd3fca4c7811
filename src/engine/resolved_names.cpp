/*
 * Finds the forms and value mapping of a written name, and the field a name reads, keeping each
 * result for later calls within a preparation.
 */
#include "engine/resolved_names.h"

#include "data/field.h"
#include "engine/context.h"
#include "engine/report.h"
#include "platform/text.h"

namespace bevaro {

ResolvedNames::Name ResolvedNames::Describe(const std::string& written, const TbvReport& report) {
  Name name;
  name.Trimmed = trim(written);
  name.Upper = upperAscii(name.Trimmed);
  name.MappingReport = &report;
  name.Mapping = report.Values.FindValue(name.Upper);
  return name;
}

// Keyed by the text as written. For a cached name asked for another report, only the mapping is
// searched again; the trimmed and upper-case forms are reused.
const ResolvedNames::Name& ResolvedNames::Of(const std::string& written, const TbvReport& report) {
  auto [at, added] = m_names.try_emplace(written);
  Name& name = at->second;
  if (added) {
    name = Describe(written, report);
  } else if (name.MappingReport != &report) {
    name.MappingReport = &report;
    name.Mapping = report.Values.FindValue(name.Upper);
  }
  return name;
}

FieldReference ResolvedNames::Field(const std::string& name) {
  const TbvReport* report = engine().CurReport;
  // Only a bare name depends on the current band's data, so a qualified name stays cached across
  // bands.
  bevaro::DataSet* scope = IsBareFieldName(name) ? CurrentBandDataSet() : nullptr;
  FoundField& known = m_fields[name];
  if (known.Found.Field && known.Report == report && known.Scope == scope && known.Found.Field->HasColumn())
    return known.Found;
  const FieldReference found = ResolveField(name);
  // A failed lookup leaves an empty entry, which the check above never reuses.
  known = found.Field ? FoundField{report, scope, found} : FoundField{};
  return found;
}

}  // namespace bevaro
