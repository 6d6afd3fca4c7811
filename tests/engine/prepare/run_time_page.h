#pragma once
// A template page on real SQLite data, with its run-time bands made by hand
// the way the page builder makes them: bands per type chained by Y, objects
// sorted into bands, groups paired, data sources bound and every memo
// expanded once to register its aggregate calls.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/data_module.h"
#include "data/test_database.h"
#include "engine/band_view.h"
#include "engine/context.h"
#include "engine/memo_view.h"
#include "engine/pages.h"
#include "engine/prepare/aggregates.h"
#include "engine/prepare/band.h"
#include "engine/prepare/page_run.h"
#include "engine/report.h"
#include "engine/template_json.h"
#include "platform/ui_services.h"

namespace bevaro::test {

/// The data module "Dati": Righe, four rows in two departments and three
/// groups, and Colonne, the two columns of a table.
inline std::unique_ptr<DataModules> loadShopRows() {
  const std::string db = makeDatabase("righe.sqlite", R"(
    CREATE TABLE righe(id INTEGER PRIMARY KEY, reparto TEXT, gruppo TEXT, importo REAL, voto INTEGER, nota TEXT);
    INSERT INTO righe VALUES (1, 'X', 'A', 10, 2, ''), (2, 'X', 'A', 20, 4, '7'),
                             (3, 'X', 'B', 30, 9, ''), (4, 'Y', 'C', 5, 3, '');
    CREATE TABLE colonne(n INTEGER);
    INSERT INTO colonne VALUES (1), (2);
  )");
  const std::string description = (databaseFolder() / "righe.json").string();
  writeText(description, R"({ "modules": [ { "name": "Dati", "database": "righe.sqlite", "datasets": [
      { "name": "Righe", "sql": "SELECT * FROM righe ORDER BY id" },
      { "name": "Colonne", "sql": "SELECT n FROM colonne ORDER BY n" } ] } ] })");
  return loadDataModules(description);
}

class RunTimePage : public testing::Test {
 protected:
  void SetUp() override {
    Modules = loadShopRows();
    Report = std::make_unique<TbvReport>();
    engine().OutputMode = kPrintOutput;
    headlessUi().ClearShown();
  }

  /// Loads a one-page template source whose data sources name the datasets of "Dati".
  void loadTemplate(const std::string& objects) {
    templateFromJson(*Report, R"({ "dataSources": [
        { "kind": "database", "dataSet": "Dati.Righe", "name": "Righe" },
        { "kind": "database", "dataSet": "Dati.Colonne", "name": "Colonne" } ],
      "pages": [ { "objects": [ )" + objects + "] } ] }");
    engine().CurReport = Report.get();
    Run = std::make_unique<PageRun>(page());
  }

  TbvPage& page() const { return Report->Pages.Pages(0); }
  TbvBand& band(int type) const { return *Run->Bands[type]; }

  template <class View = TbvMemoView>
  View& object(const std::string& name) const {
    for (const auto& o : page().Objects)
      if (o->Name == name) return dynamic_cast<View&>(*o);
    throw std::runtime_error("no object " + name);
  }

  void setUpPage() {
    engine().CurPage = Run.get();
    for (int type = 0; type < kBandTypeCount; ++type) Run->Bands[type] = newBand(type);
    for (int type = 0; type < btNone; ++type) chainBandObjects(type);
    for (const auto& o : page().Objects)
      if (o->Kind != okBand) placeObject(*o);
    pairGroups();
    for (TbvBand* b : m_order)
      if (b->View && !engine().ErrorFlag) b->SetDataSet(b->View->AuxText);
    registerAggregates();
  }

  /// The text a memo shows now, expanded in its own band.
  std::string textOf(const std::string& memoName) {
    auto& memo = object(memoName);
    engine().CurView = &memo;
    engine().CurBand = memo.ParentBand;
    memo.ExpandMemo();
    return memo.WorkMemo.Count() > 0 ? memo.WorkMemo[0] : std::string();
  }

  EngineContextGuard m_state;
  std::unique_ptr<DataModules> Modules;
  std::unique_ptr<TbvReport> Report;
  std::unique_ptr<PageRun> Run;  // the template page while it is prepared
  std::vector<std::unique_ptr<TbvBand>> Bands;  // freed before the report and its data sources

 private:
  TbvBand* newBand(int type) { return Bands.emplace_back(std::make_unique<TbvBand>(type, Run.get())).get(); }

  void chainBandObjects(int type) {
    std::vector<TbvBandView*> views;
    for (const auto& o : page().Objects)
      if (auto* b = dynamic_cast<TbvBandView*>(o.get()); b && b->BandType() == type) views.push_back(b);
    std::stable_sort(views.begin(), views.end(), [](auto* a, auto* b) { return a->Top < b->Top; });
    TbvBand* previous = nullptr;
    for (TbvBandView* view : views) {
      TbvBand* b = previous ? newBand(type) : Run->Bands[type];
      b->View = view;
      if (isVerticalBandType(type)) {
        b->X = view->Left;
        b->DX = view->Width;
      } else {
        b->Y = view->Top;
        b->DY = view->Height;
      }
      if (type == btGroupHeader) b->GroupCondition = view->AuxText;
      if (previous) {
        previous->Next = b;
        b->Prev = previous;
      }
      Run->Bands[type]->Tail = b;
      previous = b;
      m_order.push_back(b);
    }
  }

  // A table column claims an object first; a horizontal strip still lists it.
  void placeObject(TbvView& o) {
    o.SavedLeft = o.Left;
    o.SavedTop = o.Top;
    o.SavedWidth = o.Width;
    o.SavedHeight = o.Height;
    for (int type = btTableHeader; type <= btTableFooter; ++type) {
      TbvBand& column = band(type);
      if (column.View && o.Left >= column.X && o.Left + o.Width <= column.X + column.DX) o.ParentBand = &column;
    }
    for (int type = 0; type < btTableHeader; ++type)
      for (TbvBand* b = Run->Bands[type]; b; b = b->Next)
        if (b->View && o.Top >= b->Y && o.Top < b->Y + b->DY - 1) {
          if (!o.ParentBand) o.ParentBand = b;
          b->Objects.push_back(&o);
        }
    if (!o.ParentBand) o.ParentBand = &band(btNone);
    o.ParentBandType = o.ParentBand->BandType;
  }

  void pairGroups() {
    TbvBand* header = band(btGroupHeader).View ? band(btGroupHeader).Tail : nullptr;
    TbvBand* footer = band(btGroupFooter).View ? &band(btGroupFooter) : nullptr;
    for (std::uint8_t level = 0; header && footer; ++level, header = header->Prev, footer = footer->Next) {
      header->GroupFooter = footer;
      header->GroupLevel = footer->GroupLevel = level;
    }
  }

  void registerAggregates() {
    for (const auto& o : page().Objects) {
      auto* memo = dynamic_cast<TbvMemoView*>(o.get());
      if (!memo || engine().ErrorFlag) continue;
      engine().CurView = memo;
      engine().CurBand = memo->ParentBand;
      engine().AggregateBand = &band(AggregateCollectorType(memo->ParentBandType));
      memo->TableFooterAggregate = false;
      memo->ExpandMemo();
    }
    engine().AggregateBand = nullptr;
  }

  std::vector<TbvBand*> m_order;  // bands with a band object, by type
};

}  // namespace bevaro::test
