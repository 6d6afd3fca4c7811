#pragma once
// The report component: published properties and events, the template pages,
// prepared pages, value mappings, variables and the data sources a template
// created; loading and saving templates.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/data_sources.h"
#include "engine/prepare/emf_pages.h"
#include "engine/prepare/prepare_result.h"
#include "engine/pages.h"
#include "platform/component.h"
#include "platform/string_list.h"
#include "platform/variant.h"

namespace bevaro {

class DataSet;
class PageSink;
class ProgressDialog;
class ObjectNameIndex;
class Stream;
class TbvView;

enum DesignerOption : unsigned { doSaveConfirm = 1 };

class TbvReport : public Component {
 public:
  /// A report with one empty default page, made the current report and the
  /// expression evaluator's name handler.
  TbvReport();
  ~TbvReport() override;
  std::string ClassName() const override { return "TbvReport"; }

  // Published properties.
  bool ShowProgress = true;
  std::string TemplateDir;
  std::string Title;
  TbvValues Values;
  bool DisableDataSetControls = true;
  bool ModalPreview = true;
  std::string ReportDir;
  const std::string& AutoLoad() const { return m_autoLoad; }
  /// Loads the named template (or clears the report for an empty name) when the name changes.
  void SetAutoLoad(const std::string& name);
  std::string PathFromExe;
  int PixelsPerInch = 96;
  bool Scaled = true;
  unsigned DesignerOptions = doSaveConfirm;

  // Events.
  std::function<void(const std::string& bandName, DataSet* dataSet, int& recordCount,
                      TbvDataSetOperation operation)>
      OnDataSetWork;
  std::function<void(bool& continuePrinting)> OnBeforePrint;
  std::function<void()> OnAfterPrint;
  std::function<void()> OnBeginDoc;
  std::function<void()> OnEndDoc;
  std::function<void(int pg)> OnBeginPage;
  std::function<void(int pg)> OnEndPage;
  std::function<void(const std::string& parName, Variant& parValue)> OnGetValue;
  std::function<void(const std::string& name, const Variant& p1, const Variant& p2, const Variant& p3,
                     Variant& val)>
      OnUserFunction;
  std::function<void(int n)> OnProgress;
  std::function<void(TbvView& view)> OnDrawObject;
  std::function<void(TbvView& view)> OnDrawedObject;

  // Owned state.
  TbvPages Pages{this};
  TbvEMFPages EMFPages{this};
  StringList Variables;
  /// Data sources created while templates were loaded, sorted by name (duplicates not added).
  ObjectStringList<TbvDataset> Datasets;
  std::int16_t DoublePass = 0;
  std::int16_t InterleavePages = 0;
  std::int16_t InterleavedNumbering = 0;
  std::string LoadedFileName;
  double LoadedFileTime = 0;
  std::string FileName;
  bool HasBlobFields = false;

  /// For tools that only convert templates (no forms exist): keep a database
  /// data source whose dataset is not found, without the warning.
  bool KeepUnresolvedDataSources = false;

  /// The names of the placed objects while a reader places many of them
  /// (set by ObjectNamingScope); null otherwise.
  ObjectNameIndex* NamingIndex = nullptr;

  /// The user cancelled the print in progress.
  bool Terminated = false;
  // The print in progress: 1-based range as asked, copies, collation.
  int PrintFirst = 0, PrintLast = 0, PrintCopies = 0;
  bool PrintCollate = false;

  /// Prepares the report into EMFPages: one build, or two for a two-pass
  /// report (the first only counts pages for TOTALPAGES). The result says
  /// whether the user cancelled a one-pass preparation in the progress dialog
  /// or the preparation failed, with the error; errors are not thrown.
  PrepareResult PrepareReport();
  /// Shows the progress of the build: the OnProgress event, or the dialog's label.
  void DoProgress(int n);
  /// Prepares, then shows the error box or the preview; the prepared pages are cleared afterwards.
  void ShowReport();
  /// Shows the prepared pages in a new window of the registered preview class.
  void OpenPreview();
  /// Prints prepared pages first to last (1-based; last is limited to the last
  /// page), copies times, collated or not, on the printer of printerSettings(),
  /// with the progress dialog and its cancel button unless OnProgress is set or
  /// ShowProgress is off. A new print job starts whenever the paper format
  /// changes. Throws Error, after dropping the job, when there is no printer or
  /// the printer fails or does not take the job.
  void PrintPages(int first, int last, int copies, bool collate);

  /// Drops the prepared pages and all pages (one default page stays), the
  /// variables, mappings and report options, the file name and the loaded data sources.
  void Clear();
  /// Resolves the template name by the folder rules and loads it. Throws Error when the
  /// folder is not allowed or the file does not exist; the pages are then unchanged.
  void LoadFromFile(const std::string& fileName);
  /// Reads a template. A damaged template shows the load-failure box and leaves
  /// one empty page; a failure in the header or data-source block throws.
  void LoadFromStream(Stream& s);
  /// Writes the template in the current version; a text longer than the
  /// format holds is cut, and s.TextCut says so. Throws Error when objects lie
  /// on pages beyond the 256 a template can address.
  void SaveToStream(Stream& s) const;
  /// Inserts view at index into page pageIndex's objects; the page then owns it.
  /// Throws Error for a page or position that does not exist.
  void InsertObject(std::unique_ptr<TbvView> view, int pageIndex, int index);
  /// Releases the data sources in Datasets: those with an owner are only unlisted.
  void FreeDatasets();
  /// Reloads the AutoLoad template when its file changed since it was loaded.
  void ReloadIfChanged();

  /// Registers a data source read from a template; one whose name is listed already is freed.
  void AddLoadedDataset(std::unique_ptr<TbvDataset> dataSource);
  /// Frees a data source created from a template (its entry goes with it).
  void FreeLoadedDataset(TbvDataset* dataSource);

  /// The evaluator's handler: the value of a name or function call in an expression;
  /// Value stays Empty for a name nobody knows.
  void ResolveIdentifier(const std::string& Name, const StringList* Params, Variant& Value);

  bool SetProperty(const std::string& name, const PropertyValue& value) override;
  void GetProperties(PropertyList& out) const override;

 private:
  friend class ReportRun;  // a run drives the progress dialog and the name handler
  void readTemplate(Stream& s);
  void writeTemplate(Stream& s, int version) const;
  void readDataSources(Stream& s, int version);
  void readTemplateBody(Stream& s, int version);
  void recoverFromDamage();
  void checkDataBands();

  /// Makes this report the one whose names the calling thread's evaluator resolves.
  void BecomeNameHandler();
  void printJob();
  ProgressDialog& progressDialog();

  std::string m_autoLoad;
  std::unique_ptr<ProgressDialog> m_progress;  // reused by every preparation of the report
  std::string m_progressPrefix;
  std::vector<std::unique_ptr<TbvDataset>> m_loadedDatasets;
};

/// Receives what a preparation tells its user: its error (isError) or a warning.
using PreparationNotice = std::function<void(const std::string& text, bool isError)>;
/// Prepares the report; when the preparation fails, hands its error text to
/// tell (the error box when none is given) and answers false. Warnings go to
/// tell as well. Every caller that prepares for the user goes this way.
bool PrepareOrReportError(TbvReport& report, const PreparationNotice& tell = {});

/// The dataset reference the template stores for a database data source: the
/// bound dataset's owner, ".", its name; the reference as read when none is bound.
std::string datasetReference(const TbvDBDataSet& ds);

}  // namespace bevaro
