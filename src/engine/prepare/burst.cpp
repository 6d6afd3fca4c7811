/*
 * Turns a report into one document per record of its first master data band's source. The
 * constructor finds that band and its database data set and opens it. Documents moves the data set
 * over every record, names each one and checks for clashes, then keeps the shard's share. Prepare
 * moves to one document's record and narrows the source's range to that record for one
 * preparation, then restores the range. Naming moves the data set's cursor, so Prepare sets it
 * again itself.
 */
#include "engine/prepare/burst.h"

#include <charconv>
#include <exception>
#include <map>

#include "data/data_set.h"
#include "engine/band_view.h"
#include "engine/context.h"
#include "engine/data_sources.h"
#include "engine/pages.h"
#include "engine/prepare/band.h"
#include "engine/prepare/prepared_pages_messages.h"
#include "engine/report.h"
#include "engine/text_expansion.h"
#include "expr/expr.h"
#include "platform/errors.h"
#include "platform/text.h"
#include "platform/variant.h"

namespace bevaro {

namespace {

// Only a whole string that from_chars reads as an int passes: "12" gives 12, while "", "3x", "+4"
// or a value too big for int give nullopt.
std::optional<int> wholeNumber(std::string_view s) {
  int v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

/// The source name of the first master data band of the template, page by page.
std::optional<std::string> outerDataSourceName(const TbvReport& report) {
  // Pages are searched in order and each page's objects in list order, so the first master data
  // band found decides, and its AuxText is taken as the source name.
  for (int p = 0; p < report.Pages.Count(); ++p)
    for (const auto& view : report.Pages.Pages(p).Objects)
      if (const auto* band = dynamic_cast<const TbvBandView*>(view.get()); band && band->BandType() == btMasterData)
        return band->AuxText;
  return std::nullopt;
}

}  // namespace

std::optional<Shard> parseShard(std::string_view text) {
  const auto slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const auto k = wholeNumber(text.substr(0, slash));
  const auto n = wholeNumber(text.substr(slash + 1));
  // For "2/5" this gives {2, 5}; "5/5", "-1/3" and "0/0" are refused, so Index is always a real
  // remainder of Count.
  if (!k || !n || *n < 1 || *k < 0 || *k >= *n) return std::nullopt;
  return Shard{*k, *n};
}

std::string fileNamePart(std::string_view utf8) {
  std::string s;
  for (char c : utf8) {
    // Bytes from 128 up pass unchanged, so multi-byte UTF-8 characters stay whole.
    const bool unsafe = static_cast<unsigned char>(c) < 32 || c == 127 ||
                        std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
    s += unsafe ? '_' : c;
  }
  // ".." becomes "__", with as many underscores as dots; an empty part stays empty.
  if (s.find_first_not_of('.') == std::string::npos) s.assign(s.size(), '_');  // "." and ".." name folders
  return s;
}

Burst::Burst(TbvReport& report) : m_report(report) {
  engine().CurReport = &report;
  const auto name = outerDataSourceName(report);
  if (!name) throw Error(msg::noOuterDataBand);
  m_source = dataSourceNamed(report, *name);
  auto* database = dynamic_cast<TbvDBDataSet*>(m_source);
  m_data = database ? database->GetDataSet() : nullptr;
  // A source that is not a database one, or that has no data set, ends here; the data set is
  // opened once and stays open for the naming and preparing that follow.
  if (!m_data) throw Error(msg::burstNeedsDatabaseSource(*name));
  if (!m_data->Active()) m_data->Open();
}



std::string Burst::evaluateName(const std::string& pattern) {
  EngineContextGuard guard;
  engine().CurReport = &m_report;
  std::string name = pattern;
  // Each bracketed text is first resolved as a report identifier, and only an empty result is
  // evaluated as an expression; fileNamePart keeps the result from adding folders.
  ExpandLine(name, [this](const std::string& utf8) {
    const std::string text = fromUtf8(utf8);
    Variant value;
    m_report.ResolveIdentifier(text, nullptr, value);
    if (value.isEmpty()) EvaluateExpression(text, value);
    return fileNamePart(toUtf8(toText(value)));
  });
  return name;
}

std::vector<BurstDocument> Burst::Documents(const std::string& namePattern, Shard shard) {
  std::vector<BurstDocument> documents;
  std::map<std::string, int> taken;  // name -> position of the record that gave it
  const int count = m_data->RecordCount();
  // Positions are 0-based while SetRecNo and the messages count from 1.
  for (int position = 0; position < count; ++position) {
    m_data->SetRecNo(position + 1);
    std::string name;
    try {
      name = evaluateName(namePattern);
    } catch (const std::exception& e) {
      throw Error(msg::burstNameFailed(position + 1, e.what()));
    }
    const auto [at, added] = taken.emplace(name, position);
    if (!added) throw Error(msg::burstNameClash(name, at->second + 1, position + 1));
    // With Count 3 and Index 1, positions 1, 4, 7 and so on are kept.
    if (position % shard.Count == shard.Index) documents.push_back({position, std::move(name)});
  }
  return documents;
}

bool Burst::Prepare(const BurstDocument& document) {
  m_data->SetRecNo(document.Position + 1);
  // The source's own range is saved so that later preparations see it unchanged.
  const TRangeBegin begin = m_source->RangeBegin;
  const TRangeEnd end = m_source->RangeEnd;
  // The walk starts and ends on the record the document is for.
  m_source->RangeBegin = rbCurrent;
  m_source->RangeEnd = reCurrent;
  m_report.PrepareReport();
  m_source->RangeBegin = begin;
  m_source->RangeEnd = end;
  // Success is read from the engine's error flag, not from PrepareReport.
  return !engine().ErrorFlag;
}

}  // namespace bevaro
