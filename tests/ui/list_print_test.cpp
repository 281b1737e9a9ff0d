// The list print settings, the print width window and the list print from the main window's menu.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolButton>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <sstream>

#include "app/ui/Application.h"
#include "app/ui/EstimateForm.h"
#include "book/estimate_table.h"
#include "listprint/list_lines.h"
#include "listprint/print_widths.h"
#include "listprint/ui/InDataLenForm.h"
#include "listprint/ui/PrintPatternDlg.h"
#include "listprint/ui/TextPrintStream.h"
#include "platform/settings_file.h"
#include "platform/sjis.h"
#include "platform/ui/qtext.h"
#include "support/pdf_text.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace vendaro {
namespace {

using listprint::ui::TInDTLenForm;
using listprint::ui::TPrintPatDlg;
using vendaro::ui::u8;

// Converts a UTF-8 literal with sjis::lit; every field name, stored value and expected
// settings-file entry in these tests goes through it, so comparisons are made in the encoding the
// table and files hold rather than in UTF-8.
std::string cp(const char* utf8) { return sjis::lit(utf8); }

/// The words of a text, blanks of either width as separators, NFKC-normalized.
std::vector<QString> words(const QString& text) {
  // NFKC turns the full-width space into an ASCII one, so the single split on ' ' also splits
  // there. It also folds full-width digits to ASCII, which is why the date check at the end can
  // expect ASCII digits.
  QString n = text.normalized(QString::NormalizationForm_KC);
  std::vector<QString> out;
  for (const QString& w : n.split(QLatin1Char(' '), Qt::SkipEmptyParts)) out.push_back(w);
  return out;
}

// Each test gets a fresh program directory, a queue of scripted dialog answers and the main
// window. The date is fixed at 2002-12-05 so the printed date does not depend on the day the test
// runs.
class ListPrintTest : public ::testing::Test {
 protected:
  void SetUp() override { setToday(Date{2002, 12, 5}); }
  // The window is destroyed first, while the fixed date still holds, and only then is the real
  // date restored.
  void TearDown() override {
    form.reset();
    setToday(std::nullopt);
  }
  // Rows get the same creation date, the name 山田太郎 with the index appended, and the amount 1500000
  // plus the index; with count 7 the amounts run from 1500001 to 1500007.
  void addEstimates(int count) {
    auto c = book::openEstimateTable(dir.file("CARDATA"));
    for (int i = 1; i <= count; ++i) {
      c->append();
      c->setText(cp("作成日"), cp("平成１４年１２月０１日"));
      c->setText(cp("氏名"), cp("山田太郎") + std::to_string(i));
      c->setText(cp("見積金額"), std::to_string(1500000 + i));
      c->post();
    }
  }
  // Settings files and estimates on disk before this call are what the window starts from.
  // processEvents lets the shown window settle before a test reads positions or triggers menus.
  void open() {
    form = app::ui::createWindows(dir.path(), dir.file("CARDATA"));
    form->Timer1->stop();
    form->show();
    QApplication::processEvents();
  }
  // The settings dialog and the width window are found by type among the main window's children,
  // so a test can also call their methods without going through the menu.
  TPrintPatDlg* settings() { return form->findChild<TPrintPatDlg*>(); }
  TInDTLenForm* widths() { return form->findChild<TInDTLenForm*>(); }
  void printToPdf(const std::string& file) {
    // Queues one answer for the next printer setup. Output goes to the given PDF file, and
    // returning true lets the print go on; a false answer, as in the screen output test, stops it.
    dialogs.printerSetups.push_back([file](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(QString::fromUtf8(file.c_str()));
      return true;
    });
  }

  test::TempDir dir;
  // Answers are taken in order, one per dialog the code opens. Shown messages and file dialog
  // titles are recorded in shown for the tests to compare.
  test::ScriptedDialogs dialogs;
  std::unique_ptr<app::ui::TEstimateDataForm> form;
};

TEST_F(ListPrintTest, TheSettingsDialogShowsTheDefaultsAndOkWritesBothFiles) {
  open();
  QAction* item = form->menuItem(QStringLiteral("PrintSB"));
  ASSERT_TRUE(item->isEnabled());
  dialogs.modals.push_back([](QDialog& d) {
    auto& dlg = dynamic_cast<TPrintPatDlg&>(d);
    EXPECT_EQ(dlg.windowTitle(), u8("印刷設定"));
    EXPECT_TRUE(dlg.RadioGroup1All->isChecked());
    EXPECT_TRUE(dlg.RadioGroup2Chosen->isChecked());
    EXPECT_EQ(dlg.Edit1->text(), QStringLiteral("5"));
    EXPECT_EQ(dlg.Edit2->text(), QStringLiteral("40"));
    EXPECT_EQ(dlg.ListBox1->count(), 122);
    EXPECT_EQ(dlg.ListBox2->count(), 0);
    EXPECT_TRUE(dlg.Edit1->isEnabled());
    // Two fields chosen, the title and grouping set; OK.
    dlg.ListBox1->item(3)->setSelected(true);   // 氏名
    dlg.SpeedButton1->click();
    dlg.ListBox1->findItems(u8("見積金額"), Qt::MatchExactly).at(0)->setSelected(true);
    dlg.SpeedButton1->click();
    dlg.HyouEdit->setText(u8("見積一覧"));
    dlg.HyouSEdit->setText(QStringLiteral("12"));
    dlg.CheckBox1->setChecked(true);
    // One click of the up arrow raises Edit1 from 5 to 6. OK writes that 6 at index 8 of
    // EsPrint.INI, and it writes the title at index 0 and CheckBox1's state at index 5 of
    // EsPrintPat.INI.
    dlg.UpDown1->up->click();
    dlg.OKBtn->click();
    // Returning result() hands exec the code that OK set, so the menu handler sees an accepted
    // dialog.
    return dlg.result();
  });
  item->trigger();
  EXPECT_EQ(SettingsLines::load(dir.file("EsPrint.INI")).text(8), "6");
  const SettingsLines pattern = SettingsLines::load(dir.file("EsPrintPat.INI"));
  EXPECT_EQ(pattern.text(0), cp("見積一覧"));
  EXPECT_EQ(pattern.text(5), "True");

  // A restart reads them back.
  form.reset();
  open();
  dialogs.modals.push_back([](QDialog& d) {
    auto& dlg = dynamic_cast<TPrintPatDlg&>(d);
    EXPECT_EQ(dlg.ListBox2->count(), 2);
    EXPECT_EQ(dlg.ListBox2->item(0)->text(), u8("氏名"));
    EXPECT_EQ(dlg.ListBox2->item(1)->text(), u8("見積金額"));
    EXPECT_EQ(dlg.Edit1->text(), QStringLiteral("6"));
    EXPECT_EQ(dlg.HyouEdit->text(), u8("見積一覧"));
    EXPECT_TRUE(dlg.CheckBox1->isChecked());
    return int(QDialog::Rejected);
  });
  form->menuItem(QStringLiteral("PrintSB"))->trigger();
}

TEST_F(ListPrintTest, TheChoicesEnableTheirControlsAndCancelIsForgottenAtTheNextShowing) {
  open();
  dialogs.modals.push_back([](QDialog& d) {
    auto& dlg = dynamic_cast<TPrintPatDlg&>(d);
    // Choosing all fields disables every control for picking fields, the font button and Edit1 as
    // well.
    dlg.RadioGroup2All->click();
    for (QWidget* w : std::initializer_list<QWidget*>{dlg.ListBox1, dlg.ListBox2, dlg.SpeedButton1, dlg.Edit2,
                                                      dlg.Button1, dlg.Panel1, dlg.Edit1}) {
      SCOPED_TRACE(w->objectName().toStdString());
      EXPECT_FALSE(w->isEnabled());
    }
    dlg.RadioGroup2Chosen->click();
    EXPECT_TRUE(dlg.Panel1->isEnabled());
    EXPECT_TRUE(dlg.Edit1->isEnabled());
    // RadioGroup1Current turns off Edit1 and its Label1 only. The field lists stay usable because
    // RadioGroup2Chosen is still on.
    dlg.RadioGroup1Current->click();
    EXPECT_FALSE(dlg.Edit1->isEnabled());
    EXPECT_FALSE(dlg.Label1->isEnabled());
    EXPECT_TRUE(dlg.ListBox1->isEnabled());
    dlg.RadioGroup2All->click();
    // The dialog is left with all fields chosen and then cancelled, so no EsPrint.INI is written.
    dlg.CancelBtn->click();
    return dlg.result();
  });
  form->menuItem(QStringLiteral("PrintSB"))->trigger();
  EXPECT_FALSE(fileExists(dir.file("EsPrint.INI")));
  // With no file to reload, the controls keep what they held; with files, the files win.
  TPrintPatDlg* dlg = settings();
  // Saving the defaults directly gives showSettings files to reload. The next showing then shows
  // Chosen and All from the files, not the all-fields choice the cancelled session left in the
  // controls.
  listprint::ListPrintSettings stored = listprint::defaultListPrintSettings();
  listprint::saveListPrintSettings(dir.path(), stored);
  dialogs.modals.push_back([](QDialog& d) {
    auto& dlg = dynamic_cast<TPrintPatDlg&>(d);
    EXPECT_TRUE(dlg.RadioGroup2Chosen->isChecked());
    EXPECT_TRUE(dlg.Panel1->isEnabled());
    EXPECT_TRUE(dlg.RadioGroup1All->isChecked());
    return int(QDialog::Rejected);
  });
  dlg->showSettings();
}

TEST_F(ListPrintTest, TheFontButtonTakesTheChosenFontOnlyWhenConfirmed) {
  open();
  TPrintPatDlg* dlg = settings();
  // The first scripted font dialog hands back the initial font unchanged, so the size stays at its
  // default of 9. The second returns a 12-point family, and the expected height of -16 equals -(12
  // × 96 / 72).
  dialogs.fonts.push_back([](const QFont& initial) { return initial; });
  dlg->Button1->click();
  EXPECT_EQ(dlg->settings().font.size, 9);
  dialogs.fonts.push_back([](const QFont&) {
    QFont f(QStringLiteral("Noto Serif CJK JP"));
    f.setPointSize(12);
    return f;
  });
  dlg->Button1->click();
  EXPECT_EQ(dlg->settings().font.name, "Noto Serif CJK JP");
  EXPECT_EQ(dlg->settings().font.size, 12);
  EXPECT_EQ(dlg->settings().font.height, -16);
}

TEST_F(ListPrintTest, TheWidthWindowStoresOnOkDropsOnCancelAndPlacesItsButtons) {
  open();
  TInDTLenForm* w = widths();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), u8("印刷桁数設定"));
  EXPECT_EQ(w->widths().recordCount(), 1);
  auto* model = w->DBGrid1->model();
  // The width table holds a single record, row 0 of the grid, with one column per field;
  // nameColumn is the 氏名 column found in its schema.
  const int nameColumn = w->widths().schema().find(cp("氏名"));
  dialogs.modals.push_back([&](QDialog&) {
    // The edit goes through the grid's model as typing would; after OK the table is back in Browse
    // with the new width kept.
    EXPECT_TRUE(model->setData(model->index(0, nameColumn), QStringLiteral("33")));
    w->OKBtn->click();
    return w->result();
  });
  form->menuItem(QStringLiteral("S1"))->trigger();
  EXPECT_EQ(w->widths().state(), table::Cursor::State::Browse);
  EXPECT_EQ(w->widths().integer(cp("氏名")), 33);

  dialogs.modals.push_back([&](QDialog&) {
    // Cancel leaves the table in Browse as well, but with the 33 from before, so the 44 typed into
    // the grid is dropped.
    EXPECT_TRUE(model->setData(model->index(0, nameColumn), QStringLiteral("44")));
    w->CancelBtn->click();
    return w->result();
  });
  form->menuItem(QStringLiteral("S1"))->trigger();
  EXPECT_EQ(w->widths().state(), table::Cursor::State::Browse);
  EXPECT_EQ(w->widths().integer(cp("氏名")), 33);
  EXPECT_EQ(w->widths().integer(cp("氏名")), 33);

  w->resize(700, 300);
  w->show();
  QApplication::processEvents();
  // The buttons are placed by thirds of BtnPanel's width, each 37 pixels left of its third. For a
  // panel 690 wide, the third is 230, so OK sits at 193 and Cancel at 423.
  const int third = w->BtnPanel->width() / 3;
  EXPECT_EQ(w->OKBtn->x(), third - 37);
  EXPECT_EQ(w->CancelBtn->x(), 2 * third - 37);
  w->hide();
}

TEST_F(ListPrintTest, TheListPrintToPdfReadsAsItsLinesWithTheHeadingsOnEveryPage) {
  // Seven estimates with perPage set to 5 give the two pages the test expects.
  addEstimates(7);
  listprint::ListPrintSettings s = listprint::defaultListPrintSettings();
  s.fields.second = {cp("氏名"), cp("見積金額")};
  s.grouping = true;
  s.perPage = "5";
  s.ruleLength = "10";
  s.dateSize = "9";
  s.title = cp("見積一覧");
  s.titleSize = "9";
  listprint::saveListPrintSettings(dir.path(), s);
  open();
  const std::string pdf = dir.file("list.pdf");
  printToPdf(pdf);
  form->menuItem(QStringLiteral("PrintB"))->trigger();
  // Printing walks the cursor through every estimate, leaving it at eof.
  EXPECT_TRUE(form->estimates().eof());
  // The sheet now shows the last estimate printed, and the status bar says so.
  EXPECT_EQ(form->statusBar()->currentMessage(), u8("一覧印刷が終わりました。表示中は最後に印刷した見積です。"));

  // The same lines made without a printer, page by page, each page under the headings.
  struct Lines : listprint::LineStream {
    std::vector<std::vector<std::string>> jobs;
    std::vector<listprint::PrintedLine> heading;
    void open(int) override { jobs.emplace_back(); }
    void setSize(int) override {}
    void line(const std::string& t) override { jobs.back().push_back(t); }
    void setPageHeading(const std::vector<listprint::PrintedLine>& lines) override { heading = lines; }
    void newPage() override {
      jobs.emplace_back();
      for (const auto& l : heading) jobs.back().push_back(l.text);
    }
    void close() override {}
  } expected;
  // The same cursor, widths, settings and fixed date go in as for the printed list, so both should
  // give the same text page for page. The heading's second line is the title, checked on the
  // second page.
  listprint::runListPrint(form->estimates(), widths()->widths(), s, Date{2002, 12, 5}, expected);
  ASSERT_EQ(expected.jobs.size(), 2u);
  EXPECT_EQ(expected.jobs[1][1], s.title);

  test::PdfText text = test::readPdfText(pdf);
  ASSERT_EQ(text.pages, 2);
  // Top to bottom, then left to right, as the lines were printed.
  std::stable_sort(text.words.begin(), text.words.end(), [](const test::PdfWord& a, const test::PdfWord& b) {
    if (a.page != b.page) return a.page < b.page;
    // Words within 2 points vertically count as one line and are ordered by x; a larger gap orders
    // them by y. A word whose box starts slightly higher than its neighbour's on the same line
    // still falls in left-to-right order.
    if (std::abs(a.yMin - b.yMin) > 2) return a.yMin < b.yMin;
    return a.xMin < b.xMin;
  });
  for (int page = 1; page <= 2; ++page) {
    SCOPED_TRACE(page);
    std::vector<QString> printed, built;
    for (const auto& word : text.words)
      if (word.page == page) {
        // A PDF word may hold several blank-separated words, and a built line holds many.
        // Splitting both the same way compares word by word, however pdftotext grouped them.
        auto ws = words(QString::fromUtf8(word.text.c_str()));
        printed.insert(printed.end(), ws.begin(), ws.end());
      }
    for (const std::string& line : expected.jobs[static_cast<std::size_t>(page - 1)]) {
      auto ws = words(vendaro::ui::toQ(line));
      built.insert(built.end(), ws.begin(), ws.end());
    }
    // pdftotext may join the dashes of a rule into the words beside them or split them; compare
    // without them.
    auto dropRules = [](std::vector<QString>& v) {
      // Removes the ASCII hyphen, the U+FF0D full-width hyphen-minus and the U+2212 minus sign,
      // then drops words left empty, so a rule made only of dashes vanishes from both sides.
      for (QString& s : v) s.remove(QChar(u'-')).remove(QChar(0xFF0D)).remove(QChar(0x2212));
      v.erase(std::remove_if(v.begin(), v.end(), [](const QString& s) { return s.isEmpty(); }), v.end());
    };
    dropRules(printed);
    dropRules(built);
    EXPECT_EQ(printed, built);
  }
  // The first word of the first page is the print date, 2002-12-05 written as Heisei 14, with its
  // digits folded to ASCII by words().
  EXPECT_EQ(words(vendaro::ui::toQ(expected.jobs[0][0]))[0], QStringLiteral("平成14年12月05日"));
}

/// A PDF file of A6 pages, upright: a narrow, short page.
void printToA6Pdf(QPrinter& printer, const std::string& pdf) {
  // Only output format, file and page size are set; portrait is QPrinter's default orientation.
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf));
  printer.setPageSize(QPageSize(QPageSize::A6));
}

listprint::PrintFont tenPoints() {
  // A print font of 10 points, its other members left at their defaults.
  listprint::PrintFont font;
  font.size = 10;
  return font;
}

TEST(TextPrintStream, ALineWiderThanThePageWrapsAndAFullPageStartsANewOne) {
  test::TempDir dir;
  const std::string pdf = dir.file("wrap.pdf");
  std::string digits;  // 120 digits in one line, no blank to break at
  // The digits cycle from 0 to 9 twelve times.
  for (int i = 0; i < 120; ++i) digits += static_cast<char>('0' + i % 10);
  {
    // A narrow, short page: A6 upright.
    QPrinter printer(QPrinter::HighResolution);
    printToA6Pdf(printer, pdf);
    // The enclosing braces end the stream and the printer before readPdfText opens the file.
    listprint::ui::TextPrintStream stream(printer, tenPoints());
    stream.open(10);
    stream.line(digits);
    for (int i = 1; i <= 40; ++i) stream.line("L" + std::to_string(i));
    stream.close();
  }
  const test::PdfText text = test::readPdfText(pdf);
  ASSERT_GE(text.words.size(), 3u);
  // The long line comes out as several lines on the first page, each within the page, and
  // together they hold every digit in order.
  std::string joined;
  double top = -1;
  int pieces = 0;
  // 105 mm is 105 / 25.4 × 72 ≈ 297.6 points. Each piece of the wrapped line must end within that
  // width, with half a point of slack for rounding in the extracted boxes.
  const double pageWidth = 105.0 / 25.4 * 72;  // A6 width in points
  std::size_t w = 0;
  // The digit pieces are every word before the first one starting with L. top starts at -1 so the
  // first piece counts, and a new piece is counted whenever a word starts more than 1 point below
  // the last piece's top.
  for (; w < text.words.size() && text.words[w].text[0] != 'L'; ++w) {
    joined += text.words[w].text;
    EXPECT_LE(text.words[w].xMax, pageWidth + 0.5);
    if (text.words[w].yMin > top + 1) ++pieces, top = text.words[w].yMin;
  }
  EXPECT_EQ(joined, digits);
  EXPECT_GE(pieces, 2);
  // The short lines follow in order, going on to a new page when the first is full.
  int next = 1;
  for (; w < text.words.size(); ++w, ++next) EXPECT_EQ(text.words[w].text, "L" + std::to_string(next));
  // next ends at 41 only if all forty short lines were found, one word each, in order.
  EXPECT_EQ(next, 41);
  EXPECT_GE(text.pages, 2);
  // The last word lies on the last page, so the stream leaves no empty page at the end.
  EXPECT_EQ(text.words.back().page, text.pages);
}

TEST(TextPrintStream, EveryLaterPageBeginsWithThePageHeading) {
  test::TempDir dir;
  const std::string pdf = dir.file("heading.pdf");
  {
    QPrinter printer(QPrinter::HighResolution);
    printToA6Pdf(printer, pdf);
    listprint::ui::TextPrintStream stream(printer, tenPoints());
    stream.open(10);
    // TITLE at 14 points and COLUMNS at 10 are printed by hand on the first page. They are then
    // stored as the heading for every page the stream starts afterwards.
    const std::vector<listprint::PrintedLine> heading = {{14, "TITLE"}, {10, "COLUMNS"}};
    for (const auto& l : heading) {
      stream.setSize(l.points);
      stream.line(l.text);
    }
    stream.setPageHeading(heading);
    // Pages filled by the stream itself, then one asked for.
    for (int i = 1; i <= 60; ++i) stream.line("L" + std::to_string(i));
    stream.newPage();
    stream.line("END");
    stream.close();
  }
  test::PdfText text = test::readPdfText(pdf);
  ASSERT_GE(text.pages, 3);
  std::stable_sort(text.words.begin(), text.words.end(), [](const test::PdfWord& a, const test::PdfWord& b) {
    if (a.page != b.page) return a.page < b.page;
    return a.yMin < b.yMin;
  });
  std::vector<std::vector<std::string>> pages(static_cast<std::size_t>(text.pages));
  for (const auto& w : text.words) pages[static_cast<std::size_t>(w.page - 1)].push_back(w.text);
  std::vector<std::string> body;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE(p + 1);
    ASSERT_GE(pages[p].size(), 3u);
    // Every page, the first included, must start with the two heading words. The rest of each page
    // is appended to body, which must then hold each line once.
    EXPECT_EQ(pages[p][0], "TITLE");
    EXPECT_EQ(pages[p][1], "COLUMNS");
    body.insert(body.end(), pages[p].begin() + 2, pages[p].end());
  }
  // The lines themselves come once each, in order; the page asked for holds only the last.
  std::vector<std::string> lines;
  for (int i = 1; i <= 60; ++i) lines.push_back("L" + std::to_string(i));
  lines.push_back("END");
  EXPECT_EQ(body, lines);
  // The requested page holds only the heading and END, so newPage added no repeated or blank
  // lines.
  EXPECT_EQ(pages.back(), (std::vector<std::string>{"TITLE", "COLUMNS", "END"}));
}

TEST_F(ListPrintTest, TheScreenOutputShowsAPreviewAndCancelledSetupPrintsNothing) {
  addEstimates(2);
  listprint::ListPrintSettings s = listprint::defaultListPrintSettings();
  s.method = listprint::OutputMethod::AllFieldsOnScreen;
  listprint::saveListPrintSettings(dir.path(), s);
  open();
  // The first printer setup is refused. The second is accepted, and the modal that follows is
  // rejected after recording whether it was a QPrintPreviewDialog.
  dialogs.printerSetups.push_back([](QPrinter&) { return false; });
  form->menuItem(QStringLiteral("PrintB"))->trigger();
  EXPECT_TRUE(dialogs.modals.empty());

  dialogs.printerSetups.push_back([](QPrinter&) { return true; });
  bool previewed = false;
  dialogs.modals.push_back([&](QDialog& d) {
    previewed = dynamic_cast<QPrintPreviewDialog*>(&d) != nullptr;
    return int(QDialog::Rejected);
  });
  form->menuItem(QStringLiteral("PrintB"))->trigger();
  EXPECT_TRUE(previewed);
}

TEST_F(ListPrintTest, AnUnknownChosenFieldIsReportedAndNothingPrinted) {
  addEstimates(1);
  listprint::ListPrintSettings s = listprint::defaultListPrintSettings();
  // The second chosen field is absent from the table. The print stops with a message naming it,
  // and the PDF queued by printToPdf is never written.
  s.fields.second = {cp("氏名"), cp("存在しない")};
  listprint::saveListPrintSettings(dir.path(), s);
  open();
  const std::string pdf = dir.file("none.pdf");
  printToPdf(pdf);
  form->menuItem(QStringLiteral("PrintB"))->trigger();
  EXPECT_TRUE(dialogs.shown.contains(u8("項目 '存在しない' が見つかりません")));
  EXPECT_FALSE(fileExists(pdf));
}

}  // namespace
}  // namespace vendaro
