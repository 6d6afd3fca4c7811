// Issue 5: loading a template from a file: the folder rules, AutoLoad, and the report in a form resource.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "engine/context.h"
#include "engine/memo_view.h"
#include "expr/expr.h"
#include "engine/template_support.h"
#include "platform/form_resource.h"
#include "platform/registry.h"

namespace bevaro {
namespace {

namespace fs = std::filesystem;

// Fixture that gives each test its own temporary folder, with a "sub" folder inside, and a fresh
// report named bvReport1; tests write templates there and load them into m_report.
class ReportFile : public testing::Test {
 protected:
  void SetUp() override {
    // The process id in the folder name keeps test processes that run at the same time from
    // sharing or deleting each other's files.
    m_dir = fs::temp_directory_path() / ("bevaro_report_file_" + std::to_string(::getpid()));
    fs::create_directories(m_dir / "sub");
    m_report = std::make_unique<TbvReport>();
    // This name is quoted in the refusal messages, e.g. "bvReport1" in the ReportDir message
    // checked below.
    m_report->SetName("bvReport1");
  }
  // remove_all deletes the folder, the sub folder and every template written into them.
  void TearDown() override { fs::remove_all(m_dir); }

  // A template with one memo named after the file, so a test sees which file loaded.
  std::string writeTemplate(const fs::path& path) {
    // The template is built in a separate report, so m_report is untouched until a test loads it;
    // the memo is named after the file stem, e.g. "x" for x.bvf, and loadedName reads that name
    // back.
    TbvReport r;
    auto memo = std::make_unique<TbvMemoView>(&r);
    memo->Name = path.stem().string();
    r.InsertObject(std::move(memo), 0, 0);
    writeFileAtomically(path.string(), test::saveTemplate(r));
    // Returns the path as a string so a test can pass it to SetAutoLoad or compare it with
    // LoadedFileName.
    return path.string();
  }
  // Reads the first object of the first page, so it assumes a template has loaded; a fresh
  // report's page has no objects.
  std::string loadedName() const { return m_report->Pages.Pages(0).Objects.at(0)->Name; }
  // Returns the text of the Error a load throws, or an empty string when the load succeeds, so a
  // test can check refusals and successes with one EXPECT_EQ.
  std::string refusal(const std::string& name) {
    try {
      m_report->LoadFromFile(name);
    } catch (const Error& e) {
      return e.what();
    }
    return "";
  }

  fs::path m_dir;
  std::unique_ptr<TbvReport> m_report;
};

TEST_F(ReportFile, NameWithoutAnyDotGetsTheTemplateExtension) {
  writeTemplate(m_dir / "rapporto.bvf");
  // "rapporto" contains no dot, so the loader looks for rapporto.bvf; FileName then holds only the
  // file part, extension included.
  m_report->LoadFromFile((m_dir / "rapporto").string());
  EXPECT_EQ(loadedName(), "rapporto");
  EXPECT_EQ(m_report->FileName, "rapporto.bvf");

  fs::create_directories(m_dir / "dati.2005");
  writeTemplate(m_dir / "dati.2005" / "rapporto");  // a dot in the folder: no extension added
  m_report->LoadFromFile((m_dir / "dati.2005" / "rapporto").string());
  EXPECT_EQ(m_report->FileName, "rapporto");
}

TEST_F(ReportFile, ReportDirIsTheOnlyFolderAllowed) {
  writeTemplate(m_dir / "x.bvf");
  writeTemplate(m_dir / "sub" / "y.bvf");
  m_report->ReportDir = m_dir.string();  // no trailing slash
  // A full path inside ReportDir is accepted even though ReportDir has no trailing separator.
  m_report->LoadFromFile((m_dir / "x.bvf").string());
  EXPECT_EQ(loadedName(), "x");

  m_report->LoadFromFile("x");                    // a bare name is taken from ReportDir
  EXPECT_EQ(loadedName(), "x");

  // y.bvf exists but lies in sub, which is not ReportDir, so the load is refused; the message
  // quotes ReportDir as it was set.
  EXPECT_EQ(refusal((m_dir / "sub" / "y.bvf").string()),
            "Si è tentato di caricare il report \"bvReport1\" da una cartella non valida.\r\nE' possibile "
            "caricare il report solo dalla cartella:  \"" + m_dir.string() + "\"");
  EXPECT_EQ(loadedName(), "x");  // pages unchanged
}

TEST_F(ReportFile, ReportDirComparesFoldersWithoutRegardToCase) {
  fs::path mixed = m_dir / "Report";
  fs::create_directories(mixed);
  writeTemplate(mixed / "x.bvf");
  // The folder on disk is "Report", but ReportDir says "REPORT" and has a trailing slash; the load
  // below still succeeds, so the folder check ignores both case and the trailing separator.
  m_report->ReportDir = (m_dir / "REPORT").string() + "/";
  // The folder as the name gives it is the one the file is taken from.
  EXPECT_EQ(refusal((mixed / "x.bvf").string()), "");
  EXPECT_EQ(loadedName(), "x");
}

TEST_F(ReportFile, AnAutoLoadedTemplateReloadsUnderARelativeReportDirWithDotDot) {
  const fs::path cwd = fs::current_path();
  // The working directory is saved first and restored at the end; running from sub makes
  // "../sub/.." resolve to m_dir, where auto.bvf is written.
  fs::current_path(m_dir / "sub");
  writeTemplate(m_dir / "auto.bvf");
  m_report->ReportDir = "../sub/..";  // the stored name is absolute; both name one folder
  // A bare name given to SetAutoLoad is taken from ReportDir and loads at once, as the next check
  // shows.
  m_report->SetAutoLoad("auto");
  EXPECT_EQ(loadedName(), "auto");
  m_report->LoadedFileTime = 0;  // as if the file changed after loading
  // ReloadIfChanged has to accept the stored absolute name under the relative ReportDir rather
  // than refuse it as another folder.
  EXPECT_NO_THROW(m_report->ReloadIfChanged());
  EXPECT_EQ(loadedName(), "auto");
  fs::current_path(cwd);
}

TEST_F(ReportFile, MissingFileIsRefusedWithBothNames) {
  // The report is put inside a container named Form1, so the missing-file message names it
  // 'Form1.bvReport1'.
  auto form = std::make_unique<Container>();
  form->SetName("Form1");
  // InsertComponent takes ownership and returns a reference; m_report is empty from here on, so
  // the test works through report.
  TbvReport& report = form->InsertComponent(std::move(m_report));
  std::string name = (m_dir / "nessuno").string();
  try {
    report.LoadFromFile(name);
    FAIL();
  } catch (const Error& e) {
    // The file name in the message has ".bvf" added because "nessuno" contains no dot.
    EXPECT_EQ(std::string(e.what()), "Si è tentato di caricare da disco il report 'Form1.bvReport1'. \r\nMa il "
                                     "file '" + name + ".bvf' è inesistente");
  }
  // After the failed load the report still has a page.
  EXPECT_EQ(report.Pages.Count(), 1);
}

TEST_F(ReportFile, RelativeNameIsAlsoLookedForBesideTheProgram) {
  // Reads the folder of the running test binary through the Linux /proc link.
  fs::path exeDir = fs::read_symlink("/proc/self/exe").parent_path();
  fs::path beside = exeDir / "bevaro_prova_accanto.bvf";
  writeTemplate(beside);
  fs::path cwd = fs::current_path();
  // The bare name is not in the working directory but is found beside the program, and the working
  // directory is left as it was.
  m_report->LoadFromFile("bevaro_prova_accanto.bvf");
  EXPECT_EQ(loadedName(), "bevaro_prova_accanto");
  EXPECT_EQ(fs::current_path(), cwd);

  fs::create_directories(exeDir / "bevaro_modelli");
  writeTemplate(exeDir / "bevaro_modelli" / "bevaro_prova_sotto.bvf");
  // PathFromExe names a subfolder of the program's folder; "bevaro_prova_sotto" has no dot, so
  // .bvf is added and the file is found in bevaro_modelli.
  m_report->PathFromExe = "bevaro_modelli";
  m_report->LoadFromFile("bevaro_prova_sotto");
  EXPECT_EQ(loadedName(), "bevaro_prova_sotto");
  // These files sit beside the test binary, outside m_dir, so TearDown would not remove them.
  fs::remove(beside);
  fs::remove_all(exeDir / "bevaro_modelli");
}

TEST_F(ReportFile, AutoLoadLoadsOnceAndReloadsWhenTheFileChanges) {
  std::string path = writeTemplate(m_dir / "auto.bvf");
  m_report->SetAutoLoad(path);
  EXPECT_EQ(loadedName(), "auto");
  EXPECT_EQ(m_report->LoadedFileName, path);
  // A second object marks whether a later call reloads: two objects mean the template was not read
  // again, one means it was.
  m_report->InsertObject(std::make_unique<TbvMemoView>(m_report.get()), 0, 1);
  m_report->SetAutoLoad(path);  // the same name: nothing happens
  EXPECT_EQ(m_report->Pages.Pages(0).Objects.size(), 2u);

  m_report->ReloadIfChanged();  // unchanged file
  EXPECT_EQ(m_report->Pages.Pages(0).Objects.size(), 2u);
  // Moving the modification time 5 seconds forward makes ReloadIfChanged see a change, and the
  // reload replaces the page and drops the extra memo.
  fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(5));
  m_report->ReloadIfChanged();
  EXPECT_EQ(m_report->Pages.Pages(0).Objects.size(), 1u);

  // An empty name leaves the report with one empty page.
  m_report->SetAutoLoad("");
  EXPECT_EQ(m_report->Pages.Count(), 1);
  EXPECT_TRUE(m_report->Pages.Pages(0).Objects.empty());
}

TEST(ReportFormResource, StoresChangedPropertiesVariablesAndMappings) {
  auto form = std::make_unique<Container>();
  form->SetName("Form1");
  TbvReport& report = form->InsertComponent(std::make_unique<TbvReport>());
  report.SetName("bvReport1");
  std::string plain = saveFormResource(*form);
  // A fresh report writes only PixelsPerInch, so properties left at their defaults are not stored.
  EXPECT_EQ(plain, "object Form1: TForm\n  object bvReport1: TbvReport\n    PixelsPerInch = 96\n  end\nend\n");

  report.Title = "Vendite l'anno";
  report.ModalPreview = false;
  report.DesignerOptions = 0;
  report.Variables.Add("uno");
  report.Values.Items[report.Values.AddValue()] = "Totale";
  std::string text = saveFormResource(*form);
  // The apostrophe in the title is doubled inside the quoted string.
  EXPECT_NE(text.find("Title = 'Vendite l''anno'"), std::string::npos);
  EXPECT_NE(text.find("Data = {"), std::string::npos);

  // The original form is destroyed first, so the loaded Form1 is the only one that
  // FindGlobalComponent can find.
  form.reset();
  auto loaded = loadFormResource(text);
  auto& back = dynamic_cast<TbvReport&>(*loaded->FindComponent("bvReport1"));
  EXPECT_EQ(back.Title, "Vendite l'anno");
  EXPECT_FALSE(back.ModalPreview);
  EXPECT_EQ(back.DesignerOptions, 0u);
  EXPECT_EQ(back.Variables.Text(), "uno\r\n");
  ASSERT_EQ(back.Values.Count(), 1);
  EXPECT_EQ(back.Values.Items[0], "Totale");
  // The lookup with "form1" finds the component named Form1, so this search ignores case.
  EXPECT_EQ(FindGlobalComponent("form1"), loaded.get());
}

}  // namespace
}  // namespace bevaro

namespace bevaro {
namespace {

TEST(ReportComponent, NewestReportIsCurrentAndResolvesTheEvaluatorsNames) {
  auto older = std::make_unique<TbvReport>();
  auto newer = std::make_unique<TbvReport>();
  // Each new report becomes the current one, so the later of the two is current.
  EXPECT_EQ(engine().CurReport, newer.get());
  older.reset();  // must not take the handler from the newer report
  ASSERT_TRUE(ExprEvaluator);
  EXPECT_TRUE(static_cast<bool>(ExprEvaluator->OnIdentifier));
  // When the last report is destroyed, both the evaluator's handler and CurReport are cleared.
  newer.reset();
  EXPECT_FALSE(static_cast<bool>(ExprEvaluator->OnIdentifier));
  EXPECT_EQ(engine().CurReport, nullptr);
}

TEST(ReportComponent, ClearLeavesOneEmptyPageAndNoOptions) {
  auto full = test::makeFullTemplate();
  TbvReport& r = *full.Report;
  r.FileName = "x.bvf";
  // Clear empties pages, lists and options, and also resets FileName.
  r.Clear();
  ASSERT_EQ(r.Pages.Count(), 1);
  EXPECT_TRUE(r.Pages.Pages(0).Objects.empty());
  EXPECT_EQ(r.Variables.Count(), 0);
  EXPECT_EQ(r.Values.Count(), 0);
  EXPECT_EQ(r.Datasets.Count(), 0);
  EXPECT_EQ(r.DoublePass, 0);
  EXPECT_EQ(r.InterleavePages, 0);
  EXPECT_EQ(r.FileName, "");
}

}  // namespace
}  // namespace bevaro
