/*
 * Builds random layouts from a Choices source, turns them into the engine's template JSON, a data
 * description and an SQL script, and reads and writes them as the model's own JSON. Every table
 * indexed by slot (kSlots, page(), modelToJson, modelFromJson, simplerModels) follows the same
 * order, so a slot's index is its design position. randomLayout draws every choice in a fixed
 * order from one Choices, so a seed gives the same layout only while that order stays as it is.
 * simplerModels offers one-step reductions of a model, which a shrinking loop can try in turn.
 */
#include "engine/layout_fuzz/layout_model.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace bevaro::layoutfuzz {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// ---- the bands ----

struct SlotInfo {
  // The key of the band in the model's JSON: modelToJson writes it, modelFromJson looks it up and
  // withoutBand matches it.
  const char* Name;      // in the model's JSON
  const char* BandType;  // in the template source
  // page() places a band only on the template page of this index, and the second page exists only
  // when HasInnerPage() holds.
  int Page;              // 0 the host page, 1 the subreport's page
  // addBand puts this text in the band's first memo, one pixel below the band's top.
  const char* Marker;    // the text of its first memo
};

// In design order: each band's strip lies below the one before, so every
// memo falls into its own band, and group headers and footers pair as nested.
constexpr SlotInfo kSlots[kSlotCount] = {
    {"title", "btReportTitle", 0, "T1"},
    {"summary", "btReportFooter", 0, "Z1"},
    {"pageHeader", "btPageHeader", 0, "PH [PAGE#]"},
    {"pageFooter", "btPageFooter", 0, "PF [PAGE#]"},
    {"columnHeader", "btColumnHeader", 0, "CH"},
    {"columnFooter", "btColumnFooter", 0, "CF"},
    {"group1Header", "btGroupHeader", 0, "G1H:[Dati.M.g1]"},
    {"group2Header", "btGroupHeader", 0, "G2H:[Dati.M.g1]/[Dati.M.g2]"},
    {"masterHeader", "btMasterHeader", 0, "MH"},
    {"master", "btMasterData", 0, "M[Dati.M.id]"},
    {"detailHeader", "btDetailHeader", 0, "DH"},
    {"detail", "btDetailData", 0, "D[Dati.D.id]"},
    {"subHeader", "btSubDetailHeader", 0, "SH"},
    {"sub", "btSubDetailData", 0, "S[Dati.S.id]"},
    {"subFooter", "btSubDetailFooter", 0, "SF"},
    {"detailFooter", "btDetailFooter", 0, "DF"},
    {"masterFooter", "btMasterFooter", 0, "MF"},
    {"group2Footer", "btGroupFooter", 0, "G2F:[Dati.M.g1]/[Dati.M.g2]"},
    {"group1Footer", "btGroupFooter", 0, "G1F:[Dati.M.g1]"},
    {"innerGroupHeader", "btGroupHeader", 1, "RGH:[Dati.R.g]"},
    {"innerHeader", "btMasterHeader", 1, "RH"},
    {"inner", "btMasterData", 1, "R[Dati.R.id]"},
    {"innerFooter", "btMasterFooter", 1, "RF"},
    {"innerGroupFooter", "btGroupFooter", 1, "RGF:[Dati.R.g]"},
};

/// The data source and table of a data band, and its long text field.
const char* dataSourceOf(int slot) {
  // Gives the same one-letter names that templateSource uses for its data sources and
  // dataDescription for its datasets; nullptr marks every band that is not a data band, which
  // isDataSlot relies on.
  switch (slot) {
    case sMaster: return "M";
    case sDetail: return "D";
    case sSub: return "S";
    case sInner: return "R";
    default: return nullptr;
  }
}

// longText takes words from here by an index modulo 20, so that modulus depends on this list
// keeping twenty words.
const char* kWords[] = {"alfa", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta", "iota", "kappa",
                        "lambda", "mi", "ni", "xi", "omicron", "pi", "rho", "sigma", "tau", "ypsilon"};

constexpr int kPageWidth = 794;  // A4 at 96 pixels per inch

bool isDataSlot(int slot) { return dataSourceOf(slot) != nullptr; }

// ---- random choices ----

int pickHeight(Choices& c, int slot) {
  // Three height tiers: 1150 to 1700 for title and summary only, 300 to 700, and otherwise 20 to
  // 110. The && draws the extra Chance only for title and summary, so other slots use one draw
  // fewer.
  if ((slot == sTitle || slot == sSummary) && c.Chance(12)) return c.Pick(1150, 1700);  // taller than a page
  if (c.Chance(4)) return c.Pick(300, 700);
  return c.Pick(20, 110);
}

int pickWords(Choices& c) {
  // Zero words is possible; longText then gives only its closing marker word.
  if (c.Chance(5)) return c.Pick(150, 400);  // a text taller than a page
  return c.Pick(0, 40);
}

int pickCount(Choices& c) {
  // One draw from 0 to 99 picks the tier: 0 to 4 gives no masters, 5 to 49 gives 1 to 10, 50 to 84
  // gives 11 to 60, and 85 to 99 gives 61 to 300.
  const int kind = c.Pick(0, 99);
  if (kind < 5) return 0;
  if (kind < 50) return c.Pick(1, 10);
  if (kind < 85) return c.Pick(11, 60);
  return c.Pick(61, 300);
}

// Overwrites whatever the slot held and draws each option in a fixed order, so moving a line here
// changes every later layout for a given seed.
void randomBand(Choices& c, LayoutModel& m, int slot) {
  BandSpec& b = m.Bands[slot];
  b.Present = true;
  b.Height = pickHeight(c, slot);
  b.Hidden = c.Chance(6);
  const bool data = isDataSlot(slot);
  b.LongText = data && c.Chance(35);
  // A band with long text is always stretched; simplerModels keeps the same rule when it turns
  // stretching off.
  b.Stretched = b.LongText || c.Chance(15);  // a band that is not stretched cuts its memos at their boxes
  b.Splittable = c.Chance(20);
  b.ForceNewPage = c.Chance(4);
  b.PrintIfDetailEmpty = (slot == sMaster || slot == sDetail) && c.Chance(35);
  b.CompleteList = data && c.Chance(5);
  // The long-text memo starts 20 pixels below the band's top and is 18 high, so 42 leaves it
  // inside the band.
  if (b.LongText) b.Height = std::max(b.Height, 42);
}

// Ids count up from 1 in each table. The 500-row cap is checked only before each master, so the
// last master's children can take the total above it by up to 16 rows (4 details with 3 subs
// each).
void randomRows(Choices& c, LayoutModel& m, int levels) {
  int group1 = 1, group2 = 1;
  const int masters = pickCount(c);
  int total = 0;
  for (int i = 0; i < masters && total < 500; ++i) {
    // A new first-level group restarts the second-level count at 1, so group2 values only mean
    // something within their group1.
    if (i > 0 && c.Chance(25)) ++group1, group2 = 1;
    else if (i > 0 && c.Chance(35)) ++group2;
    // Row fields run id, parent, group1, group2, words, as the rows legend in modelToJson states;
    // masters have parent 0.
    Row r{static_cast<int>(m.Masters.size()) + 1, 0, group1, group2, pickWords(c)};
    m.Masters.push_back(r);
    ++total;
    if (levels < 2) continue;
    // The zero case gives masters without details.
    const int details = c.Chance(30) ? 0 : c.Pick(1, 4);
    for (int d = 0; d < details; ++d) {
      m.Details.push_back({static_cast<int>(m.Details.size()) + 1, r.Id, 0, 0, pickWords(c)});
      ++total;
      if (levels < 3) continue;
      // Subs hang from the detail just pushed, through its id.
      const int subs = c.Chance(35) ? 0 : c.Pick(1, 3);
      for (int s = 0; s < subs; ++s, ++total)
        m.Subs.push_back({static_cast<int>(m.Subs.size()) + 1, m.Details.back().Id, 0, 0, pickWords(c)});
    }
  }
}

// ---- the template ----

int columnWidth(const LayoutModel& m) {
  // Example: margins 20 and 40, two columns, gap 10: (794 - 60) / 2 = 367, less 10 gives 357.
  const int width = (kPageWidth - m.Margins[0] - m.Margins[2]) / std::max(1, m.ColCount);
  return width - (m.ColCount - 1) * m.ColGap;  // the last column reaches past the right margin by the gaps
}

// Every memo is 18 pixels high; flags is written only when nonzero, and only the long-text memo
// sets it (3).
ordered_json memo(int left, int top, int width, const std::string& text, int flags = 0) {
  ordered_json o{{"kind", "memo"}, {"left", left}, {"top", top}, {"width", width}, {"height", 18},
                 {"memo", json::array({text})}};
  if (flags) o["flags"] = flags;
  return o;
}

/// The band object and its objects, with its strip starting at top.
void addBand(ordered_json& objects, const LayoutModel& m, int slot, int top) {
  const BandSpec& b = m.Bands[slot];
  const SlotInfo& info = kSlots[slot];
  // Memos start two pixels inside the left margin and are at most 300 wide and 6 narrower than a
  // column.
  const int left = m.Margins[0] + 2;
  const int width = std::min(300, columnWidth(m) - 6);
  ordered_json band{{"kind", "band"}, {"bandType", info.BandType}, {"top", top}, {"height", b.Height}};
  // Bit flags: 1 stretched, 2 force new page, 4 print if detail empty, 8 splittable, 16 complete
  // list; a stretched, splittable band gives 9.
  const int flags = (b.Stretched ? 1 : 0) | (b.ForceNewPage ? 2 : 0) | (b.PrintIfDetailEmpty ? 4 : 0) |
                    (b.Splittable ? 8 : 0) | (b.CompleteList ? 16 : 0);
  if (flags) band["flags"] = flags;
  // Data bands name their source; group headers name the field they group by, which matches the
  // ORDER BY of the M and R datasets in dataDescription.
  if (const char* source = dataSourceOf(slot)) band["auxText"] = source;
  if (slot == sGroup1Header) band["auxText"] = "Dati.M.g1";
  if (slot == sGroup2Header) band["auxText"] = "Dati.M.g2";
  if (slot == sInnerGroupHeader) band["auxText"] = "Dati.R.g";
  if (b.Hidden) band["visible"] = false;
  objects.push_back(band);

  objects.push_back(memo(left, top + 1, std::min(120, width), info.Marker));
  // The next free line inside the band, used for the long-text memo and then the subreport.
  int below = top + 20;
  if (b.LongText) {
    objects.push_back(memo(left, below, width, std::string("[Dati.") + dataSourceOf(slot) + ".txt]", 3));
    below += 20;
  }
  // A title or summary taller than 300 gets a second marker 24 pixels above its bottom, so its far
  // end prints a marker of its own.
  if ((slot == sTitle || slot == sSummary) && b.Height > 300)  // the far end of a tall band
    objects.push_back(memo(left, top + b.Height - 24, std::min(120, width), slot == sTitle ? "T2" : "Z2"));
  // The subreport goes below the memos but no lower than 4 pixels above the band's end;
  // randomLayout makes hosts at least 48 high, so with long text it sits at top + 40 against a
  // limit of top + 44.
  if (b.Subreport)
    objects.push_back({{"kind", "subreport"}, {"left", 0}, {"top", std::min(below, top + b.Height - 4)},
                       {"width", width}, {"height", 20}, {"subPage", 1}});
}

// Only the first page carries the header, footer and column settings. Bands are stacked from 38
// with 10 pixels between strips: a 50-high title at 38 puts the next band at 98.
ordered_json page(const LayoutModel& m, int pageIndex) {
  ordered_json p{{"paperSize", 9},
                 {"margins", json::array({m.Margins[0], m.Margins[1], m.Margins[2], m.Margins[3]})}};
  if (pageIndex == 0) {
    p["printHeaderOnFirstPage"] = m.HeaderOnFirstPage;
    p["printFooterOnLastPage"] = m.FooterOnLastPage;
    p["colCount"] = m.ColCount;
    p["colGap"] = m.ColGap;
  }
  ordered_json objects = ordered_json::array();
  int top = 38;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    if (!m.Bands[slot].Present || kSlots[slot].Page != pageIndex) continue;
    addBand(objects, m, slot, top);
    top += m.Bands[slot].Height + 10;
  }
  p["objects"] = objects;
  return p;
}

// ---- the model's JSON ----

ordered_json rowsJson(const std::vector<Row>& rows) {
  // Each row becomes one string of its five numbers in field order; rowsFrom reads them back.
  ordered_json out = ordered_json::array();
  for (const Row& r : rows)
    out.push_back(std::to_string(r.Id) + " " + std::to_string(r.Parent) + " " + std::to_string(r.Group1) + " " +
                  std::to_string(r.Group2) + " " + std::to_string(r.Words));
  return out;
}

std::vector<Row> rowsFrom(const json& rows) {
  std::vector<Row> out;
  for (const json& r : rows) {
    std::istringstream in(r.get<std::string>());
    Row row;
    // A row with fewer than five numbers or a non-number fails the whole parse.
    if (!(in >> row.Id >> row.Parent >> row.Group1 >> row.Group2 >> row.Words))
      throw std::invalid_argument("a row is five numbers: " + r.get<std::string>());
    out.push_back(row);
  }
  return out;
}

// Masters store g1 and g2 in the second and third columns, every other table its parent. table[0]
// - 'a' + 'A' turns the table name upper case: master 3 with groups 1 and 2 and no words gives
// INSERT INTO m VALUES (3, 1, 2, 'EM3');.
std::string sqlRows(const char* table, const std::vector<Row>& rows, bool master) {
  std::string out;
  for (const Row& r : rows) {
    out += std::string("INSERT INTO ") + table + " VALUES (" + std::to_string(r.Id) + ", ";
    out += master ? std::to_string(r.Group1) + ", " + std::to_string(r.Group2) : std::to_string(r.Parent);
    out += ", '" + longText(table[0] - 'a' + 'A', r) + "');\n";
  }
  return out;
}

}  // namespace

// splitmix64: the same numbers on every platform and standard library. The
// seed is mixed first, so that neighbouring seeds do not give shifted streams.
SeededChoices::SeededChoices(std::uint64_t seed) : m_state(seed) { m_state = Next(); }

std::uint64_t SeededChoices::Next() {
  std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

int SeededChoices::Pick(int lo, int hi) {
  // Example: Pick(20, 60) gives 20 plus Next() modulo 41, so both ends can come out.
  return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
}

// Reads bytes high first, one more each time until 256 to the power of the count reaches the span:
// Pick(0, 99) takes one byte, so 200 gives 0, while Pick(1150, 1700) takes two. When the bytes run
// out the value stays as read, so empty input always gives lo.
int ByteChoices::Pick(int lo, int hi) {
  const std::uint64_t span = static_cast<std::uint64_t>(hi - lo) + 1;
  std::uint64_t v = 0;
  for (std::uint64_t range = 1; range < span && m_at < m_size; range <<= 8) v = (v << 8) | m_data[m_at++];
  return lo + static_cast<int>(v % span);
}

// A second template page, and thus the inner bands, exists only when a present band hosts a
// subreport; templateSource and simplerModels both test this.
bool LayoutModel::HasInnerPage() const {
  return std::any_of(Bands.begin(), Bands.end(), [](const BandSpec& b) { return b.Present && b.Subreport; });
}

LayoutModel randomLayout(Choices& c) {
  LayoutModel m;
  // Four margins, each 20 to 60, in the order the template's margins array takes them.
  for (int& margin : m.Margins) margin = c.Pick(20, 60);
  const int columns = c.Pick(0, 99);
  // From 0 to 99: below 60 one column, below 85 two, else three; the gap is drawn only for more
  // than one column.
  m.ColCount = columns < 60 ? 1 : columns < 85 ? 2 : 3;
  m.ColGap = m.ColCount > 1 ? c.Pick(0, 20) : 0;
  m.HeaderOnFirstPage = c.Chance(80);
  m.FooterOnLastPage = c.Chance(80);

  const int levels = c.Pick(1, 3);
  // Each optional band is drawn on its own; the master band is always present.
  const int optional[] = {sTitle, sSummary, sPageHeader, sPageFooter, sColumnHeader, sColumnFooter, sMasterHeader,
                          sMasterFooter};
  for (int slot : optional)
    if (c.Chance(45)) randomBand(c, m, slot);
  randomBand(c, m, sMaster);
  if (levels >= 2) {
    randomBand(c, m, sDetail);
    if (c.Chance(40)) randomBand(c, m, sDetailHeader);
    if (c.Chance(40)) randomBand(c, m, sDetailFooter);
  }
  if (levels >= 3) {
    randomBand(c, m, sSub);
    if (c.Chance(30)) randomBand(c, m, sSubHeader);
    if (c.Chance(30)) randomBand(c, m, sSubFooter);
  }
  // Fixed bands keep to a size that leaves room on the page.
  for (int slot : {sPageHeader, sPageFooter, sColumnHeader, sColumnFooter})
    if (m.Bands[slot].Present) m.Bands[slot].Height = std::min(m.Bands[slot].Height, 80);
  // Below 60 no groups, else one or two levels.
  const int groups = c.Pick(0, 99) < 60 ? 0 : c.Pick(1, 2);
  if (groups >= 1) {
    randomBand(c, m, sGroup1Header);
    if (c.Chance(70)) randomBand(c, m, sGroup1Footer);
  }
  if (groups == 2) {
    randomBand(c, m, sGroup2Header);
    // a footer pairs with the innermost header left without one
    if (m.Bands[sGroup1Footer].Present || c.Chance(60)) randomBand(c, m, sGroup2Footer);
  }
  // The host may be added here if absent, and its height is raised to 48 so addBand's subreport
  // fits inside it. Inner rows: 0 to 9 gives none, else 1 to 30.
  if (c.Chance(25)) {
    const int hosts[] = {sTitle, sSummary, sMaster};
    const int host = hosts[c.Pick(0, 2)];
    if (!m.Bands[host].Present) randomBand(c, m, host);
    m.Bands[host].Subreport = true;
    m.Bands[host].Height = std::max(m.Bands[host].Height, 48);
    randomBand(c, m, sInner);
    if (c.Chance(40)) randomBand(c, m, sInnerHeader);
    if (c.Chance(40)) randomBand(c, m, sInnerFooter);
    if (c.Chance(30)) {
      randomBand(c, m, sInnerGroupHeader);
      if (c.Chance(70)) randomBand(c, m, sInnerGroupFooter);
    }
    const int inner = c.Pick(0, 99) < 10 ? 0 : c.Pick(1, 30);
    int group = 1;
    for (int i = 1; i <= inner; ++i) {
      if (i > 1 && c.Chance(30)) ++group;
      // The inner group is kept in Group1 here; dataScript moves it to Parent so sqlRows writes it
      // as column g.
      m.Inner.push_back({i, 0, group, 0, pickWords(c)});
    }
  }
  // Rows are drawn last, after every band choice.
  randomRows(c, m, levels);
  return m;
}

// Writes only present bands and only options that are true; ordered_json keeps keys in insertion
// order, so equal models give equal text.
std::string modelToJson(const LayoutModel& m) {
  ordered_json bands = ordered_json::object();
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const BandSpec& b = m.Bands[slot];
    if (!b.Present) continue;
    ordered_json o{{"height", b.Height}};
    const std::pair<const char*, bool> options[] = {
        {"hidden", b.Hidden},         {"stretched", b.Stretched},
        {"splittable", b.Splittable}, {"forceNewPage", b.ForceNewPage},
        {"printIfDetailEmpty", b.PrintIfDetailEmpty}, {"completeList", b.CompleteList},
        {"longText", b.LongText},     {"subreport", b.Subreport}};
    for (const auto& [name, on] : options)
      if (on) o[name] = true;
    bands[kSlots[slot].Name] = o;
  }
  ordered_json out{{"margins", m.Margins},
                   {"colCount", m.ColCount},
                   {"colGap", m.ColGap},
                   {"headerOnFirstPage", m.HeaderOnFirstPage},
                   {"footerOnLastPage", m.FooterOnLastPage},
                   {"bands", bands},
                   {"rows", "id parent group1 group2 words"},
                   {"masters", rowsJson(m.Masters)},
                   {"details", rowsJson(m.Details)},
                   {"subs", rowsJson(m.Subs)},
                   {"inner", rowsJson(m.Inner)}};
  std::string text = out.dump(1);
  return text + "\n";
}

// Absent bands stay absent and absent options read as false; the other keys and all four row lists
// are required, and at() throws when one is missing.
LayoutModel modelFromJson(const std::string& text) {
  const json in = json::parse(text);
  LayoutModel m;
  m.Margins = in.at("margins").get<std::array<int, 4>>();
  m.ColCount = in.at("colCount");
  m.ColGap = in.at("colGap");
  m.HeaderOnFirstPage = in.at("headerOnFirstPage");
  m.FooterOnLastPage = in.at("footerOnLastPage");
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const json& bands = in.at("bands");
    if (!bands.contains(kSlots[slot].Name)) continue;
    const json& o = bands.at(kSlots[slot].Name);
    BandSpec& b = m.Bands[slot];
    b.Present = true;
    b.Height = o.at("height");
    b.Hidden = o.value("hidden", false);
    b.Stretched = o.value("stretched", false);
    b.Splittable = o.value("splittable", false);
    b.ForceNewPage = o.value("forceNewPage", false);
    b.PrintIfDetailEmpty = o.value("printIfDetailEmpty", false);
    b.CompleteList = o.value("completeList", false);
    b.LongText = o.value("longText", false);
    b.Subreport = o.value("subreport", false);
  }
  m.Masters = rowsFrom(in.at("masters"));
  m.Details = rowsFrom(in.at("details"));
  m.Subs = rowsFrom(in.at("subs"));
  m.Inner = rowsFrom(in.at("inner"));
  return m;
}

// All four data sources are declared whatever the layout uses; the second page is added only for a
// subreport.
std::string templateSource(const LayoutModel& m) {
  ordered_json sources = ordered_json::array();
  for (const char* name : {"M", "D", "S", "R"})
    sources.push_back({{"name", name}, {"kind", "database"}, {"dataSet", std::string("Dati.") + name}});
  ordered_json pages = ordered_json::array({page(m, 0)});
  if (m.HasInnerPage()) pages.push_back(page(m, 1));
  return ordered_json{{"dataSources", sources}, {"pages", pages}}.dump(1) + "\n";
}

// D and S are read per row of their master dataset through :id; M sorts by g1, g2 and R by g, so
// each group's rows come together for the group headers.
std::string dataDescription(const std::string& databaseName) {
  const auto dataset = [](const char* name, const char* master, const std::string& sql) {
    ordered_json d{{"name", name}};
    if (master) d["master"] = master;
    d["sql"] = sql;
    return d;
  };
  ordered_json datasets = ordered_json::array(
      {dataset("M", nullptr, "SELECT id, g1, g2, txt FROM m ORDER BY g1, g2, id"),
       dataset("D", "M", "SELECT id, parent, txt FROM d WHERE parent = :id ORDER BY id"),
       dataset("S", "D", "SELECT id, parent, txt FROM s WHERE parent = :id ORDER BY id"),
       dataset("R", nullptr, "SELECT id, g, txt FROM r ORDER BY g, id")});
  ordered_json module{{"name", "Dati"}, {"database", databaseName}, {"datasets", datasets}};
  return ordered_json{{"modules", ordered_json::array({module})}}.dump(1) + "\n";
}

std::string dataScript(const LayoutModel& m) {
  std::string out =
      "CREATE TABLE m(id INTEGER PRIMARY KEY, g1 INTEGER, g2 INTEGER, txt TEXT);\n"
      "CREATE TABLE d(id INTEGER PRIMARY KEY, parent INTEGER, txt TEXT);\n"
      "CREATE TABLE s(id INTEGER PRIMARY KEY, parent INTEGER, txt TEXT);\n"
      "CREATE TABLE r(id INTEGER PRIMARY KEY, g INTEGER, txt TEXT);\n";
  out += sqlRows("m", m.Masters, true);
  out += sqlRows("d", m.Details, false);
  out += sqlRows("s", m.Subs, false);
  std::vector<Row> inner = m.Inner;
  // This turns the inner row's group into the second column that sqlRows writes for non-master
  // tables.
  for (Row& r : inner) r.Parent = r.Group1;  // the inner table keeps its group key where the others keep a parent
  out += sqlRows("r", inner, false);
  return out;
}

// Word i of a row is kWords[(Id * 7 + i) % 20]: row 2 with 3 words in table M gives omicron pi rho
// EM2. The closing word names the table and id, so each row's text ends differently.
std::string longText(char table, const Row& row) {
  std::string out;
  for (int i = 0; i < row.Words; ++i) out += std::string(kWords[(row.Id * 7 + i) % 20]) + " ";
  return out + "E" + table + std::to_string(row.Id);
}

// Resets the named band to an empty BandSpec, but never a data band or a subreport host; an
// unknown name changes nothing.
void withoutBand(LayoutModel& m, const std::string& name) {
  for (int slot = 0; slot < kSlotCount; ++slot)
    if (name == kSlots[slot].Name && !isDataSlot(slot) && !m.Bands[slot].Subreport) m.Bands[slot] = {};
}

// Each variant differs from m by one change, in an order that tries bigger cuts before smaller
// ones, so a loop that takes the first still-failing variant removes most first.
std::vector<LayoutModel> simplerModels(const LayoutModel& m) {
  std::vector<LayoutModel> out;
  const auto variant = [&](auto change) {
    LayoutModel s = m;
    change(s);
    out.push_back(std::move(s));
  };
  // Whole levels first, then bands, then rows, then options and sizes.
  if (m.Bands[sSub].Present)
    variant([](LayoutModel& s) {
      for (int slot : {sSubHeader, sSub, sSubFooter}) s.Bands[slot] = {};
      s.Subs.clear();
    });
  // Details are cut as a level only once the sub level is gone, since subs hang from details.
  if (m.Bands[sDetail].Present && !m.Bands[sSub].Present)
    variant([](LayoutModel& s) {
      for (int slot : {sDetailHeader, sDetail, sDetailFooter}) s.Bands[slot] = {};
      s.Details.clear();
    });
  // Clears Subreport on every band and empties slots sInnerGroupHeader to sInnerGroupFooter, which
  // relies on the inner bands lying together at the end of kSlots.
  if (m.HasInnerPage())
    variant([](LayoutModel& s) {
      for (BandSpec& b : s.Bands) b.Subreport = false;
      for (int slot = sInnerGroupHeader; slot <= sInnerGroupFooter; ++slot) s.Bands[slot] = {};
      s.Inner.clear();
    });
  for (int slot = 0; slot < kSlotCount; ++slot) {
    // Kept: data bands, subreport hosts, and a group header while its footer or the second-level
    // header is present.
    const bool needed = slot == sMaster || slot == sDetail || slot == sSub || slot == sInner ||
                        (slot == sGroup1Header && m.Bands[sGroup2Header].Present) ||
                        (slot == sGroup2Header && m.Bands[sGroup2Footer].Present) ||
                        (slot == sGroup1Header && m.Bands[sGroup1Footer].Present) ||
                        (slot == sInnerGroupHeader && m.Bands[sInnerGroupFooter].Present) ||
                        m.Bands[slot].Subreport;
    if (m.Bands[slot].Present && !needed) variant([slot](LayoutModel& s) { s.Bands[slot] = {}; });
  }
  // Tries keeping the first half, keeping the second half, and, for 12 rows or fewer, dropping
  // each row alone: 5 rows give 2, 3 and five 4-row variants.
  const auto cutRows = [&](std::vector<Row> LayoutModel::*rows) {
    const std::size_t n = (m.*rows).size();
    if (n == 0) return;
    variant([&](LayoutModel& s) { (s.*rows).resize(n / 2); });
    if (n > 1) variant([&](LayoutModel& s) { (s.*rows).erase((s.*rows).begin(), (s.*rows).begin() + n / 2); });
    if (n <= 12)
      for (std::size_t i = 0; i < n; ++i) variant([&](LayoutModel& s) { (s.*rows).erase((s.*rows).begin() + i); });
  };
  cutRows(&LayoutModel::Masters);
  cutRows(&LayoutModel::Details);
  cutRows(&LayoutModel::Subs);
  cutRows(&LayoutModel::Inner);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const BandSpec& b = m.Bands[slot];
    if (!b.Present) continue;
    // Each option that is on is turned off alone; dropping stretching also drops long text, as
    // randomBand never makes one without the other.
    const std::pair<bool BandSpec::*, bool> options[] = {
        {&BandSpec::Hidden, b.Hidden},         {&BandSpec::Stretched, b.Stretched},
        {&BandSpec::Splittable, b.Splittable}, {&BandSpec::ForceNewPage, b.ForceNewPage},
        {&BandSpec::PrintIfDetailEmpty, b.PrintIfDetailEmpty}, {&BandSpec::CompleteList, b.CompleteList},
        {&BandSpec::LongText, b.LongText}};
    for (const auto& [option, on] : options)
      if (on)
        variant([slot, option = option](LayoutModel& s) {
          s.Bands[slot].*option = false;
          if (!s.Bands[slot].Stretched) s.Bands[slot].LongText = false;
        });
    // Halves the height, not below 40: 130 becomes 65 and 70 becomes 40.
    if (b.Height > 40) variant([slot](LayoutModel& s) { s.Bands[slot].Height = std::max(40, s.Bands[slot].Height / 2); });
  }
  // Halves every row's words in one table at once, whenever any of them has words.
  for (auto rows : {&LayoutModel::Masters, &LayoutModel::Details, &LayoutModel::Subs, &LayoutModel::Inner})
    if (std::any_of((m.*rows).begin(), (m.*rows).end(), [](const Row& r) { return r.Words > 0; }))
      variant([rows](LayoutModel& s) {
        for (Row& r : s.*rows) r.Words /= 2;
      });
  // The last variants return columns and first and last page settings to their plainest values.
  if (m.ColCount > 1) variant([](LayoutModel& s) { s.ColCount = 1, s.ColGap = 0; });
  if (!m.HeaderOnFirstPage) variant([](LayoutModel& s) { s.HeaderOnFirstPage = true; });
  if (!m.FooterOnLastPage) variant([](LayoutModel& s) { s.FooterOnLastPage = true; });
  return out;
}

}  // namespace bevaro::layoutfuzz
