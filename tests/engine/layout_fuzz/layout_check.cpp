#include "engine/layout_fuzz/layout_check.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <stdexcept>

#include "data/data_module.h"
#include "data/test_database.h"
#include "engine/context.h"
#include "engine/drawn_records.h"
#include "engine/report.h"
#include "engine/template_json.h"
#include "platform/ui_services.h"

namespace bevaro::layoutfuzz {

namespace {

constexpr int kLineHeight = 20;  // more than a line of Arial 10 takes

bool visible(const LayoutModel& m, int slot) { return m.Bands[slot].Present && !m.Bands[slot].Hidden; }

int deepestLevel(const LayoutModel& m) {
  return m.Bands[sSub].Present ? 3 : m.Bands[sDetail].Present ? 2 : 1;
}

const std::vector<Row>& rowsOfLevel(const LayoutModel& m, int level) {
  return level == 1 ? m.Masters : level == 2 ? m.Details : m.Subs;
}

int dataSlotOfLevel(int level) { return level == 1 ? sMaster : level == 2 ? sDetail : sSub; }

/// Whether the data loop shows a record: the deepest level always does; a
/// record above it when one of its children is shown, or when its band
/// prints it even without details.
bool shown(const LayoutModel& m, int level, const Row& row) {
  if (level == deepestLevel(m)) return true;
  for (const Row& child : rowsOfLevel(m, level + 1))
    if (child.Parent == row.Id && shown(m, level + 1, child)) return true;
  return m.Bands[dataSlotOfLevel(level)].PrintIfDetailEmpty;
}

/// The runs of equal keys, in order, each with its key text.
template <typename Key>
std::vector<std::string> runs(const std::vector<Row>& rows, Key key) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (i == 0 || key(rows[i]) != key(rows[i - 1])) out.push_back(key(rows[i]));
  return out;
}

std::string group1Key(const Row& r) { return std::to_string(r.Group1); }
std::string group2Key(const Row& r) { return std::to_string(r.Group1) + "/" + std::to_string(r.Group2); }

int hostSlot(const LayoutModel& m) {
  for (int slot = 0; slot < kSlotCount; ++slot)
    if (m.Bands[slot].Present && m.Bands[slot].Subreport) return slot;
  return -1;
}

int shownMasters(const LayoutModel& m) {
  return static_cast<int>(std::count_if(m.Masters.begin(), m.Masters.end(),
                                        [&](const Row& r) { return shown(m, 1, r); }));
}

/// How many times the subreport's page runs: once per print of its host band.
int innerRuns(const LayoutModel& m) {
  const int host = hostSlot(m);
  if (host < 0 || !visible(m, host)) return 0;
  return host == sMaster ? shownMasters(m) : 1;
}

/// How often each marker must print.
std::map<std::string, int> expectedMarkers(const LayoutModel& m) {
  std::map<std::string, int> out;
  const auto add = [&](const std::string& marker, int times) {
    if (times > 0) out[marker] += times;
  };
  for (auto [slot, first, last] : {std::tuple{sTitle, "T1", "T2"}, std::tuple{sSummary, "Z1", "Z2"}})
    if (visible(m, slot)) {
      add(first, 1);
      if (m.Bands[slot].Height > 300) add(last, 1);
    }
  const auto addRecord = [&](int slot, char letter, const Row& r, int times) {
    if (!visible(m, slot)) return;
    add(letter + std::to_string(r.Id), times);
    if (m.Bands[slot].LongText) add(std::string("E") + letter + std::to_string(r.Id), times);
  };
  // The data loop reaches a record through its parent; a row whose parent is missing never prints.
  const auto addShown = [&](auto& self, int level, int parent) -> void {
    for (const Row& r : rowsOfLevel(m, level)) {
      if (level > 1 && r.Parent != parent) continue;
      if (shown(m, level, r)) addRecord(dataSlotOfLevel(level), "MDS"[level - 1], r, 1);
      if (level < deepestLevel(m)) self(self, level + 1, r.Id);
    }
  };
  addShown(addShown, 1, 0);
  const auto addGroups = [&](int headerSlot, int footerSlot, const char* name, const std::vector<std::string>& keys,
                             int times) {
    for (const std::string& key : keys) {
      if (visible(m, headerSlot)) add(std::string(name) + "H:" + key, times);
      if (visible(m, footerSlot)) add(std::string(name) + "F:" + key, times);
    }
  };
  if (m.Bands[sGroup1Header].Present) {
    addGroups(sGroup1Header, sGroup1Footer, "G1", runs(m.Masters, group1Key), 1);
    if (m.Bands[sGroup2Header].Present) addGroups(sGroup2Header, sGroup2Footer, "G2", runs(m.Masters, group2Key), 1);
  }
  const int inner = innerRuns(m);
  for (const Row& r : m.Inner) addRecord(sInner, 'R', r, inner);
  if (m.Bands[sInnerGroupHeader].Present)
    addGroups(sInnerGroupHeader, sInnerGroupFooter, "RG", runs(m.Inner, group1Key), inner);
  return out;
}

/// What a text record shows: its bounds, cut to its clip rectangle when it has one.
Rect visiblePart(const test::DrawnText& t) {
  if (!t.Clipped) return t.Bounds;
  return {std::max(t.Bounds.Left, t.Clip.Left), std::max(t.Bounds.Top, t.Clip.Top),
          std::min(t.Bounds.Right, t.Clip.Right), std::min(t.Bounds.Bottom, t.Clip.Bottom)};
}

/// The last word of a text, when it is one of the markers.
std::string markerIn(const std::string& text) {
  static const std::regex marker(R"(^(T1|T2|Z1|Z2|E?[MDSR]\d+|(G1|G2|RG)[HF]:[\d/]+)$)");
  const std::size_t space = text.find_last_of(' ');
  std::string last = space == std::string::npos ? text : text.substr(space + 1);
  return std::regex_match(last, marker) ? last : std::string();
}

// ---- the page bound ----

struct BandPrint {
  int Slot;
  int Height;
  int Times;
};

/// Every print a band could make, with its tallest height; generous.
std::vector<BandPrint> possiblePrints(const LayoutModel& m) {
  std::vector<BandPrint> out;
  const auto add = [&](int slot, int times, int words = 0) {
    const BandSpec& b = m.Bands[slot];
    if (b.Present && times > 0) out.push_back({slot, b.Height + (b.LongText ? (words + 2) * kLineHeight : 0), times});
  };
  const int groupRuns = static_cast<int>(m.Bands[sGroup2Header].Present ? runs(m.Masters, group2Key).size()
                                                                         : runs(m.Masters, group1Key).size());
  add(sTitle, 1);
  add(sSummary, 1);
  add(sGroup1Header, static_cast<int>(runs(m.Masters, group1Key).size()));
  add(sGroup1Footer, static_cast<int>(runs(m.Masters, group1Key).size()));
  add(sGroup2Header, static_cast<int>(runs(m.Masters, group2Key).size()));
  add(sGroup2Footer, static_cast<int>(runs(m.Masters, group2Key).size()));
  add(sMasterHeader, groupRuns + 1);
  add(sMasterFooter, groupRuns + 1);
  for (const Row& r : m.Masters) add(sMaster, 1, r.Words);
  add(sDetailHeader, static_cast<int>(m.Masters.size()));
  add(sDetailFooter, static_cast<int>(m.Masters.size()));
  for (const Row& r : m.Details) add(sDetail, 1, r.Words);
  add(sSubHeader, static_cast<int>(m.Details.size()));
  add(sSubFooter, static_cast<int>(m.Details.size()));
  for (const Row& r : m.Subs) add(sSub, 1, r.Words);
  const int inner = std::max(1, static_cast<int>(m.Masters.size()));
  // The inner page's master header and footer print again at each of its group changes.
  const int innerGroupRuns = static_cast<int>(runs(m.Inner, group1Key).size());
  for (int slot : {sInnerHeader, sInnerFooter}) add(slot, inner * (innerGroupRuns + 1));
  for (int slot : {sInnerGroupHeader, sInnerGroupFooter})
    add(slot, inner * static_cast<int>(runs(m.Inner, group1Key).size()));
  for (const Row& r : m.Inner) add(sInner, inner, r.Words);
  return out;
}

/// Room for positioned bands on one column of a page.
int usableHeight(const LayoutModel& m, int pageHeight) {
  int room = pageHeight - m.Margins[1] - m.Margins[3];
  for (int slot : {sPageHeader, sPageFooter, sColumnHeader, sColumnFooter})
    if (m.Bands[slot].Present) room -= m.Bands[slot].Height;
  return room;
}

constexpr int kPageHeight = 1123;  // A4 at 96 pixels per inch

/// Thrown from the progress event once a run has gone far past its bound: a
/// cancel does not stop a run that adds pages without going back to its data loop.
struct RunawayPreparation : std::runtime_error {
  RunawayPreparation() : std::runtime_error("la preparazione non finisce") {}
};

}  // namespace

void writeLayoutFiles(const LayoutModel& model, const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  test::writeText((folder / "layout.json").string(), modelToJson(model));
  test::writeText((folder / "template.json").string(), templateSource(model));
  test::writeText((folder / "data.json").string(), dataDescription("data.sqlite"));
  test::writeText((folder / "data.sql").string(), dataScript(model));
  test::makeDatabase((folder / "data.sqlite").string(), dataScript(model));  // an absolute name keeps its folder
}

int pageBound(const LayoutModel& m) {
  const double usable = usableHeight(m, kPageHeight);
  double columns = 2, pages = 1;
  for (const BandPrint& p : possiblePrints(m)) {
    // Below half a column a band breaks a column only past half its room;
    // a taller one may leave a column empty and run over several.
    const double each = p.Height <= usable / 2 ? 2 * p.Height / usable
                                               : std::ceil(p.Height / usable) + 1;
    columns += each * p.Times;
    if (m.Bands[p.Slot].ForceNewPage) pages += p.Times;
  }
  // A data band that completes its list fills the rest of the page each time
  // its loop ends: a detail band once per master, a master band at each group
  // end, the inner band at each of its group ends each time the subreport runs.
  const auto fills = [&](int slot, std::size_t times) {
    if (m.Bands[slot].Present && m.Bands[slot].CompleteList) pages += static_cast<double>(times);
  };
  fills(sMaster, runs(m.Masters, group2Key).size() + 1);
  fills(sDetail, m.Masters.size());
  fills(sSub, m.Details.size());
  fills(sInner, std::max<std::size_t>(1, m.Masters.size()) * (runs(m.Inner, group1Key).size() + 1));
  return static_cast<int>(std::ceil(columns + pages));
}

std::vector<Violation> checkLayout(const LayoutModel& model, const std::filesystem::path& folder) {
  writeLayoutFiles(model, folder);
  std::vector<Violation> out;
  EngineContextGuard context;
  headlessUi().ClearShown();
  auto modules = loadDataModules((folder / "data.json").string());
  TbvReport report;
  templateFromJson(report, templateSource(model));
  report.ShowProgress = false;
  const int bound = pageBound(model);
  int progress = 0;
  bool runaway = false;
  report.OnProgress = [&](int) {
    if (++progress <= bound + 2) return;
    runaway = true;
    report.Terminated = true;
    if (progress == bound + 20) throw RunawayPreparation();  // once: the build reports it as its error
  };
  report.PrepareReport();

  if (runaway) out.push_back({"runaway", "more than " + std::to_string(bound) + " pages begun"});
  if (engine().ErrorFlag && !runaway) out.push_back({"error", engine().ErrorText});
  for (const ShownMessage& box : headlessUi().Shown()) out.push_back({"message box", box.Text});
  headlessUi().ClearShown();

  const TbvPage& page = report.Pages.Pages(0);
  const int left = page.Margins.Left, top = page.Margins.Top;
  const int right = page.PageMetrics.PageWidthPx - page.Margins.Right;
  const int bottom = page.PageMetrics.PageHeightPx - page.Margins.Bottom;
  std::map<std::string, int> printed;
  int outside = 0;
  for (int i = 0; i < report.EMFPages.Count(); ++i) {
    for (const test::DrawnText& t : test::textsOf(report.EMFPages.Pages(i).Metafile)) {
      const Rect seen = visiblePart(t);
      if (seen.IsEmpty()) continue;
      const std::string marker = markerIn(t.Text);
      if (!marker.empty()) ++printed[marker];
      const bool inside =
          seen.Left >= left - 1 && seen.Right <= right + 1 && seen.Top >= top - 1 && seen.Bottom <= bottom + 1;
      if (!inside && ++outside <= 3)
        out.push_back({"outside", "page " + std::to_string(i + 1) + ": \"" + t.Text + "\" at (" +
                                      std::to_string(seen.Left) + ", " + std::to_string(seen.Top) + ")-(" +
                                      std::to_string(seen.Right) + ", " + std::to_string(seen.Bottom) +
                                      "), printable (" + std::to_string(left) + ", " + std::to_string(top) +
                                      ")-(" + std::to_string(right) + ", " + std::to_string(bottom) + ")"});
    }
  }
  if (report.EMFPages.Count() > bound)
    out.push_back({"pages", std::to_string(report.EMFPages.Count()) + " pages, at most " + std::to_string(bound)});

  if (!runaway && !engine().ErrorFlag) {
    const std::map<std::string, int> expected = expectedMarkers(model);
    int wrong = 0;
    std::map<std::string, int> all = printed;
    for (const auto& [marker, times] : expected) all.emplace(marker, 0);
    for (const auto& [marker, times] : all) {
      const auto e = expected.find(marker);
      const int want = e == expected.end() ? 0 : e->second;
      if (times != want && ++wrong <= 5)
        out.push_back({times < want ? "missing" : "extra",
                       marker + " printed " + std::to_string(times) + " times, expected " + std::to_string(want)});
    }
  }
  return out;
}

std::string describe(const std::vector<Violation>& violations) {
  std::string out;
  for (const Violation& v : violations) out += v.Kind + ": " + v.Detail + "\n";
  return out;
}

}  // namespace bevaro::layoutfuzz
