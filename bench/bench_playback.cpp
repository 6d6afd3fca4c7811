// Playing a text-heavy A4 page (300 text runs in a table of 50 rows, with its
// rules and a few boxes) into an image at 100 % and into a PDF file; recording
// the same page, and measuring text as layout does after every character.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <string>

#include "graphics/font_metrics.h"
#include "graphics/metafile.h"
#include "graphics/metafile_canvas.h"
#include "render/emf_player.h"
#include "render/gui_application.h"

namespace {

using namespace bevaro;

// Records one page: a bold 14-point title, then 50 rows 20 pixels apart from y=80 (the last at
// 1060, its rule at 1079). Each row has six cells, 300 text runs in all. Five boxes with a 2-pixel
// pen sit between 1090 and 1110, inside the 1123-pixel page.
Metafile textPage() {
  Metafile m;
  m.SetSize(794, 1123);
  MetafileCanvas c(m);
  c.Brush.Style = bsClear;
  c.Font.SetSize(14);
  c.Font.Style = fsBold;
  c.TextOut(40, 30, "Elenco ordini per cliente");
  c.Font.SetSize(9);
  c.Font.Style = 0;
  for (int row = 0; row < 50; ++row) {
    const int y = 80 + row * 20;
    const std::string n = std::to_string(row + 1);
    const std::string cells[] = {"Cliente " + n, "Via Roma " + n, "Milano", "Ordine " + n + "/2024",
                                 "12/03/2024", "1.234," + std::to_string(10 + row) + " \x80"};
    const int xs[] = {40, 160, 300, 380, 500, 600};
    for (int col = 0; col < 6; ++col) {
      // Only the last column goes through TextRect, with a rectangle from its x to 754 and 18
      // high. The page therefore also carries rectangle-bound text runs.
      if (col == 5)
        c.TextRect({xs[col], y, 754, y + 18}, xs[col] + 4, y + 2, cells[col]);
      else
        c.TextOut(xs[col] + 4, y + 2, cells[col]);
    }
    c.MoveTo(40, y + 19);
    c.LineTo(754, y + 19);
  }
  c.Pen.Width = 2;
  for (int i = 0; i < 5; ++i) c.Rectangle(40 + i * 140, 1090, 160 + i * 140, 1110);
  // The canvas is closed before the metafile is returned, so the recording is finished when it
  // leaves.
  c.Close();
  return m;
}

void PlayToImage(benchmark::State& state) {
  // Qt needs a GUI application object before painting text with fonts, so it is created before the
  // page or image.
  ensureGuiApplication();
  const Metafile page = textPage();
  QImage image(794, 1123, QImage::Format_RGB32);
  for (auto _ : state) {
    // The image is allocated once and refilled on each pass. The painter lives only inside the
    // loop body, so each pass ends its painting.
    image.fill(Qt::white);
    QPainter p(&image);
    playMetafile(p, page, QRectF(0, 0, 794, 1123));
  }
  state.SetLabel(std::to_string(page.Bytes().size()) + " bytes of metafile");
}
BENCHMARK(PlayToImage)->Unit(benchmark::kMillisecond);

void PlayToPdf(benchmark::State& state) {
  ensureGuiApplication();
  const Metafile page = textPage();
  std::size_t pdfSize = 0;
  // A fresh buffer, writer and painter on each pass, so every iteration pays for a whole new PDF
  // document.
  for (auto _ : state) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    // At 96 dots per inch the 794-by-1123 layout pixels span A4: 794/96 is about 8.27 inches, or
    // 210 mm.
    pdf.setResolution(96);
    QPainter p(&pdf);
    playMetafile(p, page, QRectF(0, 0, 794, 1123));
    // Ending the painter finishes the PDF, so the buffer size read next is the complete file.
    p.end();
    pdfSize = bytes.size();
  }
  state.SetLabel(std::to_string(pdfSize) + " bytes of PDF");
}
BENCHMARK(PlayToPdf)->Unit(benchmark::kMillisecond);

void RecordPage(benchmark::State& state) {
  // The timing covers recording the whole page and returning the metafile.
  for (auto _ : state) benchmark::DoNotOptimize(textPage());
}
BENCHMARK(RecordPage)->Unit(benchmark::kMillisecond);

void MeasureAfterEveryCharacter(benchmark::State& state) {
  Font f;
  f.SetSize(10);
  const std::string line = "Il totale generale delle fatture emesse nel mese di marzo ammonta a";
  for (auto _ : state) {
    int sum = 0;
    // Every prefix of the line is measured, lengths 1 through L, so one pass makes L measurements
    // of growing length. FontMetrics::of is called each time, as layout does.
    for (std::size_t i = 1; i <= line.size(); ++i) sum += FontMetrics::of(f).TextWidth(std::string_view(line).substr(0, i));
    benchmark::DoNotOptimize(sum);
  }
  // One item per character, so the rate reads as measurements per second.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(line.size()));
}
BENCHMARK(MeasureAfterEveryCharacter);

}  // namespace

BENCHMARK_MAIN();
