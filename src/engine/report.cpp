/*
 * Implements the report component's lifetime, its list of template-created data sources and its
 * property streaming. The class is registered under its name during static initialization. The
 * constructor makes the new report the engine's current report and the evaluator's name handler,
 * then clears it to one empty page; the destructor unlinks the name handler and the preparing
 * report only where they still point at this report. Data sources read from templates are owned by
 * m_loadedDatasets and listed by name in Datasets, so freeing one must remove both. SetProperty
 * reads by name and kind; GetProperties writes only what differs from the defaults, plus the
 * variables and the resolution.
 */
#include "engine/report.h"

#include "engine/context.h"
#include "engine/report_messages.h"
#include "engine/view.h"
#include "expr/expr.h"
#include "platform/errors.h"
#include "platform/form_resource.h"
#include "platform/stream.h"
#include "platform/ui_services.h"

namespace bevaro {

namespace {

// The form resource keeps the variables as a count and one length byte per line.
std::string variablesData(const StringList& variables) {
  // readVariablesData below reads exactly this order back, so a change to the layout here must be
  // mirrored there.
  MemoryStream s;
  s.WriteI32(variables.Count());
  for (const auto& line : variables) s.WriteShortString(line.Text);
  return s.TakeBytes();
}

void readVariablesData(const std::string& bytes, StringList& variables) {
  MemoryStream s(bytes);
  // The old variables are dropped before reading; a count of zero or below leaves the list empty
  // because the loop never runs.
  variables.Clear();
  std::int32_t count = s.ReadI32();
  for (std::int32_t i = 0; i < count; ++i) variables.Add(s.ReadShortString());
}

// The report whose names this thread's evaluator resolves: the one created last.
thread_local TbvReport* g_expressionReport = nullptr;

// Runs once per program as the initializer of a namespace-scope constant, so the factory for the
// class name exists before any stream names it.
const bool g_registered = [] {
  registerComponentClass("TbvReport", [] { return std::make_unique<TbvReport>(); });
  return true;
}();

}  // namespace

TbvReport::TbvReport() {
  (void)g_registered;
  // Starts at the screen resolution; a stream that carries PixelsPerInch overwrites it through
  // SetProperty.
  PixelsPerInch = engine().ScreenPPI;
  // Sorted so that Find is a lookup by name; AddLoadedDataset checks Find first, so it never owns
  // a data source that the list silently skipped.
  Datasets.SetSorted(true);
  Datasets.SetDuplicates(Duplicates::Ignore);
  BecomeNameHandler();
  engine().CurReport = this;
  // Clear leaves the one empty default page a new report starts with.
  Clear();
}

TbvReport::~TbvReport() {
  // Made current again during teardown so the clearing below runs against this report; afterwards
  // the current report is null whichever report was current before.
  engine().CurReport = this;
  Values.Clear();
  Variables.Clear();
  EMFPages.Clear();
  Pages.Clear();
  FreeDatasets();
  m_loadedDatasets.clear();
  engine().CurReport = nullptr;
  // The evaluator must not call back into a report that is gone.
  if (g_expressionReport == this) {
    SetExpressionHandler({});
    g_expressionReport = nullptr;
  }
  // Reset only when it points here, so another report's preparation stays registered.
  if (engine().PreparingReport == this) engine().PreparingReport = nullptr;
}

void TbvReport::BecomeNameHandler() {
  SetExpressionHandler([this](const std::string& name, const StringList* params, Variant& value) {
    ResolveIdentifier(name, params, value);
  });
  g_expressionReport = this;
}

void TbvReport::Clear() {
  EMFPages.Clear();
  Pages.Clear();
  // Pages is refilled with one default page, so it never stays empty after Clear; Title, the
  // folders and the other published properties are kept.
  Pages.Add();
  Variables.Clear();
  Values.Clear();
  DoublePass = InterleavePages = InterleavedNumbering = 0;
  FileName.clear();
  FreeDatasets();
}

void TbvReport::InsertObject(std::unique_ptr<TbvView> view, int pageIndex, int index) {
  auto& objects = Pages.Pages(pageIndex).Objects;
  // index may equal the size, which appends; any value outside 0..size throws before the vector
  // changes, and the view is then destroyed with its unique_ptr.
  if (index < 0 || index > static_cast<int>(objects.size())) throw Error(msg::listIndexOutOfBounds(index));
  objects.insert(objects.begin() + index, std::move(view));
}

void TbvReport::AddLoadedDataset(std::unique_ptr<TbvDataset> dataSource) {
  int index;
  // On a duplicate name the incoming data source is destroyed when dataSource goes out of scope.
  if (Datasets.Find(dataSource->Name(), index)) return;  // the one listed first stays
  // The list gets only a raw pointer; ownership moves to m_loadedDatasets on the next line.
  Datasets.Add(dataSource->Name(), dataSource.get());
  m_loadedDatasets.push_back(std::move(dataSource));
}

void TbvReport::FreeLoadedDataset(TbvDataset* dataSource) {
  // Walks backwards so Delete doesn't shift entries not yet visited; every entry pointing at this
  // data source is removed.
  for (int i = Datasets.Count() - 1; i >= 0; --i)
    if (Datasets.Objects(i) == dataSource) Datasets.Delete(i);
  for (auto it = m_loadedDatasets.begin(); it != m_loadedDatasets.end(); ++it)
    if (it->get() == dataSource) {
      // Moved out first so the data source is destroyed only when gone leaves scope, after erase
      // has dropped its slot.
      std::unique_ptr<TbvDataset> gone = std::move(*it);
      m_loadedDatasets.erase(it);
      return;
    }
}

void TbvReport::FreeDatasets() {
  // n bounds the loop to the starting count. Each pass handles index 0, either only unlisting a
  // data source that has an owner or freeing a loaded one together with its entry.
  for (int n = Datasets.Count(); n > 0 && Datasets.Count() > 0; --n) {
    TbvDataset* ds = Datasets.Objects(0);
    if (ds->Owner()) Datasets.Delete(0);
    else FreeLoadedDataset(ds);
  }
}

void TbvReport::SetAutoLoad(const std::string& name) {
  // An equal name does nothing, so setting the same AutoLoad twice never reloads; an empty name
  // clears the report, pages included.
  if (name == m_autoLoad) return;
  m_autoLoad = name;
  if (m_autoLoad.empty()) Clear();
  else LoadFromFile(m_autoLoad);
}

bool TbvReport::SetProperty(const std::string& name, const PropertyValue& v) {
  using K = PropertyValue::Kind;
  // Both helpers accept only the matching kind; a known name of the wrong kind returns false
  // without reaching Component::SetProperty.
  auto text = [&](std::string& field) {
    if (v.Type != K::String) return false;
    field = v.Text;
    return true;
  };
  auto flag = [&](bool& field) {
    if (v.Type != K::Boolean) return false;
    field = v.Int != 0;
    return true;
  };
  if (name == "ShowProgress") return flag(ShowProgress);
  if (name == "TemplateDir") return text(TemplateDir);
  if (name == "Title") return text(Title);
  if (name == "DisableDataSetControls") return flag(DisableDataSetControls);
  if (name == "ModalPreview") return flag(ModalPreview);
  if (name == "ReportDir") return text(ReportDir);
  if (name == "PathFromExe") return text(PathFromExe);
  if (name == "Scaled") return flag(Scaled);
  if (name == "AutoLoad" && v.Type == K::String) {
    SetAutoLoad(v.Text);
    return true;
  }
  if (name == "PixelsPerInch" && v.Type == K::Integer) {
    PixelsPerInch = static_cast<int>(v.Int);
    return true;
  }
  // An empty set leaves DesignerOptions at 0; any member other than doSaveConfirm makes the call
  // return false.
  if (name == "DesignerOptions" && v.Type == K::Set) {
    DesignerOptions = 0;
    for (const auto& item : v.Items) {
      if (item != "doSaveConfirm") return false;
      DesignerOptions |= doSaveConfirm;
    }
    return true;
  }
  // Data is the block written by variablesData; Values.Data goes to the mappings' own binary
  // reader.
  if (name == "Data" && v.Type == K::Binary) {
    readVariablesData(v.Text, Variables);
    return true;
  }
  if (name == "Values.Data" && v.Type == K::Binary) {
    MemoryStream s(v.Text);
    Values.ReadBinaryData(s);
    return true;
  }
  return Component::SetProperty(name, v);
}

void TbvReport::GetProperties(PropertyList& out) const {
  // Published properties that differ from their streaming defaults, in declaration order.
  if (!ShowProgress) out.emplace_back("ShowProgress", PropertyValue::boolean(false));
  if (!TemplateDir.empty()) out.emplace_back("TemplateDir", PropertyValue::string(TemplateDir));
  if (!Title.empty()) out.emplace_back("Title", PropertyValue::string(Title));
  if (Values.Count() > 0) {
    MemoryStream s;
    Values.WriteBinaryData(s);
    out.emplace_back("Values.Data", PropertyValue::binary(s.TakeBytes()));
  }
  if (!DisableDataSetControls) out.emplace_back("DisableDataSetControls", PropertyValue::boolean(false));
  if (!ModalPreview) out.emplace_back("ModalPreview", PropertyValue::boolean(false));
  if (!ReportDir.empty()) out.emplace_back("ReportDir", PropertyValue::string(ReportDir));
  if (!m_autoLoad.empty()) out.emplace_back("AutoLoad", PropertyValue::string(m_autoLoad));
  if (!PathFromExe.empty()) out.emplace_back("PathFromExe", PropertyValue::string(PathFromExe));
  if (!Scaled) out.emplace_back("Scaled", PropertyValue::boolean(false));
  // Written only when it differs from its default; the set lists doSaveConfirm only when that bit
  // is on, and no other bit is streamed.
  if (DesignerOptions != doSaveConfirm)
    out.emplace_back("DesignerOptions", PropertyValue::set(DesignerOptions & doSaveConfirm
                                                               ? std::vector<std::string>{"doSaveConfirm"}
                                                               : std::vector<std::string>{}));
  // The filer properties: the variables only when there are any, the resolution always.
  if (Variables.Count() > 0) out.emplace_back("Data", PropertyValue::binary(variablesData(Variables)));
  out.emplace_back("PixelsPerInch", PropertyValue::integer(PixelsPerInch));
}

}  // namespace bevaro
