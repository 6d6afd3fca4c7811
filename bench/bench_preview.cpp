// The preview's painting: one full A4 page of an orders report at 100 %, and
// scrolling through a long report, where only the uncovered strip is repainted.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "data/data_module.h"
#include "engine/report.h"
#include "engine/template_json.h"
#include "preview/paint_panel.h"
#include "preview/standard_preview.h"
#include "render/gui_application.h"

namespace {

// A page header that shows the page number, a master band over Clienti and a detail band over
// Ordini, each holding memos that name the datasets' columns. The "dataSet" entries refer to
// datasets that the data modules in orders() must provide.
const char* const kTemplate = R"({
  "dataSources": [
    { "name": "Clienti", "kind": "database", "dataSet": "Dati.Clienti" },
    { "name": "Ordini", "kind": "database", "dataSet": "Dati.Ordini" } ],
  "pages": [ { "paperSize": 9, "objects": [
    { "kind": "band", "bandType": "btPageHeader", "top": 40, "height": 30 },
    { "kind": "memo", "left": 40, "top": 45, "width": 500, "height": 24,
      "memo": ["Ordini per cliente - pagina [PAGE#]"], "font": { "name": "Arial", "size": 14, "style": ["bold"] } },
    { "kind": "band", "bandType": "btMasterData", "top": 100, "height": 24, "auxText": "Clienti" },
    { "kind": "memo", "left": 40, "top": 102, "width": 300, "height": 18, "memo": ["[name]"], "frameFlags": 15 },
    { "kind": "memo", "left": 360, "top": 102, "width": 200, "height": 18, "memo": ["[city]"] },
    { "kind": "band", "bandType": "btDetailData", "top": 140, "height": 20, "auxText": "Ordini" },
    { "kind": "memo", "left": 60, "top": 142, "width": 90, "height": 16, "memo": ["[day]"] },
    { "kind": "memo", "left": 160, "top": 142, "width": 260, "height": 16, "memo": ["[description]"] },
    { "kind": "memo", "left": 430, "top": 142, "width": 60, "height": 16, "alignment": 1, "memo": ["[qty]"] },
    { "kind": "memo", "left": 500, "top": 142, "width": 120, "height": 16, "alignment": 1, "memo": ["[price]"] } ] } ] })";

// An orders report of about 200 pages, prepared once per program run.
struct Orders {
  // The data modules that the report's data sources are resolved against. They sit in the same
  // heap object as the report, which is never freed.
  std::unique_ptr<bevaro::DataModules> Data;
  bevaro::TbvReport Report;
};

Orders& orders() {
  // A function-local static, initialised by the lambda on the first call only. If the lambda
  // throws, the language leaves the static uninitialised, and the next call tries again.
  static Orders* o = [] {
    auto* r = new Orders;
    const auto folder = std::filesystem::canonical("/proc/self/exe").parent_path();
    const std::string db = (folder / "orders-preview.sqlite").string();
    // The database is built by the shared script only when it is missing, next to this executable.
    if (!std::filesystem::exists(db)) {
      const std::string command = "python3 " BEVARO_SHARED_DIR "/bench/make_orders_db.py " + db +
                                  " --customers 900 --orders-per-customer 10";
      if (std::system(command.c_str()) != 0) throw std::runtime_error("cannot build " + db);
    }
    const std::string description = (folder / "orders-preview.json").string();
    // The description is rewritten on every run. Its Ordini dataset has Clienti as master and
    // takes :id from it, so each customer's orders are selected.
    std::ofstream(description) << R"({ "modules": [ { "name": "Dati", "database": "orders-preview.sqlite",
      "datasets": [ { "name": "Clienti", "sql": "SELECT * FROM customers ORDER BY id" },
        { "name": "Ordini", "master": "Clienti",
          "sql": "SELECT * FROM orders WHERE customer_id = :id ORDER BY id" } ] } ] })";
    // Data modules are loaded before the template is read and prepared, because the template's
    // data sources name "Dati.Clienti" and "Dati.Ordini".
    r->Data = bevaro::loadDataModules(description);
    bevaro::templateFromJson(r->Report, kTemplate);
    r->Report.ShowProgress = false;
    // Preparing runs the whole report once and fills EMFPages. Both benchmarks then paint from
    // those pages.
    r->Report.PrepareReport();
    return r;
  }();
  return *o;
}

// argc and argv are static because QApplication keeps references to them for its whole life.
QApplication& application() {
  static int argc = 1;
  static char name[] = "bench_preview";
  static char* argv[] = {name, nullptr};
  // The platform must be chosen before QApplication is constructed. An explicit QT_QPA_PLATFORM
  // from the environment is left alone.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  bevaro::keepQtNotesOffStderr();
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Paints page 0 into an A4-sized image on each pass, through the preview's own page painting. The
// window is never shown.
void PaintFullA4PageAt100(benchmark::State& state) {
  application();
  Orders& o = orders();
  bevaro::TStandardPreview window;
  window.Report = &o.Report;
  QImage sheet(794, 1123, QImage::Format_RGB32);
  for (auto _ : state) {
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    window.PaintPage(p, 0, QRect(0, 0, 794, 1123));
  }
  // The page count of the prepared report, for scale; it does not change with iterations.
  state.counters["pages"] = o.Report.EMFPages.Count();
}
BENCHMARK(PaintFullA4PageAt100)->Unit(benchmark::kMillisecond);

// Counts the pixels each repaint covers.
class RepaintMeter : public QObject {
 public:
  // The total is accumulated over every paint event the filter sees, across all iterations.
  long long Pixels = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint)
      for (const QRect& r : static_cast<QPaintEvent*>(e)->region()) Pixels += 1LL * r.width() * r.height();
    return false;
  }
};

void ScrollThroughTheReport(benchmark::State& state) {
  application();
  Orders& o = orders();
  auto* window = new bevaro::TStandardPreview;
  window->Report = &o.Report;
  window->resize(1024, 768);
  // The window is shown and its pending events processed before the meter is installed, so the
  // first full paint is not counted.
  window->show();
  QCoreApplication::processEvents();
  RepaintMeter meter;
  window->PaintPanel->installEventFilter(&meter);
  long long steps = 0;
  for (auto _ : state) {
    // Each pass returns to the top, then steps by 60 up to the bar's maximum. Events are processed
    // after every step, so the repaint happens inside the timed loop.
    window->VScroll->setValue(0);
    QCoreApplication::processEvents();
    for (int v = 0; v < window->VScroll->maximum(); v += 60) {  // three wheel notches at a time
      window->VScroll->setValue(v);
      QCoreApplication::processEvents();
      ++steps;
    }
  }
  const double panel = 1.0 * window->PaintPanel->width() * window->PaintPanel->height();
  state.counters["pages"] = o.Report.EMFPages.Count();
  // Average share of the panel repainted per step. A value of 1.0 means every step repainted the
  // whole panel, and lower values mean only strips were repainted. With no steps, 0 is reported
  // rather than dividing by zero.
  state.counters["repainted/panel"] = steps ? meter.Pixels / (panel * steps) : 0;
  window->Modal = true;
  delete window;
}
// A single iteration, because one pass already scrolls through the whole report.
BENCHMARK(ScrollThroughTheReport)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
