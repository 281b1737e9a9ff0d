// Renders the program's windows to PNG files, as a person would see them, on the estimates of
// the program directory it is run in:  vendaro-screenshots OUTDIR
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QFontDatabase>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <unistd.h>

#include "app/ui/Application.h"
#include "app/ui/VersionDlg.h"
#include "book/ui/CopyPatternDlg.h"
#include "book/ui/DateSetDlg.h"
#include "book/ui/DsplayPatternDlg.h"
#include "book/ui/FindFieldDlg.h"
#include "entry/ui/PostDataForm.h"
#include "formprint/ui/FieldSelectDlg.h"
#include "formprint/ui/PrintSelectDlg.h"
#include "prefs/ui/UserSetForm.h"
#include "maintenance/ui/MonthSetingDlg.h"
#include "maintenance/ui/RestorePatternDlg.h"
#include "formprint/ui/CarPrtForm.h"
#include "formprint/ui/ToolEdit.h"
#include "listprint/ui/InDataLenForm.h"
#include "listprint/ui/PrintPatternDlg.h"
#include "platform/table/cursor.h"
#include "platform/ui/qtext.h"
#include "pricing/discount.h"
#include "pricing/ui/CarTaxListForm.h"
#include "pricing/ui/CreditDlg.h"
#include "pricing/ui/ListEdit.h"
#include "pricing/ui/RefSelectDlg.h"
#include "pricing/ui/ServiceDlg.h"
#include "pricing/ui/ZeiSForm.h"
#include "platform/sjis.h"
#include "platform/table/cursor.h"
#include "prefs/ui/ColorDlg.h"
#include "prefs/ui/PassDlg.h"

namespace {
// Runs the event loop five times with a 20 ms sleep between rounds, about 100 ms in all, so events
// posted while earlier ones ran, such as deferred layouts and repaints, are handled too before a
// picture is taken.
void settle() {
  for (int i = 0; i < 5; ++i) {
    QApplication::processEvents();
    usleep(20000);
  }
}

/// Lets events run until `done` holds, for at most five seconds (a window manager at work).
template <class F>
void waitFor(F done) {
  // 250 rounds of 20 ms make the five seconds. The condition is tested before each round, so one
  // that already holds returns at once; on timeout the function just returns and the caller goes
  // on.
  for (int i = 0; i < 250 && !done(); ++i) {
    QApplication::processEvents();
    usleep(20000);
  }
}

// Every picture passes through settle first, so the grab shows the widget after its pending layout
// and paint events. The image format follows the name's .png suffix.
void save(QWidget* w, const QString& dir, const char* name) {
  settle();
  w->grab().save(dir + QLatin1Char('/') + QString::fromLatin1(name));
}
/// Shows a window of the main window found by its class, saves its picture and hides it again;
/// `prepare` fills it first.
template <class Window, class F>
void saveWindow(QWidget* form, const QString& dir, const char* name, F prepare) {
  // findChild searches all descendants of the main window, so only windows created under it are
  // found. When none is found, nothing is prepared and no file is written.
  auto* window = form->findChild<Window*>();
  if (!window) return;
  // The window is filled before show, so the values are already there for its first paint.
  prepare(*window);
  window->show();
  save(window, dir, name);
  window->hide();
}

/// The estimate sheet with numbered marks on the parts the manual explains beside the picture.
void saveAnnotatedSheet(vendaro::app::ui::TEstimateDataForm& form, const QString& dir, const char* name) {
  // The marks are painted onto the grabbed copy, so the window itself stays unmarked.
  settle();
  QPixmap picture = form.grab();
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  QFont font = painter.font();
  font.setBold(true);
  font.setPointSize(10);
  painter.setFont(font);
  const QColor mark(200, 0, 0);
  // The numbers are those of the list under the picture in the manual.
  const struct {
    // form.control may find no widget of a given name and yield null.
    QWidget* part;
  } parts[] = {
      {form.DBNavigator1}, {form.DBNavigator4}, {form.CopySpeed}, {form.TotalPanel},
      {form.PageControl1->tabBar()}, {form.control(QStringLiteral("Memo1"))},
      {form.control(QStringLiteral("DBMemo1"))}, {form.control(QStringLiteral("Panel2Sub3"))},
      {form.control(QStringLiteral("YomiDBMemo1"))}, {form.control(QStringLiteral("DBEdit1"))},
      {form.control(QStringLiteral("DBEdit75"))}, {form.TabBar},
  };
  int number = 1;
  for (const auto& p : parts) {
    // A null part is skipped without taking a number, because number only advances inside drawText
    // below; every later number then moves down by one.
    if (!p.part) continue;
    // mapTo gives the part's top-left corner in the form's coordinates, which are those of the
    // grabbed pixmap. For example, a part at (12, 30) inside a panel at (100, 200) gives a box at
    // (112, 230).
    const QRect box(p.part->mapTo(&form, QPoint(0, 0)), p.part->size());
    painter.setPen(QPen(mark, 2));
    painter.setBrush(Qt::NoBrush);
    // The frame is one pixel wider on each side, so the 2-pixel pen runs around the part's edge.
    painter.drawRect(box.adjusted(-1, -1, 1, 1));
    // The badge's top-left corner is 4 pixels up and left of the box's corner, so the badge
    // overlaps the frame. For a box at (112, 230) it spans (108, 226) to (127, 245).
    const QRect badge(box.left() - 4, box.top() - 4, 20, 20);
    painter.setBrush(mark);
    // The disc is filled by the brush alone, without an outline.
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(badge);
    // drawText takes its colour from the pen, so the pen is switched to white after the disc is
    // drawn.
    painter.setPen(Qt::white);
    painter.drawText(badge, Qt::AlignCenter, QString::number(number++));
  }
  // The painter is ended before the pixmap is saved.
  painter.end();
  picture.save(dir + QLatin1Char('/') + QString::fromLatin1(name));
}

/// A small order-form layout, so that the layout editor has something to show.
void addSampleLayout(vendaro::formprint::LayoutTables& layout) {
  using namespace vendaro;
  auto cp = [](const char* utf8) { return sjis::lit(utf8); };
  // Layout number 1 is made to exist before it is opened; main opens number 1 in the editor as
  // well.
  layout.ensureLayout(1);
  layout.openLayout(1);
  auto& data = layout.data();
  // The name, paper size and item expressions are all written inside one edit/post pair on the
  // layout record.
  data.edit();
  data.setText(formprint::kPrintNameField, cp("注文書"));
  data.setText(formprint::kPaperWidthField, "210");
  data.setText(formprint::kPaperHeightField, "297");
  const struct {
    const char* expression;
    int x, y, size;
  } items[] = {
      {"@御見積書", 300, 40, 16},  {"作成日", 560, 90, 10},     {"氏名　様", 60, 130, 12},
      {"住所", 60, 160, 10},       {"車種", 60, 220, 10},       {"型式", 360, 220, 10},
      {"見積金額$12", 480, 300, 12}, {"自社名", 480, 420, 10},
  };
  int k = 1;
  // k++ - 1 uses k before it is increased, so the first expression goes to kFirstItemField itself
  // and the eighth to kFirstItemField + 7.
  for (const auto& item : items) data.setText(formprint::kFirstItemField + k++ - 1, cp(item.expression));
  data.post();
  // The position and size tables are indexed from zero, so the first item's x, y and size go to
  // index 0.
  k = 0;
  for (const auto& item : items) {
    // The list's element type is deduced from the first std::pair. Each of the three cursors then
    // gets its value for this item in its own edit/post.
    for (auto [cursor, v] : {std::pair{&layout.posX(), item.x}, {&layout.posY(), item.y}, {&layout.size(), item.size}}) {
      cursor->edit();
      cursor->setInteger(k, v);
      cursor->post();
    }
    ++k;
  }
}
}  // namespace

// Opens the main window on the working directory as program directory, saves pictures of it and of
// each child window it finds, and skips those it does not find. Returns 2 unless exactly one
// argument, the output directory, is given.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The count is checked after QApplication is built, because that constructor removes Qt's own
  // options such as -style from argc and argv.
  if (argc != 2) return 2;
  QApplication::setApplicationDisplayName(QStringLiteral("Vendaro For Win32"));
  vendaro::app::ui::installJapaneseTranslation();
  // The directory argument is decoded in the locale's encoding.
  QString out = QString::fromLocal8Bit(argv[1]);
  // mkpath also creates missing parent directories, and it succeeds when the directory already
  // exists.
  QDir().mkpath(out);
  // Registers the compiled-in resource collection named help, so that its files can be reached
  // under :/ paths.
  Q_INIT_RESOURCE(help);
  // The font is set only when it is installed; otherwise the platform default stays.
  if (QFontDatabase::families().contains(QStringLiteral("Noto Sans CJK JP"))) {
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setPointSize(9);
    QApplication::setFont(font);
  }
  char cwd[4096];
  // The working directory is the program directory, and cardataDirectory derives the book's
  // location from it.
  std::string dir = getcwd(cwd, sizeof cwd);
  auto form = vendaro::app::ui::createWindows(dir, vendaro::table::cardataDirectory(dir));
  form->Timer1->stop();  // the first-tick prompts are modal and would wait for a person
  // A fixed size keeps the sheet pictures the same size on every run.
  form->resize(1100, 820);
  form->show();
  save(form.get(), out, "estimate-sheet.png");
  saveAnnotatedSheet(*form, out, "estimate-sheet-annotated.png");
  form->PageControl1->setCurrentIndex(1);
  save(form.get(), out, "list-page.png");
  // The sheet page is selected again, so the later pictures of the main window show the sheet.
  form->PageControl1->setCurrentIndex(0);
  // A fourth tab is used only when one exists, and the first tab is selected again afterwards.
  if (form->TabBar->count() > 3) {
    form->TabBar->setCurrentIndex(3);
    save(form.get(), out, "month-tab.png");
    form->TabBar->setCurrentIndex(0);
  }
  auto* editor = form->findChild<vendaro::formprint::ui::TCarPrintForm*>();
  // A sample is added only to an empty layout table, so a directory that already holds layouts is
  // left as it is. The count is checked again below before a layout is opened.
  if (editor && editor->tables().layoutCount() == 0) addSampleLayout(editor->tables());
  if (editor && editor->tables().layoutCount() > 0) {
    editor->openLayout(1);
    editor->CheckBox2->setChecked(true);
    editor->show();
    save(editor, out, "layout-editor.png");
    editor->hide();
  }
  if (auto* tool = form->findChild<vendaro::formprint::ui::TToolEditForm*>()) {
    tool->show();
    save(tool, out, "printer-settings.png");
    tool->hide();
  }
  auto* date = form->findChild<vendaro::book::ui::TDateSDlg*>();
  if (date) {
    // A fixed value keeps the picture independent of the day it is taken.
    date->setDate(vendaro::Date{2026, 12, 10});
    date->show();
    save(date, out, "date-dialog.png");
    date->hide();
  }
  if (auto* period = form->findChild<vendaro::maintenance::ui::TMSetDlg*>()) {
    std::vector<std::string> captions;
    // The period dialog is filled with the sheet's own month-tab captions.
    for (const auto& tab : form->monthTabs()) captions.push_back(tab.caption);
    period->fill(captions);
    period->show();
    save(period, out, "period-dialog.png");
    period->hide();
  }
  if (auto* pattern = form->findChild<vendaro::maintenance::ui::TRestorePatDlg*>()) {
    pattern->show();
    save(pattern, out, "restore-pattern.png");
    pattern->hide();
  }
  using vendaro::ui::u8;
  saveWindow<vendaro::prefs::ui::TUserSetForm>(form.get(), out, "company.png", [](auto& company) {
    const char* lines[] = {"東京都世田谷区太子堂１－２－３", "株式会社　ベンダロ自動車", "ベンダロ自動車　世田谷店",
                           "03-1234-5678", "営業時間　9:00～18:00", "", ""};
    QLineEdit* edits[] = {company.Edit1, company.Edit2, company.Edit3, company.Edit4,
                          company.Edit5, company.Edit6, company.Edit7};
    // The last two entries are empty, so the sixth and seventh fields are shown blank.
    for (int i = 0; i < 7; ++i) edits[i]->setText(u8(lines[i]));
  });
  saveWindow<vendaro::entry::ui::TPostForm>(form.get(), out, "postal.png", [](auto&) {});
  saveWindow<vendaro::book::ui::TFindDlg>(form.get(), out, "find.png", [](auto&) {});
  saveWindow<vendaro::book::ui::TCopyPatDlg>(form.get(), out, "copy-pattern.png", [](auto& copy) { copy.FormShow(); });
  saveWindow<vendaro::book::ui::TDspPatDlg>(form.get(), out, "display-pattern.png", [](auto&) {});
  saveWindow<vendaro::formprint::ui::TSelectDlg>(form.get(), out, "print-name.png", [](auto&) {});
  saveWindow<vendaro::formprint::ui::TPrintSlctDlg>(form.get(), out, "print-order.png", [](auto&) {});
  saveWindow<vendaro::pricing::ui::TCInsureForm>(form.get(), out, "insurance-table.png", [](auto&) {});
  auto* about = form->findChild<vendaro::app::ui::TVersionDlg*>();
  if (about) {
    about->show();
    save(about, out, "about.png");
    about->hide();
  }
  if (auto* zei = form->findChild<vendaro::pricing::ui::TZeiSetForm*>()) {
    zei->show();
    save(zei, out, "consumption-tax.png");
    zei->hide();
  }
  if (auto* zei = form->findChild<vendaro::pricing::ui::TZeiSetForm*>()) {
    // The rounding choices, opened.
    zei->show();
    zei->RoundingBox->setCurrentIndex(1);
    save(zei, out, "consumption-tax-rounding.png");
    // The first choice is selected again once the picture is taken.
    zei->RoundingBox->setCurrentIndex(0);
    zei->hide();
  }
  saveWindow<vendaro::pricing::ui::TCreditDlg>(form.get(), out, "credit.png", [](auto& credit) {
    // A quote of 1,000,000 yen at 3.9 %: 24 payments with 300,000 yen by two bonuses a year, and 36.
    credit.setQuote(1000000);
    credit.RateEdit->setValue(3.9);
    credit.Plan[0].payments->setCurrentText(QStringLiteral("24"));
    credit.Plan[0].bonuses->setCurrentIndex(2);
    credit.Plan[0].bonusPart->setText(QStringLiteral("300,000"));
    credit.Plan[1].payments->setCurrentText(QStringLiteral("36"));
  });
  if (auto* serv = form->findChild<vendaro::pricing::ui::TServDlg*>()) {
    // The choices for a quote of 1,234,567 yen, as the program offers them.
    QStringList choices;
    // The labels are listed in the order discountChoices returns them, each converted with toQ.
    for (const auto& choice : vendaro::pricing::discountChoices("1234567"))
      choices << vendaro::ui::toQ(vendaro::pricing::discountChoiceLabel(choice, 1234567));
    serv->setChoices(choices);
    serv->show();
    save(serv, out, "discount.png");
    serv->hide();
  }
  if (auto* lists = form->findChild<vendaro::pricing::ui::TListEditForm*>()) {
    lists->setHeading(vendaro::ui::u8("”車両価格”の修正"));
    lists->setEntries({vendaro::ui::u8("値引き"), vendaro::ui::u8("下取車値引き"), vendaro::ui::u8("特別仕様車")});
    lists->show();
    save(lists, out, "list-editor.png");
    lists->hide();
  }
  if (auto* tax = form->findChild<vendaro::pricing::ui::TCTaxForm*>()) {
    tax->show();
    save(tax, out, "car-tax-table.png");
    tax->hide();
    // The chooser beside 自動車税 on one row marked as an example: the program holds no rates.
    vendaro::table::Cursor& rows = tax->cursor();
    // The example row is added only after the car-tax table picture, so that picture shows the
    // table as the program holds it.
    rows.append();
    rows.setText(vendaro::sjis::lit("車種"), vendaro::sjis::lit("（例）乗用車"));
    rows.setText(vendaro::sjis::lit("排気量"), vendaro::sjis::lit("（例）"));
    rows.setText(vendaro::sjis::lit("年税額"), "12345");
    rows.setText(vendaro::sjis::lit("月割額"), "1000");
    rows.post();
    {
      // The chooser lives only inside this block, so it is destroyed before its row is removed
      // below.
      vendaro::pricing::ui::TRefSelectDlg chooser(vendaro::pricing::ui::TRefSelectDlg::Table::Tax, rows, 5, form.get());
      chooser.show();
      save(&chooser, out, "tax-chooser.png");
    }
    // Removing the example row leaves the table without it once the tool has finished.
    rows.remove();
  }
  if (auto* listSettings = form->findChild<vendaro::listprint::ui::TPrintPatDlg*>()) {
    listSettings->load();
    listSettings->show();
    save(listSettings, out, "list-print-settings.png");
    listSettings->hide();
  }
  if (auto* printWidths = form->findChild<vendaro::listprint::ui::TInDTLenForm*>()) {
    printWidths->show();
    save(printWidths, out, "print-widths.png");
    printWidths->hide();
  }
  auto* colours = form->findChild<vendaro::prefs::ui::TColorDlg*>();
  if (colours) {
    colours->show();
    save(colours, out, "title-colour-dialog.png");
    colours->hide();
    // The sheet in another title colour, without storing the choice.
    const QColor before = vendaro::prefs::ui::titlePanelColor(form->control(QStringLiteral("Panel1Title1")));
    auto red = vendaro::prefs::lookupTitleColor(vendaro::sjis::lit("　赤　色"));
    // The colour is applied to the whole main window for this picture and restored from before
    // right after it.
    vendaro::prefs::ui::setTitlePanelColor(form.get(), vendaro::prefs::ui::toQColor(*red));
    save(form.get(), out, "title-colours-red.png");
    vendaro::prefs::ui::setTitlePanelColor(form.get(), before);
  }
  auto* pass = form->findChild<vendaro::prefs::ui::TPassDlg*>();
  if (pass) {
    pass->MaskEdit1->setText(QStringLiteral("secret"));
    pass->show();
    save(pass, out, "password-dialog.png");
    pass->hide();
    // The mask edit is cleared again once its picture is taken.
    pass->MaskEdit1->clear();
  }
  // Standard dialogs speak Japanese: the question asked when closing with an estimate pending,
  // and the file dialog of the restore.
  {
    // Built on the stack and shown with show rather than exec, so nothing waits for an answer; the
    // dialog is destroyed at the end of the block.
    QMessageBox question(QMessageBox::Question, QApplication::applicationDisplayName(),
                         vendaro::ui::u8("登録していません！\r登録してよろしいですか？"),
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, form.get());
    question.setDefaultButton(QMessageBox::Yes);
    question.show();
    save(&question, out, "question-japanese.png");
  }
  {
    QFileDialog files(form.get(), vendaro::ui::u8("リストア"), QString::fromStdString(dir),
                      vendaro::ui::u8("CSVファイル (*.csv)"));
    // Qt's own dialog is used instead of the platform's, so it can be grabbed like any widget.
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptOpen);
    files.show();
    save(&files, out, "file-dialog-japanese.png");
  }
  // The main window closed maximized opens maximized at the next start.
  form->showMaximized();
  waitFor([&] { return form->isMaximized(); });
  // The saved maximized state is what the next start reads back, so the wait above lets the window
  // manager maximize the window before it is destroyed.
  form.reset();
  form = vendaro::app::ui::createWindows(dir, vendaro::table::cardataDirectory(dir));
  form->Timer1->stop();
  form->show();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // Both conditions are awaited, because the maximized state can be reported before the frame has
  // grown to the screen's available width. After five seconds the picture is taken anyway.
  waitFor([&] { return form->isMaximized() && form->frameGeometry().width() >= screen.width(); });
  save(form.get(), out, "main-maximized-after-restart.png");
  // Returns 0 whether or not each window was found and saved.
  return 0;
}
