#pragma once
// A random report layout and its data, as a user might make them: page and
// column headers and footers, groups, master/detail/subdetail levels,
// word-wrapped stretching memos, one to three columns, titles and summaries
// taller than a page, a subreport, hidden bands, random heights and 0 to a few
// hundred records. The model is a plain value; it is written out as a template
// source, a data description and an SQL script, and kept as JSON for the
// regression cases (which a shrinker can cut down).
//
// Every record prints a marker text of its own ("M17", "D4", "S2", "R9"), and
// a record's long text ends in an end marker ("EM17"), so the checks can count
// what a preparation printed.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bevaro::layoutfuzz {

/// Where the choices of a layout come from: a seed, or a fuzzer's bytes.
class Choices {
 public:
  virtual ~Choices() = default;
  /// A number in [lo, hi].
  virtual int Pick(int lo, int hi) = 0;
  /// True with the given chance; false when the choices run out.
  bool Chance(int percent) { return Pick(0, 99) >= 100 - percent; }
};

class SeededChoices : public Choices {
 public:
  explicit SeededChoices(std::uint64_t seed);
  int Pick(int lo, int hi) override;

 private:
  std::uint64_t Next();
  std::uint64_t m_state;
};

/// Reads the choices from bytes; once they run out every number is its lowest.
class ByteChoices : public Choices {
 public:
  ByteChoices(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  int Pick(int lo, int hi) override;

 private:
  const std::uint8_t* m_data;
  std::size_t m_size, m_at = 0;
};

/// The bands a layout may have. The inner ones belong to the subreport's page.
enum Slot {
  sTitle, sSummary, sPageHeader, sPageFooter, sColumnHeader, sColumnFooter,
  sGroup1Header, sGroup2Header, sMasterHeader, sMaster, sDetailHeader, sDetail,
  sSubHeader, sSub, sSubFooter, sDetailFooter, sMasterFooter, sGroup2Footer, sGroup1Footer,
  sInnerGroupHeader, sInnerHeader, sInner, sInnerFooter, sInnerGroupFooter,
  kSlotCount
};

struct BandSpec {
  bool Present = false;
  int Height = 0;
  bool Hidden = false;
  bool Stretched = false;
  bool Splittable = false;
  bool ForceNewPage = false;
  bool PrintIfDetailEmpty = false;
  bool CompleteList = false;
  bool LongText = false;   // a word-wrapped stretching memo of the record's text (data bands, stretched)
  bool Subreport = false;  // holds the subreport object showing the inner page
};

/// One row of a table: master rows use the two group keys, others the parent.
struct Row {
  int Id = 0;
  int Parent = 0;
  int Group1 = 0, Group2 = 0;
  int Words = 0;  // length of the row's long text
};

struct LayoutModel {
  std::array<int, 4> Margins{38, 38, 38, 38};  // left, top, right, bottom
  int ColCount = 1, ColGap = 0;
  bool HeaderOnFirstPage = true, FooterOnLastPage = true;
  std::array<BandSpec, kSlotCount> Bands{};
  std::vector<Row> Masters, Details, Subs, Inner;

  bool HasInnerPage() const;
};

/// A new random layout.
LayoutModel randomLayout(Choices& choices);

/// The model as JSON, and back (throws std::exception on a malformed text).
std::string modelToJson(const LayoutModel& model);
LayoutModel modelFromJson(const std::string& json);

/// The template source; the data module is "Dati" with datasets M, D, S, R.
std::string templateSource(const LayoutModel& model);
/// The data description naming the SQLite file `databaseName` beside it.
std::string dataDescription(const std::string& databaseName);
/// The SQL script that makes the tables and rows.
std::string dataScript(const LayoutModel& model);

/// The long text of a row: words, then its end marker.
std::string longText(char table, const Row& row);

/// Leaves out the band the model's JSON names so (a data band keeps its place).
void withoutBand(LayoutModel& model, const std::string& name);

/// Every simpler model one step away (a band or an option taken off, a row
/// left out, a height halved), for shrinking a failing layout.
std::vector<LayoutModel> simplerModels(const LayoutModel& model);

}  // namespace bevaro::layoutfuzz
