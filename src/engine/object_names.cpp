/*
 * Indexes the upper-cased names of a report's objects so a free name costs one set lookup per
 * number tried; ObjectNamingScope installs its index as the report's NamingIndex and puts the
 * previous one back on destruction, so scopes nest.
 */
#include "engine/object_names.h"

#include "engine/report.h"
#include "engine/view.h"
#include "platform/text.h"

namespace bevaro {

ObjectNameIndex::ObjectNameIndex(const TbvReport* report, const TbvView* except) {
  if (!report) return;
  for (int p = 0; p < report->Pages.Count(); ++p)
    for (const auto& v : report->Pages.Pages(p).Objects)
      if (v.get() != except) Add(v->Name);
}

void ObjectNameIndex::Add(const std::string& name) { m_taken.insert(upperAscii(name)); }

std::string ObjectNameIndex::FreeName(const std::string& base) {
  const std::string upperBase = upperAscii(base);
  // Names are only ever added here, so numbers found taken stay taken.
  int& n = m_firstUntried.try_emplace(upperBase, 1).first->second;
  while (m_taken.count(upperBase + std::to_string(n))) ++n;
  // With MEMO1 and MEMO2 taken, "Memo" gives "Memo3"; n stays at 3 because FreeName itself adds
  // nothing.
  return base + std::to_string(n);
}

ObjectNamingScope::ObjectNamingScope(TbvReport& report)
    : m_report(report), m_index(&report, nullptr), m_previous(report.NamingIndex) {
  report.NamingIndex = &m_index;
}

ObjectNamingScope::~ObjectNamingScope() { m_report.NamingIndex = m_previous; }

void ObjectNamingScope::Placed(const TbvView& view) { m_index.Add(view.Name); }

}  // namespace bevaro
