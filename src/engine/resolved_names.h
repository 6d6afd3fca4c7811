#pragma once
// What the names in a preparation's expressions stand for, found once per
// preparation instead of on every record: a name's trimmed and upper-case
// forms, the value mapping it names, and the field it reads. A preparation
// keeps one in its run; outside a run every name is looked up afresh.

#include <string>
#include <unordered_map>

#include "engine/field_reference.h"

namespace bevaro {

class TbvReport;
class TbvValue;

class ResolvedNames {
 public:
  struct Name {
    std::string Trimmed;  // as written, without blanks and control characters at its ends
    std::string Upper;    // trimmed, in upper case
    const TbvReport* MappingReport = nullptr;
    TbvValue* Mapping = nullptr;  // the value mapping of MappingReport that Upper names, or null
  };

  /// The forms of a name as written, with its value mapping in report, found afresh.
  static Name Describe(const std::string& written, const TbvReport& report);
  /// Describe, from what an earlier call found for the same text.
  const Name& Of(const std::string& written, const TbvReport& report);

  /// ResolveField(name), taken from an earlier call while what it found still
  /// holds: the same report, for a bare name the same band data, and a dataset
  /// that still has the field's column. What is not found is asked again.
  FieldReference Field(const std::string& name);

 private:
  struct FoundField {
    const TbvReport* Report = nullptr;
    bevaro::DataSet* Scope = nullptr;  // the band data a bare name was found in
    FieldReference Found;
  };
  std::unordered_map<std::string, Name> m_names;
  std::unordered_map<std::string, FoundField> m_fields;
};

}  // namespace bevaro
