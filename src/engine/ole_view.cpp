#include "engine/ole_view.h"

#include <mutex>

#include "engine/context.h"
#include "engine/object_factory.h"
#include "engine/template_records.h"
#include "graphics/font.h"
#include "platform/errors.h"
#include "platform/form_resource.h"
#include "platform/stream.h"

namespace bevaro {

namespace {

// Objects live on every thread that prepares a report: the form they share
// and their count change together, under one lock.
std::mutex g_hostMutex;
std::unique_ptr<Container> g_hostForm;
int g_liveCount = 0;

}  // namespace

void CopyOle(DocumentContainer& dest, const DocumentContainer& source) {
  if (&dest == &source) return;
  if (!source.HasObject()) {
    dest.DestroyObject();
    return;
  }
  MemoryStream buffer;
  source.SaveToStream(buffer);
  buffer.Seek(0);
  dest.LoadFromStream(buffer);
}

TbvOLEView::TbvOLEView(TbvReport* report) : TbvCustomPictureView(report) {
  AssignFreeName("OLE");
  {
    const std::lock_guard lock(g_hostMutex);
    ++g_liveCount;
    if (!g_hostForm) g_hostForm = std::make_unique<Container>("TForm");
  }
  Flags = pfStretched;
  // A program-made object is written with its kind as the record tag, so it
  // must carry the add-in kind from the start, as a loaded one does.
  Kind = okAddIn;
}

TbvOLEView::~TbvOLEView() {
  const std::lock_guard lock(g_hostMutex);
  if (--g_liveCount == 0) g_hostForm.reset();
}

Container* TbvOLEView::HostForm() {
  const std::lock_guard lock(g_hostMutex);
  return g_hostForm.get();
}

int TbvOLEView::LiveCount() {
  const std::lock_guard lock(g_hostMutex);
  return g_liveCount;
}

void TbvOLEView::Assign(const TbvView& source) {
  TbvView::Assign(source);
  const auto* ole = dynamic_cast<const TbvOLEView*>(&source);
  if (!ole) throw Error("Assegnazione non valida: " + source.ClassName() + " a " + ClassName());
  CopyOle(OleContainer, ole->OleContainer);
}

void TbvOLEView::LoadFromStream(Stream& s) {
  TbvView::LoadFromStream(s);
  readRecord(oleRecord(), *this, s, engine().TemplateVersion);
}

void TbvOLEView::SaveToStream(Stream& s) const {
  TbvView::SaveToStream(s);
  writeRecord(oleRecord(), *this, s, kCurrentTemplateVersion);
}

void TbvOLEView::LoadFromBlobField(const BlobContent& blob) {
  MemoryStream buffer(blob.Bytes);
  OleContainer.LoadFromStream(buffer);
}

Point TbvOLEView::NaturalSize() const {
  HimetricSize size = OleContainer.NaturalSize();
  return {mulDiv(size.Width, engine().ScreenPPI, 2540),
          mulDiv(size.Height, engine().ScreenPPI, 2540)};
}

}  // namespace bevaro

namespace bevaro {

namespace {

// The toolbar button of a design surface: a framed page with a folded corner.
std::shared_ptr<const Bitmap> oleButtonBitmap() {
  auto b = std::make_shared<Bitmap>(16, 16, Bitmap::argbOf(clWhite));
  std::uint32_t ink = Bitmap::argbOf(clNavy);
  for (int i = 2; i < 14; ++i) {
    b->SetPixel(i, 1, ink);
    b->SetPixel(i, 14, ink);
    b->SetPixel(2, i, ink);
    b->SetPixel(13, i, ink);
  }
  for (int i = 0; i < 4; ++i) b->SetPixel(10 + i, 4 - i, ink);
  return b;
}

}  // namespace

AddInEntry oleAddInEntry() {
  return {"TbvOLEView", [](TbvReport* r) { return std::make_unique<TbvOLEView>(r); }, oleButtonBitmap(),
          "Inserisci oggetto OLE", {}};
}

}  // namespace bevaro
