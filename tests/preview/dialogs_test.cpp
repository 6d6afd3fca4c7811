// The display format dialog and the embedded-document editor, driven through
// their controls.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>

#include "engine/ole_view.h"
#include "engine/report.h"
#include "platform/stream.h"
#include "platform/ui_services.h"
#include "preview/fmt_form.h"
#include "preview/ole_form.h"
#include "preview/preview_support.h"
#include "support/pdf_fixture.h"

namespace bevaro {
namespace {

// A fixture's first member, so that its widgets find an application.
struct ApplicationFirst {
  ApplicationFirst() { test::ensureApplication(); }
};

class FmtFormTest : public testing::Test {
 protected:
  void SetUp() override {
    test::ensureApplication();
    headlessUi().ClearShown();
    f.Format = 512 + 44;  // text, 2 decimals, separator ","
    f.Edit1->setText("#,##0");
    f.show();
  }
  void choose(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    emit box->activated(index);
  }
  ApplicationFirst app;
  TFmtForm f;
};

TEST_F(FmtFormTest, OpensOnTheCodesKindAndSampleWithoutPanels) {
  EXPECT_EQ(f.ComboBox1->currentText(), "Testo");
  EXPECT_EQ(f.ComboBox2->currentText(), "[Nessuno]");
  EXPECT_FALSE(f.Panel1->isVisible());
  EXPECT_FALSE(f.Panel2->isVisible());
  EXPECT_EQ(f.Edit1->text(), "#,##0");  // becoming active is no user choice
  f.grab().save(QString::fromStdString(test::screenshotPath("format-dialog-text")));
}

TEST_F(FmtFormTest, NumberShowsDecimalsAndSeparatorCustomShowsThePattern) {
  choose(f.ComboBox1, 1);
  EXPECT_EQ(f.ComboBox2->currentText(), "1234,5");
  EXPECT_TRUE(f.Panel1->isVisible());
  EXPECT_EQ(f.Edit3->text(), "2");
  EXPECT_EQ(f.SplEdit->text(), ",");
  EXPECT_EQ(f.Edit1->text(), "");
  EXPECT_EQ(f.Format, (1 << 24) | 512 | 44);
  f.grab().save(QString::fromStdString(test::screenshotPath("format-dialog-number")));
  choose(f.ComboBox2, 4);  // "Personalizzato"
  EXPECT_FALSE(f.Panel1->isVisible());
  EXPECT_TRUE(f.Panel2->isVisible());
  EXPECT_EQ(f.Format, (1 << 24) | (4 << 16) | 512 | 44);
}

TEST_F(FmtFormTest, EditsChangeOnlyTheirFieldAndBadDecimalsAreRefused) {
  choose(f.ComboBox1, 1);
  f.Edit3->selectAll();
  QTest::keyClicks(f.Edit3, "3");
  EXPECT_EQ(f.Format, (1 << 24) | (3 << 8) | 44);
  f.SplEdit->selectAll();
  QTest::keyClick(f.SplEdit, Qt::Key_Backspace);
  EXPECT_EQ(f.Format & 0xFF, 44);  // empty: ","
  QTest::keyClicks(f.SplEdit, ".");
  EXPECT_EQ(f.Format & 0xFF, '.');
  QTest::keyClicks(f.Edit3, "x");  // "3x"
  EXPECT_EQ((f.Format >> 8) & 0xFF, 3);
  ASSERT_FALSE(headlessUi().Shown().empty());
  EXPECT_EQ(headlessUi().Shown().back().Caption, "Errore");
  f.Edit3->selectAll();
  QTest::keyClicks(f.Edit3, "30");
  EXPECT_EQ(f.Format, (1 << 24) | (30 << 8) | '.');
  QTest::keyClicks(f.Edit3, "0");  // 300 does not fit the field's 8 bits
  EXPECT_EQ(f.Format, (1 << 24) | (30 << 8) | '.');
  // The field keeps one byte of the older single-byte encoding: a middle dot
  // has one, a Polish letter has none and is not taken.
  const auto type = [this](const char* utf8) {  // a key beyond ASCII, as a keyboard layout sends it
    f.SplEdit->selectAll();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8(utf8));
    QApplication::sendEvent(f.SplEdit, &key);
  };
  type("\u00B7");
  EXPECT_EQ(f.Format & 0xFF, 0xB7);
  type("\u0142");
  EXPECT_EQ(f.Format & 0xFF, 0xB7);
  EXPECT_EQ(f.SplEdit->text(), QString::fromUtf8("\u00B7"));
}

class OleFormTest : public testing::Test {
 protected:
  void SetUp() override {
    test::ensureApplication();
    headlessUi().ClearShown();
    pdf = (std::filesystem::path(BEVARO_BINARY_DIR) / "ole-form.pdf").string();
    std::ofstream(pdf, std::ios::binary) << test::onePagePdf(200, 100);
    f.Viewer = [this](const std::string& file) { opened = readFile(file); };
  }
  ApplicationFirst app;
  TOleForm f;
  std::string pdf, opened;
};

TEST_F(OleFormTest, InsertOpensTheDocumentAndEmptyReleasesIt) {
  f.InsertFile(pdf);
  ASSERT_TRUE(f.OleContainer1.HasObject());
  EXPECT_EQ(opened, readFile(pdf));  // the viewer got the same document
  f.show();
  QCoreApplication::processEvents();
  f.grab().save(QString::fromStdString(test::screenshotPath("ole-editor")));
  f.Button5->click();
  EXPECT_FALSE(f.OleContainer1.HasObject());
  opened.clear();
  f.Button2->click();  // nothing to open
  EXPECT_EQ(opened, "");
}

TEST_F(OleFormTest, AFileThatIsNoDocumentShowsItsErrorAndChangesNothing) {
  const std::string bad = (std::filesystem::path(BEVARO_BINARY_DIR) / "ole-form.txt").string();
  std::ofstream(bad) << "non un pdf";
  f.InsertFile(bad);
  EXPECT_FALSE(f.OleContainer1.HasObject());
  ASSERT_EQ(headlessUi().Shown().size(), 1u);
  EXPECT_EQ(headlessUi().Shown()[0].Caption, "Errore");
  EXPECT_EQ(opened, "");
}

TEST_F(OleFormTest, CancellingKeepsTheObjectAndOkTakesTheEdit) {
  TbvReport report;
  TbvOLEView view(&report);
  view.OleContainer.CreateObjectFromFile(pdf);
  const DocumentContainer before = view.OleContainer;
  QTimer::singleShot(0, [this] {
    f.Button5->click();  // empty it in the dialog...
    f.Button4->click();  // ...and cancel
  });
  f.ShowEditor(view);
  EXPECT_EQ(view.OleContainer, before);
  EXPECT_FALSE(f.OleContainer1.HasObject());
  QTimer::singleShot(0, [this] {
    EXPECT_TRUE(f.OleContainer1.HasObject());  // the editor shows the object's document
    f.Button5->click();
    f.Button3->click();
  });
  f.ShowEditor(view);
  EXPECT_FALSE(view.OleContainer.HasObject());
}

}  // namespace
}  // namespace bevaro
