/*
 * Draws a report band in the design view as a checkered body with a caption tab: above the band
 * for most types, or on its left with rotated text for the types that isVerticalBandType accepts.
 * kOptions records, per option, the band types it applies to. That one table drives both
 * optionCounts and the band's context menu, whose items toggle the option bits in Flags.
 */
#include "engine/band_view.h"

#include <memory>

#include "engine/context.h"
#include "engine/menu_model.h"
#include "engine/object_factory.h"
#include "engine/report.h"
#include "graphics/canvas.h"

namespace bevaro {

namespace {

constexpr int kTabLength = 130;
constexpr int kTabDepth = 18;

struct OptionInfo {
  TbvBandOption Option;
  const char* Caption;
  std::uint32_t Types;  // bit n set: counts for band type n
};

// Example: {5, 8} sets bits 5 and 8, giving 0x120. Types must lie within 0..31 to fit the 32-bit
// mask.
constexpr std::uint32_t typesOf(std::initializer_list<int> types) {
  std::uint32_t bits = 0;
  for (int t : types) bits |= 1u << t;
  return bits;
}

constexpr std::array<OptionInfo, 5> kOptions = {{
    {boStretched, "Adattato", typesOf({0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 17, 18})},
    {boForceNewPage, "Forza pagina nuova", typesOf({0, 1, 5, 6, 8, 9, 11, 12, 16})},
    {boPrintIfDetailEmpty, "Stampa se i dettagli sono vuoti", typesOf({5, 8})},
    {boSplittable, "Banda interrotta", typesOf({0, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 17})},
    {boCompleteList, "Completa l'elenco", typesOf({5, 8, 11})},
}};

// White where row + column is even, silver where odd.
std::shared_ptr<const Bitmap> bandPattern() {
  static const std::shared_ptr<const Bitmap> pattern = [] {
    auto b = std::make_shared<Bitmap>(8, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) b->SetPixel(x, y, Bitmap::argbOf((x + y) % 2 ? rgb(192, 192, 192) : clWhite));
    return b;
  }();
  return pattern;
}

// The page a design view edits: the one that holds the object.
const TbvPage* pageOf(const TbvView& view) {
  // Scans every page for the one that lists this view among its objects; a view with no report or
  // not placed on any page gives nullptr.
  if (!view.Report) return nullptr;
  for (int p = 0; p < view.Report->Pages.Count(); ++p)
    for (const auto& v : view.Report->Pages.Pages(p).Objects)
      if (v.get() == &view) return &view.Report->Pages.Pages(p);
  return nullptr;
}

}  // namespace

const std::array<std::string, 22>& bandCaptions() {
  static const std::array<std::string, 22> captions = {
      "Titolo report",
      "Piè di pagina report",
      "Instestazione pagina",
      "Piè di pagina",
      "Intestazione principale",
      "Dati principali",
      "Piè di pagina principale",
      "Intestazione dettagli",
      "Dati dettagli",
      "Piè di pagina dettagli",
      "Intestazione sottodettagli",
      "Dati sottodettagli",
      "Piè di pagina sottodettagli",
      "Copertura (Sfondo)",
      "Intestazione colonna",
      "Piè di pagina colonna",
      "Intestazione gruppo",
      "Piè di pagina gruppo",
      "Intestazione Tabella",
      "Dati Tabella",
      "Piè di pagina Tabella",
      "Nessuna",
  };
  return captions;
}

bool isDataBandType(int type) {
  return type == btMasterData || type == btDetailData || type == btSubDetailData || type == btTableData;
}

bool isVerticalBandType(int type) { return type >= btTableHeader && type <= btTableFooter; }

bool optionCounts(TbvBandOption option, int bandType) {
  // Types outside the mask's 32 bits never count, which also keeps the shift below defined.
  if (bandType < 0 || bandType > 31) return false;
  for (const auto& o : kOptions)
    if (o.Option == option) return (o.Types >> bandType) & 1u;
  return false;
}

TbvBandView::TbvBandView(TbvReport* report) : TbvView(report) {
  AssignFreeName("Band");
  Kind = okBand;
  Format = 0;
}

Rect TbvBandView::captionTab() const {
  if (isVerticalBandType(BandType())) return {Left - kTabDepth, Top, Left, Top + kTabLength};
  return {Left, Top - kTabDepth, Left + kTabLength, Top};
}

void TbvBandView::Draw(bevaro::Canvas& canvas) {
  StartDrawing(canvas);
  FrameWidth = 1;
  bool vertical = isVerticalBandType(BandType());
  // On a page, the band spans the page's full width, or its full height for types in the vertical
  // range, whatever size was set before.
  if (const TbvPage* page = pageOf(*this)) {
    if (vertical) {
      Top = 0;
      Height = page->PageMetrics.PageHeightPx;
    } else {
      Left = 0;
      Width = page->PageMetrics.PageWidthPx;
    }
  }
  // The frame uses the view's coordinates taken here, while the pattern fills DrawRect, which
  // CalcDrawRect computes.
  int x = Left, y = Top, dx = Width, dy = Height;
  CalcDrawRect();
  canvas.Brush.Style = bsPattern;
  canvas.Brush.Pattern = bandPattern();
  canvas.FillRect(DrawRect);

  canvas.Pen = {1, clBtnFace, psSolid};
  canvas.Brush.Style = bsClear;
  canvas.Brush.Pattern.reset();
  canvas.Font = Font{};
  canvas.Font.Name = "Arial";
  canvas.Font.SetSize(8);
  canvas.Font.Color = clBlack;
  // The extra pixel on the right and bottom takes in the frame's last line; the clear brush leaves
  // the pattern visible inside.
  canvas.Rectangle(x, y, x + dx + 1, y + dy + 1);

  Rect tab = captionTab();
  canvas.Brush = {clBtnFace, bsSolid, nullptr};
  canvas.FillRect(tab);
  // A type beyond the caption table falls back to the "Nessuna" caption of btNone.
  const std::string& caption = bandCaptions()[BandType() < bandCaptions().size() ? BandType() : int{btNone}];
  auto line = [&canvas](Color color, int x1, int y1, int x2, int y2) {
    canvas.Pen = {1, color, psSolid};
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
  };
  if (!vertical) {
    // The two lines draw the tab's right edge at its far end, x + 128 and x + 129.
    line(clBtnShadow, x + kTabLength - 2, y - kTabDepth, x + kTabLength - 2, y);
    line(clBlack, x + kTabLength - 1, y - kTabDepth, x + kTabLength - 1, y);
    canvas.TextOut(x + 4, y - 17, caption);
    return;
  }
  line(clBtnShadow, x - kTabDepth, y + kTabLength - 2, x, y + kTabLength - 2);
  line(clBlack, x - kTabDepth, y + kTabLength - 1, x, y + kTabLength - 1);
  line(clBtnHighlight, x - kTabDepth, y + kTabLength - 1, x - kTabDepth, y);
  // The width is measured with the upright font, before rotation, and places the caption's start
  // that many pixels below y + 4.
  int width = canvas.TextWidth(caption);
  canvas.Font = CreateRotatedFont(canvas.Font);
  canvas.TextOut(x - 15, y + 4 + width, caption);
}

ClipArea TbvBandView::ClipRegion(bool grow) const {
  // Growing widens the body by 10 pixels on every side. Otherwise one pixel is added on the right
  // and bottom for the frame's last line. The caption tab is always part of the region.
  Rect body = grow ? Rect{Left - 10, Top - 10, Left + Width + 10, Top + Height + 10}
                   : Rect{Left, Top, Left + Width + 1, Top + Height + 1};
  return {body, captionTab()};
}

void TbvBandView::AddMenuItems(MenuModel& menu) {
  for (const auto& o : kOptions) {
    if (!optionCounts(o.Option, BandType())) continue;
    // boStretched comes first in kOptions, so the separator sits above the option items whenever
    // that option applies.
    if (o.Option == boStretched) menu.AddSeparator();
    // Each option's enum value serves as its own mask in Flags.
    std::uint16_t bit = o.Option;
    // The item captures this, so the view must outlive the menu. Clicking flips the check mark and
    // sets or clears the matching bit to agree with it.
    menu.Add(o.Caption, (Flags & bit) != 0, [this, bit](MenuItem& item) {
      item.Checked = !item.Checked;
      Flags = item.Checked ? (Flags | bit) : (Flags & ~bit);
    });
  }
}

}  // namespace bevaro
