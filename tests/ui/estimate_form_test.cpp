/*
 * Drives the estimate window end to end through its tabs, navigator, menus, bound controls and
 * settings files, with today pinned to 2003-07-04 and modal dialogs answered by script. Each test
 * seeds the estimate table through the table layer, then open() builds the windows over it with
 * the first-tick timer stopped. type() delivers text as an input method commit, so bound controls
 * take it as typing. Results are checked in what the window shows and in what the table and the
 * INI files hold afterwards.
 */
#include "app/ui/EstimateForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QStatusBar>
#include <fstream>
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "app/ui/Application.h"
#include "book/estimate_fields.h"
#include "book/estimate_table.h"
#include "book/ui/DateSetDlg.h"
#include "book/ui/GoMonthDlg.h"
#include "platform/settings_file.h"
#include "platform/sjis.h"
#include "platform/ui/input_method.h"
#include "platform/ui/qtext.h"
#include "support/failing_disk.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace vendaro::app::ui {
namespace {

using vendaro::ui::u8;

// Converts through fromUtf8 and takes value() of the result, so a literal with no Shift-JIS form
// is not passed on.
std::string cp(const char* utf8) { return sjis::fromUtf8(utf8).value(); }

// Reads the whole file as bytes, so the CRLF line ends of the INI files compare exactly; a file
// that cannot be opened reads as "".
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

/// A program directory with estimates created on the given dates (UTF-8 era date texts).
class MainWindowTest : public ::testing::Test {
 protected:
  // Pinned so that dates typed without a year take 2003, and an estimate with no creation date
  // gets 20030704.
  void SetUp() override { setToday(Date{2003, 7, 4}); }
  // The window is destroyed first, then the clock is released for later tests.
  void TearDown() override {
    form.reset();
    setToday(std::nullopt);
  }

  // Appends and posts each estimate straight through the table before open(), so the window builds
  // its tabs from them.
  void seed(std::initializer_list<std::pair<const char*, const char*>> estimates) {
    auto c = book::openEstimateTable(cardata());
    for (const auto& [date, name] : estimates) {
      c->append();
      c->setText(cp("作成日"), cp(date));
      c->setText(cp("氏名"), cp(name));
      c->post();
    }
  }

  std::string cardata() const { return dir.file("CARDATA"); }
  void open() {
    form = createWindows(dir.path(), cardata());
    form->Timer1->stop();  // the first-tick prompts have tests of their own
    form->show();
    QApplication::processEvents();
  }
  QStringList tabs() const {
    QStringList out;
    for (int i = 0; i < form->TabBar->count(); ++i) out << form->TabBar->tabText(i);
    return out;
  }
  QString current(const char* field) { return vendaro::ui::toQ(form->estimates().text(cp(field))); }
  /// Types into a bound control as a person would: the text arrives as an input method commit.
  static void type(QWidget* control, const QString& text) {
    control->setFocus();
    // Selecting all first makes the commit replace the box's text instead of being inserted into
    // it.
    if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) memo->selectAll();
    // A commit with no composition, as an input method sends when it puts finished text into the
    // box.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(control, &commit);
  }

  test::TempDir dir;
  test::ScriptedDialogs dialogs;
  std::unique_ptr<TEstimateDataForm> form;
};

TEST_F(MainWindowTest, StartsOnTheNewestEstimateWithMonthTabsNewestFirst) {
  seed({{"平成１５年０２月２８日", "b"}, {"平成１４年１１月０５日", "a"}, {"平成１５年０１月１０日", "c"}});
  open();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Vendaro For Win32"));
  // The newest creation date is current, and the index 降順 puts it first.
  EXPECT_EQ(current("作成日"), u8("平成１５年０２月２８日"));
  EXPECT_EQ(form->estimates().indexName(), cp("降順"));
  // Every month between the oldest and newest estimate gets a tab, newest first, even 平成１４年１２月,
  // which holds none.
  EXPECT_EQ(tabs(), QStringList({u8("全て"), u8("個人"), u8("平成１５年０２月"), u8("平成１５年０１月"),
                                 u8("平成１４年１２月"), u8("平成１４年１１月")}));
  EXPECT_EQ(form->TotalPanel->text(), QStringLiteral("3"));
  EXPECT_EQ(form->Commant2Panel->text(), u8("件"));
  // The first grid column is hidden.
  EXPECT_TRUE(form->DBGrid1->isColumnHidden(0));
}

TEST_F(MainWindowTest, SettlementDayTwentyShiftsTheMonths) {
  seed({{"平成１５年０２月２８日", "b"}, {"平成１４年１１月０５日", "a"}});
  { std::ofstream(dir.file("Estimate.INI"), std::ios::binary) << "20\r\nFalse\r\n"; }
  open();
  EXPECT_TRUE(form->menuItem(QStringLiteral("settle5"))->isChecked());
  EXPECT_FALSE(form->menuItem(QStringLiteral("settle1"))->isChecked());
  // Day 20 makes each month run from the 21st of the month before to the 20th: 28 February falls
  // in March and 5 November in November, giving five tabs from March back to November.
  ASSERT_EQ(tabs().size(), 2 + 5);
  EXPECT_EQ(tabs()[2], u8("平成１５年０３月"));
  EXPECT_EQ(tabs().back(), u8("平成１４年１１月"));
  const auto& march = form->monthTabs()[0];
  EXPECT_EQ(vendaro::ui::toQ(march.periodStart), u8("平成１５年０２月２１日"));
  EXPECT_EQ(vendaro::ui::toQ(march.periodEnd), u8("平成１５年０３月２０日"));
  // Tab 2 is 平成１５年０３月, whose period holds only the estimate of 28 February.
  form->TabBar->setCurrentIndex(2);  // the estimate of 28 February belongs to March
  EXPECT_EQ(form->TotalPanel->text(), QStringLiteral("1"));
  EXPECT_EQ(current("作成日"), u8("平成１５年０２月２８日"));
  form->TabBar->setCurrentIndex(3);
  // 平成１５年０２月 runs from 21 January to 20 February and holds nothing.
  EXPECT_EQ(form->TotalPanel->text(), QStringLiteral("0"));

  form->menuItem(QStringLiteral("settle1"))->trigger();  // month end: rebuilt at once, "全て" chosen
  EXPECT_EQ(tabs()[2], u8("平成１５年０２月"));
  EXPECT_EQ(form->TabBar->currentIndex(), 0);
  EXPECT_TRUE(form->menuItem(QStringLiteral("settle1"))->isChecked());
  EXPECT_EQ(slurp(dir.file("Estimate.INI")), "20\r\nFalse\r\n");  // written only at close
}

TEST_F(MainWindowTest, SettingsFilesAreReadLeniently) {
  struct Case {
    const char* content;
    int day;
    const char* checked;  // the 決済日 item with the check mark, or "" for none
    bool limit;
  } cases[] = {
      {"15\r\nTrue\r\n", 15, "settle4", true},
      {"7\r\n", 7, "", false},
      {"abc\r\ntrue\r\n", 0, "settle1", false},
      {"", 0, "settle1", false},
  };
  seed({{"平成１５年０２月２８日", "b"}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    { std::ofstream(dir.file("Estimate.INI"), std::ios::binary) << c.content; }
    open();
    EXPECT_EQ(form->settlementDay(), c.day);
    // The six 決済日 items; exactly one of them, or none, may be checked.
    for (int i = 1; i <= 6; ++i) {
      QString name = QStringLiteral("settle%1").arg(i);
      EXPECT_EQ(form->menuItem(name)->isChecked(), name == QString::fromLatin1(c.checked)) << name.toStdString();
    }
    EXPECT_EQ(form->menuItem(QStringLiteral("Limit1"))->isChecked(), c.limit);
    // Closed each round so that the next open reads the rewritten file.
    form.reset();
  }
}

TEST_F(MainWindowTest, PersonTabFiltersOnTheExactName) {
  seed({{"平成１５年０１月１０日", "O'Brien"}, {"平成１５年０２月１０日", "O'Brien"}, {"平成１５年０３月１０日", "O"}});
  open();
  // Record 2 in newest-first order is the February estimate of O'Brien.
  form->dataSource().moveTo(2);
  ASSERT_EQ(current("氏名"), QStringLiteral("O'Brien"));
  form->TabBar->setCurrentIndex(1);
  // Both O'Brien estimates but not O: the name is matched whole, apostrophe included.
  EXPECT_EQ(form->TotalPanel->text(), QStringLiteral("2"));
  form->TabBar->setCurrentIndex(0);
  EXPECT_EQ(form->TotalPanel->text(), QStringLiteral("3"));
}

TEST_F(MainWindowTest, SavingInAMonthTabReturnsToAllAndDerivesTheItemNumber) {
  seed({{"平成１５年０２月２８日", "b"}, {"平成１４年１１月０５日", "a"}});
  open();
  // Tabs run 全て, 個人, then February, January and December back to 平成１４年１１月 at index 5.
  form->TabBar->setCurrentIndex(5);  // 平成１４年１１月
  ASSERT_EQ(form->TotalPanel->text(), QStringLiteral("1"));
  auto* memo = form->control<vendaro::ui::DBMemo>(QStringLiteral("Memo1"));
  // Typing into Memo1, the creation-date box, puts the estimate into edit state.
  type(memo, u8("平成１５年０３月０１日"));
  EXPECT_EQ(form->estimates().state(), table::Cursor::State::Edit);
  EXPECT_TRUE(form->dataSource().post());
  EXPECT_EQ(form->TabBar->currentIndex(), 0);
  EXPECT_FALSE(form->estimates().filtered());
  // 項番 is the creation date as yyyymmdd: 平成１５年０３月０１日 is 2003-03-01, giving 20030301.
  EXPECT_EQ(form->estimates().integer(cp("項番")), 20030301);
  EXPECT_EQ(form->TotalPanel->text(), QStringLiteral("2"));
  // The new month has its own tab, newest, at index 2.
  EXPECT_EQ(tabs()[2], u8("平成１５年０３月"));
}

TEST_F(MainWindowTest, TheEstimateJustSavedStaysCurrentAndPersonListsItsCustomer) {
  // In "全て" (newest first) record 1 is the estimate of c; the tab 平成１５年０１月 holds only a's.
  seed({{"平成１４年１２月１０日", "a"}, {"平成１５年０１月１０日", "a"}, {"平成１５年０３月１０日", "c"}});
  open();
  auto* comment = form->control<vendaro::ui::DBMemo>(QStringLiteral("DBMemo8"));
  // Found by text because the tab's index depends on the seeded months.
  const int january = static_cast<int>(tabs().indexOf(u8("平成１５年０１月")));

  // Saved with the navigator in a month tab: "全て" again, on the estimate just saved.
  form->TabBar->setCurrentIndex(january);
  ASSERT_EQ(current("氏名"), QStringLiteral("a"));
  type(comment, u8("保存"));
  ASSERT_TRUE(form->dataSource().post());
  EXPECT_EQ(form->TabBar->currentIndex(), 0);
  EXPECT_FALSE(form->estimates().filtered());
  EXPECT_EQ(current("作成日"), u8("平成１５年０１月１０日"));
  EXPECT_EQ(current("コメント"), u8("保存"));
  EXPECT_EQ(comment->toPlainText(), u8("保存"));

  // "個人" chosen with an edit pending: saved first, then every estimate of that customer.
  form->TabBar->setCurrentIndex(january);
  type(comment, u8("個人へ"));
  form->TabBar->setCurrentIndex(1);
  // Choosing 個人 saved the pending edit first; the cursor is back in browse state.
  EXPECT_EQ(form->estimates().state(), table::Cursor::State::Browse);
  EXPECT_EQ(form->TabBar->currentIndex(), 1);
  // The two estimates of a, the customer of the estimate just saved.
  EXPECT_EQ(form->TotalPanel->text(), QStringLiteral("2"));
  EXPECT_EQ(current("氏名"), QStringLiteral("a"));

  // A new estimate saved while "個人" is open is the current one afterwards as well.
  form->DBNavigator4->button(vendaro::ui::DBNavigator::Insert)->click();
  type(form->control<vendaro::ui::DBMemo>(QStringLiteral("YomiDBMemo1")), QStringLiteral("new"));
  ASSERT_TRUE(form->dataSource().post());
  // The saved estimate stays current, and the count of 4 covers every estimate: the view is
  // unfiltered again.
  EXPECT_EQ(current("氏名"), QStringLiteral("new"));
  EXPECT_EQ(form->TotalPanel->text(), QStringLiteral("4"));
}

TEST_F(MainWindowTest, ARefusedSaveLeavesTabSettlementDayAndFilterAsTheyWere) {
  seed({{"平成１５年０１月１０日", "x"}, {"平成１５年０２月１０日", "y"}, {"平成１５年０２月２０日", "z"}});
  open();
  const int february = static_cast<int>(tabs().indexOf(u8("平成１５年０２月")));
  form->TabBar->setCurrentIndex(february);
  ASSERT_EQ(form->TotalPanel->text(), QStringLiteral("2"));
  auto* amount = form->control<vendaro::ui::DBEdit>(QStringLiteral("DBEdit1"));
  // Letters in the amount box cannot be saved, so each choice below that would save first is
  // refused.
  type(amount, QStringLiteral("abc"));
  const QStringList before = tabs();
  auto unchanged = [&](const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(form->TabBar->currentIndex(), february);
    EXPECT_TRUE(form->estimates().filtered());
    EXPECT_EQ(form->TotalPanel->text(), QStringLiteral("2"));
    // Day 0 is the month end, the day read from the missing Estimate.INI.
    EXPECT_EQ(form->settlementDay(), 0);
    EXPECT_TRUE(form->menuItem(QStringLiteral("settle1"))->isChecked());
    EXPECT_FALSE(form->menuItem(QStringLiteral("settle5"))->isChecked());
    EXPECT_EQ(tabs(), before);
    EXPECT_EQ(form->estimates().state(), table::Cursor::State::Edit);
    EXPECT_EQ(amount->text(), QStringLiteral("abc"));  // the typing is kept for mending
  };

  const size_t shown = dialogs.shown.size();
  form->TabBar->setCurrentIndex(0);
  EXPECT_EQ(dialogs.shown.size(), shown + 1);  // the engine's message about the amount
  unchanged("tab 全て chosen");
  form->TabBar->setCurrentIndex(1);
  unchanged("tab 個人 chosen");
  // Changing the settlement day also saves first, and the refused save stops it.
  form->menuItem(QStringLiteral("settle5"))->trigger();
  unchanged("settlement day 20 chosen");

  // Mended, the same choice takes full effect.
  type(amount, QStringLiteral("1000"));
  form->menuItem(QStringLiteral("settle5"))->trigger();
  EXPECT_EQ(form->settlementDay(), 20);
  EXPECT_TRUE(form->menuItem(QStringLiteral("settle5"))->isChecked());
  EXPECT_FALSE(form->menuItem(QStringLiteral("settle1"))->isChecked());
  EXPECT_EQ(form->TabBar->currentIndex(), 0);
  EXPECT_EQ(form->estimates().integer(cp("車両価格1")), 1000);
  EXPECT_EQ(current("氏名"), QStringLiteral("z"));  // the estimate that was saved
  form->TabBar->setCurrentIndex(static_cast<int>(tabs().indexOf(u8("平成１５年０２月"))));
  EXPECT_EQ(form->TotalPanel->text(), QStringLiteral("2"));  // 21 January to 20 February: y and z
}

TEST_F(MainWindowTest, LettersInAnAmountBoxAreRefusedAndNothingIsLost) {
  seed({{"平成１５年０２月２８日", "b"}});
  open();
  auto* amount = form->control<vendaro::ui::DBEdit>(QStringLiteral("DBEdit1"));
  auto* comment = form->control<vendaro::ui::DBMemo>(QStringLiteral("DBMemo8"));
  // The amount box takes no input method while the comment box does; DBEdit75 cannot be typed into
  // at all.
  EXPECT_FALSE(amount->testAttribute(Qt::WA_InputMethodEnabled));
  EXPECT_TRUE(comment->testAttribute(Qt::WA_InputMethodEnabled));
  EXPECT_TRUE(form->control<vendaro::ui::DBEdit>(QStringLiteral("DBEdit75"))->isReadOnly());
  type(comment, u8("ご検討ください"));
  type(amount, QStringLiteral("abc"));
  EXPECT_FALSE(form->dataSource().post());
  // The refusal names the field and quotes what was typed.
  EXPECT_EQ(dialogs.shown.back(), u8("車両本体価格：'abc' は金額として読めません。数字で入力してください。"));
  EXPECT_EQ(form->estimates().state(), table::Cursor::State::Edit);
  // The comment typed before the refusal is still in its box.
  EXPECT_EQ(comment->toPlainText(), u8("ご検討ください"));
  type(amount, QStringLiteral("1500000"));
  EXPECT_TRUE(form->dataSource().post());
  EXPECT_EQ(form->estimates().integer(cp("車両価格1")), 1500000);
  EXPECT_EQ(current("コメント"), u8("ご検討ください"));
}

TEST_F(MainWindowTest, APostOnAFullDiskIsReportedAndKeepsEverythingTyped) {
  seed({{"平成１５年０２月２８日", "b"}});
  open();
  auto* name = form->control<vendaro::ui::DBMemo>(QStringLiteral("YomiDBMemo1"));
  auto* amount = form->control<vendaro::ui::DBEdit>(QStringLiteral("DBEdit1"));
  type(name, u8("山田　太郎"));
  type(amount, QStringLiteral("1500000"));
  dialogs.shown.clear();
  {
    // While this scope lasts, writes to disk fail as on a full disk.
    test::FullDiskScope full;
    form->DBNavigator1->button(vendaro::ui::DBNavigator::Post)->click();
  }
  ASSERT_EQ(dialogs.shown.size(), 1);
  // The message names the table file that could not be written.
  EXPECT_TRUE(dialogs.shown[0].contains(u8("Estimate.DB"))) << dialogs.shown[0].toStdString();
  EXPECT_EQ(form->estimates().state(), table::Cursor::State::Edit);
  EXPECT_EQ(name->toPlainText(), u8("山田　太郎"));
  EXPECT_EQ(amount->text(), QStringLiteral("1500000"));
  // With room again, the same post stores what was typed.
  form->DBNavigator1->button(vendaro::ui::DBNavigator::Post)->click();
  // The second post adds no message and leaves browse state.
  EXPECT_EQ(dialogs.shown.size(), 1);
  EXPECT_EQ(form->estimates().state(), table::Cursor::State::Browse);
  // The window is closed, then the table is reopened to read what reached the disk.
  form.reset();
  auto stored = book::openEstimateTable(cardata());
  stored->first();
  EXPECT_EQ(stored->text(cp("氏名")), cp("山田　太郎"));
  EXPECT_EQ(stored->integer(cp("車両価格1")), 1500000);
}

TEST_F(MainWindowTest, DatesTypedByHandBecomeEraDateTextsOnLeavingTheBox) {
  seed({{"平成１５年０２月２８日", "b"}});
  open();
  struct Case {
    const char* box;
    const char* typed;
    const char* stored;
  } cases[] = {
      {"Memo1", "12/24", "平成１５年１２月２４日"},  // this year's (today is 2003-07-04)
      {"DBMemo31", "12月24日", "平成１５年１２月２４日"},
      {"DBMemo31", "H31.4.30", "平成３１年０４月３０日"},
      {"Memo1", "2026/12/20", "令和０８年１２月２０日"},
      {"Memo1", "2026-12-20", "令和０８年１２月２０日"},
      {"Memo1", "20261220", "令和０８年１２月２０日"},
      {"Memo1", "R8.12.20", "令和０８年１２月２０日"},
      {"Memo1", "令和8年12月20日", "令和０８年１２月２０日"},
  };
  auto* comment = form->control<QWidget>(QStringLiteral("DBMemo8"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    auto* box = form->control<vendaro::ui::DBMemo>(QString::fromLatin1(c.box));
    type(box, u8(c.typed));
    // Leaving the box is what converts and writes the date.
    comment->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(current(std::string(c.box) == "Memo1" ? "作成日" : "見積有効期限"), u8(c.stored));
    // The box shows the converted text as well.
    EXPECT_EQ(box->toPlainText(), u8(c.stored));
  }
  // An empty date box is allowed.
  auto* valid = form->control<vendaro::ui::DBMemo>(QStringLiteral("DBMemo31"));
  valid->setFocus();
  valid->selectAll();
  QTest::keyClick(valid, Qt::Key_Delete);
  comment->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(current("見積有効期限"), QString());
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(QLatin1Char('|')).toStdString();
  // Filed under the month of the day typed.
  ASSERT_TRUE(form->dataSource().post());
  // 項番 follows the last creation date typed, R8.12.20, that is 2026-12-20.
  EXPECT_EQ(form->estimates().integer(cp("項番")), 20261220);
  EXPECT_TRUE(tabs().contains(u8("令和０８年１２月")));
}

TEST_F(MainWindowTest, TextThatIsNoDateIsRefusedInTheBoxAndOnSaving) {
  seed({{"平成１５年０２月２８日", "b"}});
  open();
  form->activateWindow();
  // Waits for the window to be active, so the check that the focus returns to the box is
  // meaningful.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  struct Case {
    const char* box;
    const char* caption;
    const char* typed;
  } cases[] = {
      {"Memo1", "作成日", "2026/2/30"},  {"Memo1", "作成日", "R8.13.1"}, {"DBMemo31", "有効期限", "あした"},
      {"DBMemo31", "有効期限", "0"},     {"DBMemo31", "有効期限", "未定"},
  };
  auto* comment = form->control<QWidget>(QStringLiteral("DBMemo8"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // The message begins with the caption and the text typed.
    const QString refusal = u8(c.caption) + u8("：「") + u8(c.typed) + u8("」は日付として読めません。");
    auto* box = form->control<vendaro::ui::DBMemo>(QString::fromLatin1(c.box));
    const QString before = box->toPlainText();
    dialogs.shown.clear();
    type(box, u8(c.typed));
    comment->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown.back().startsWith(refusal)) << dialogs.shown.back().toStdString();
    // The focus goes back to the box, so the text can be mended there.
    EXPECT_EQ(QApplication::focusWidget(), box);
    EXPECT_EQ(box->toPlainText(), u8(c.typed));
    // The field keeps its value from before the typing.
    EXPECT_EQ(current(std::string(c.box) == "Memo1" ? "作成日" : "見積有効期限"), before);
    // Nor is it saved: the navigator's post and a move to another estimate say why and keep the edit.
    EXPECT_FALSE(form->dataSource().post());
    EXPECT_FALSE(form->dataSource().next());
    // The message from leaving the box, then one each from the refused post and the refused move.
    ASSERT_EQ(dialogs.shown.size(), 3);
    EXPECT_TRUE(dialogs.shown.back().startsWith(refusal)) << dialogs.shown.back().toStdString();
    EXPECT_EQ(form->estimates().state(), table::Cursor::State::Edit);
    EXPECT_EQ(box->toPlainText(), u8(c.typed));
    // Discards the edit so the next case starts from the stored estimate.
    form->dataSource().cancel();
  }
  // Closed, then read back from disk: neither date was changed by any case.
  form.reset();
  auto stored = book::openEstimateTable(cardata());
  stored->first();
  EXPECT_EQ(stored->text(cp("作成日")), cp("平成１５年０２月２８日"));
  EXPECT_TRUE(stored->text(cp("見積有効期限")).empty());
}

TEST_F(MainWindowTest, AnEstimateKeptWithADateThatIsNoDateIsSavedOnlyOnceTheDateIsMended) {
  seed({{"未定", "b"}});  // as `vendaro-cli add` and a restore may store it
  open();
  type(form->control<vendaro::ui::DBMemo>(QStringLiteral("YomiDBMemo1")), u8("山田"));
  // Saving any change to the estimate checks its stored creation date as well.
  form->DBNavigator1->button(vendaro::ui::DBNavigator::Post)->click();
  ASSERT_FALSE(dialogs.shown.isEmpty());
  EXPECT_TRUE(dialogs.shown.back().startsWith(u8("作成日：「未定」は日付として読めません。"))) << dialogs.shown.back().toStdString();
  EXPECT_EQ(form->estimates().state(), table::Cursor::State::Edit);
  // 7/1 with no year becomes 2003's 平成１５年０７月０１日, after which the save goes through.
  type(form->control<vendaro::ui::DBMemo>(QStringLiteral("Memo1")), u8("7/1"));
  form->DBNavigator1->button(vendaro::ui::DBNavigator::Post)->click();
  EXPECT_EQ(form->estimates().state(), table::Cursor::State::Browse);
  EXPECT_EQ(current("作成日"), u8("平成１５年０７月０１日"));
  EXPECT_EQ(current("氏名"), u8("山田"));
}

TEST_F(MainWindowTest, EveryEnterMovesTheFocusAndInsertsNoLineBreak) {
  seed({{"平成１５年０２月２８日", "b"}});
  open();
  form->activateWindow();
  struct Case {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } cases[] = {
      {"main Enter", Qt::Key_Return, Qt::NoModifier},
      {"number pad Enter", Qt::Key_Enter, Qt::KeypadModifier},
      {"Shift+Enter", Qt::Key_Return, Qt::ShiftModifier},
      {"Shift with the number pad's Enter", Qt::Key_Enter, Qt::KeypadModifier | Qt::ShiftModifier},
  };
  for (const char* name : {"DBMemo8", "DBEdit1", "DBComboBox1"}) {
    QWidget* control = form->control(QString::fromLatin1(name));
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(name) + ": " + c.what);
      control->setFocus();
      QApplication::processEvents();
      // Some controls hand the focus to a proxy, such as a combo box's line edit.
      ASSERT_EQ(QApplication::focusWidget(), control->focusProxy() ? control->focusProxy() : control);
      // The key carries "\r" as its text, as a real Enter does.
      QKeyEvent enter(QEvent::KeyPress, c.key, c.modifiers, QStringLiteral("\r"));
      QApplication::sendEvent(QApplication::focusWidget(), &enter);
      // Accepted, so the key is not passed on to a parent.
      EXPECT_TRUE(enter.isAccepted());
      // The focus has left the control and all of its children.
      EXPECT_FALSE(control->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == control);
    }
  }
  // None of the sixteen Enters put a line break into the comment.
  EXPECT_EQ(form->control<vendaro::ui::DBMemo>(QStringLiteral("DBMemo8"))->toPlainText(), QString());
  EXPECT_EQ(current("コメント"), QString());
}

TEST_F(MainWindowTest, TheSheetScrollsToTheBoxWithTheFocus) {
  seed({{"平成１５年０２月２８日", "b"}});
  open();
  form->resize(1000, 600);  // a laptop's screen: the sheet does not show whole
  form->show();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  QScrollArea* sheet = form->ScrollBox1;
  ASSERT_NE(sheet, nullptr);
  auto inView = [&](QWidget* box) {
    // The box's rectangle in viewport coordinates; it counts as in view only if the whole of it
    // shows.
    const QRect shown(box->mapTo(sheet->viewport(), QPoint(0, 0)), box->size());
    return sheet->viewport()->rect().contains(shown);
  };
  // Down by Enter to the last line of the left column, back up by Shift+Tab, and by a focus
  // given directly (as a click or a message's box does).
  QWidget* down = form->control(QStringLiteral("DBEdit13"));  // 頭金
  // The target starts outside the view, so the checks below can see the sheet scroll.
  ASSERT_FALSE(inView(down));
  form->control(QStringLiteral("DBEdit1"))->setFocus();
  // At most 200 steps, so a focus order that never reaches the target ends instead of hanging; the
  // assertion after it catches that case.
  for (int i = 0; i < 200 && QApplication::focusWidget() != down; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QWidget* now = QApplication::focusWidget();
    // Only boxes on the sheet are checked; the focus can pass through controls outside it.
    if (sheet->widget()->isAncestorOf(now)) {
      EXPECT_TRUE(inView(now)) << now->objectName().toStdString();
    }
  }
  ASSERT_EQ(QApplication::focusWidget(), down);
  EXPECT_TRUE(inView(down));
  QWidget* top = form->control(QStringLiteral("DBEdit1"));
  // Having scrolled down to 頭金, the first box is now out of view.
  EXPECT_FALSE(inView(top));
  for (int i = 0; i < 200 && QApplication::focusWidget() != top; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QWidget* now = QApplication::focusWidget();
    if (sheet->widget()->isAncestorOf(now)) {
      EXPECT_TRUE(inView(now)) << now->objectName().toStdString();
    }
  }
  EXPECT_TRUE(inView(top));
  QWidget* remark = form->control(QStringLiteral("DBEdit74"));
  // A focus given directly also scrolls its box into view.
  remark->setFocus(Qt::MouseFocusReason);
  EXPECT_TRUE(inView(remark));
}

TEST_F(MainWindowTest, FiguresAreTypedWithoutTheInputMethodAndNamesWithIt) {
  open();
  struct Case {
    const char* box;
    bool takesInputMethod;
    bool switchesItOn;
  } cases[] = {
      {"DBEdit1", false, false},      {"DBEdit75", false, false},   {"DBComboBox10", false, false},
      {"DBComboBox12", false, false}, {"DBMemo1", false, false},    {"DBMemo2", false, false},
      {"Memo1", false, false},        {"DBMemo31", false, false},   {"DBMemo15", false, false},
      {"YomiDBMemo1", true, true},    {"DBMemo4", true, true},      {"DBMemo3", true, true},
      {"DBMemo45", true, true},       {"DBMemo8", true, true},      {"DBMemo5", true, false},
      {"DBMemo16", true, false},      {"DBEdit74", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    QWidget* box = form->control(QString::fromLatin1(c.box));
    ASSERT_NE(box, nullptr);
    // What the input method asks the box with the focus before it composes in it.
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QApplication::sendEvent(box, &query);
    EXPECT_EQ(query.value(Qt::ImEnabled).toBool(), c.takesInputMethod);
    // Whether giving the box the focus switches the input method on.
    EXPECT_EQ(vendaro::ui::isOpeningInputMethod(box), c.switchesItOn);
  }
}

TEST_F(MainWindowTest, TheWheelChangesOnlyTheBoxWithTheFocusAndElseScrollsTheSheet) {
  seed({{"平成１５年０２月２８日", "b"}});
  open();
  form->resize(1000, 600);  // the sheet is longer than its box
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  auto* scroll = form->control<QScrollArea>(QStringLiteral("ScrollBox1"));
  QScrollBar* bar = scroll->verticalScrollBar();
  // The sheet is taller than its view, so it can scroll at all.
  ASSERT_GT(bar->maximum(), 0);
  auto wheel = [](QWidget* over) {
    // The centre of the widget; a vertical delta of -120 is one wheel notch downward.
    const QPointF at(over->width() / 2.0, over->height() / 2.0);
    QWheelEvent down(at, over->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(over, &down);
  };
  // The focus is on the comment box, so none of the combo boxes below has it.
  form->control(QStringLiteral("DBMemo8"))->setFocus();
  for (const char* name : {"DBComboBox10", "DBComboBox12", "DBComboBox2"}) {
    SCOPED_TRACE(name);
    auto* box = form->control<QComboBox>(QString::fromLatin1(name));
    const QString text = box->currentText();
    const int top = bar->value();
    wheel(box);
    // An unfocused combo box ignores the wheel: its value is kept, the sheet scrolls, it gets no
    // focus and the estimate is not edited.
    EXPECT_EQ(box->currentText(), text);
    EXPECT_GT(bar->value(), top);
    EXPECT_FALSE(box->hasFocus());
    EXPECT_EQ(form->estimates().state(), table::Cursor::State::Browse);
    // Back to the top, so each box sits where it did for the first.
    bar->setValue(0);
  }
  // Chosen with a click or a key, the box takes the wheel.
  auto* months = form->control<QComboBox>(QStringLiteral("DBComboBox10"));
  // A box with the focus takes the wheel: its new value is written to 税金月数.
  months->setFocus();
  wheel(months);
  const QString turned = months->currentText();
  EXPECT_NE(turned, QString());
  EXPECT_EQ(current("税金月数"), turned);
}

TEST_F(MainWindowTest, ClosingWithAPendingEstimateAsksAndKeepsTheSettings) {
  seed({{"平成１５年０２月２８日", "b"}});
  open();
  // The line break is "\r".
  const QString question = u8("登録していません！\r登録してよろしいですか？");
  auto change = [&](const char* date) {
    type(form->control<vendaro::ui::DBMemo>(QStringLiteral("Memo1")), u8(date));
  };

  change("平成１５年０３月０１日");
  // Cancel refuses the close and keeps the edit.
  dialogs.answers = {vendaro::ui::Dialogs::Answer::Cancel};
  EXPECT_FALSE(form->close());
  EXPECT_EQ(dialogs.shown.back(), question);
  EXPECT_EQ(slurp(dir.file("Estimate.INI")), "0\r\nFalse\r\n");  // written even when cancelled
  // The left column's width is saved in EsWidth.INI, 370 here.
  EXPECT_EQ(slurp(dir.file("EsWidth.INI")), "370\r\n");
  EXPECT_EQ(form->estimates().state(), table::Cursor::State::Edit);

  // No closes without saving, so after reopening the old creation date is back.
  dialogs.answers = {vendaro::ui::Dialogs::Answer::No};
  EXPECT_TRUE(form->close());
  form.reset();
  open();
  EXPECT_EQ(current("作成日"), u8("平成１５年０２月２８日"));

  change("平成１５年０３月０１日");
  form->setLeftColumnWidth(420);
  form->menuItem(QStringLiteral("Limit1"))->trigger();
  // Yes saves the edit and closes, writing the 期間限定 flag and the new width.
  dialogs.answers = {vendaro::ui::Dialogs::Answer::Yes};
  EXPECT_TRUE(form->close());
  EXPECT_EQ(slurp(dir.file("Estimate.INI")), "0\r\nTrue\r\n");
  EXPECT_EQ(slurp(dir.file("EsWidth.INI")), "420\r\n");
  form.reset();
  open();
  EXPECT_EQ(current("作成日"), u8("平成１５年０３月０１日"));
  // Saved on closing, 項番 follows the new creation date: 20030301.
  EXPECT_EQ(form->estimates().integer(cp("項番")), 20030301);
  EXPECT_EQ(form->leftColumnWidth(), 420);
  // The reopened window lays out Panel4 with the saved width.
  EXPECT_EQ(form->Panel4->width(), 420);
  EXPECT_TRUE(form->menuItem(QStringLiteral("Limit1"))->isChecked());
}

TEST_F(MainWindowTest, AnEmptyTableShowsOnlyTheFixedTabsAndCountsZero) {
  open();
  // Only the two fixed tabs, since no estimate has a month.
  EXPECT_EQ(tabs(), QStringList({u8("全て"), u8("個人")}));
  EXPECT_EQ(form->TotalPanel->text(), QStringLiteral("0"));
  form->DBNavigator4->button(vendaro::ui::DBNavigator::Insert)->click();
  EXPECT_EQ(form->estimates().state(), table::Cursor::State::Insert);
  type(form->control<vendaro::ui::DBMemo>(QStringLiteral("YomiDBMemo1")), u8("新規"));
  form->DBNavigator1->button(vendaro::ui::DBNavigator::Post)->click();
  EXPECT_EQ(form->TotalPanel->text(), QStringLiteral("1"));
  EXPECT_EQ(form->estimates().integer(cp("項番")), 20030704);  // no creation date: today
  // The new estimate's month, July 2003, gets its tab.
  EXPECT_EQ(tabs(), QStringList({u8("全て"), u8("個人"), u8("平成１５年０７月")}));
}

/// Answers the date dialog by clicking a day (15 to 21, shown once on any page), as a person would.
int clickDay(QDialog& dialog, int day) {
  // Shown and made active so that mouse clicks reach the calendar.
  auto& dlg = static_cast<book::ui::TDateSDlg&>(dialog);
  dlg.show();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&dlg));
  // The grid of days is the calendar's focus proxy; its cells hold the day numbers as text.
  auto* days = qobject_cast<QAbstractItemView*>(dlg.Calendar1->focusProxy());
  QAbstractItemModel* model = days->model();
  // Scans every cell and clicks each one that holds the day; for days 15 to 21 that is a single
  // cell.
  for (int r = 0; r < model->rowCount(); ++r)
    for (int c = 0; c < model->columnCount(); ++c)
      if (model->index(r, c).data().toString() == QString::number(day))
        QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, days->visualRect(model->index(r, c)).center());
  // The click closes the dialog; the wait gives up after 2000 ms.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !dlg.isVisible(); }, 2000));
  return dlg.result();
}

TEST_F(MainWindowTest, DoubleClickOnADateFieldPicksOnTheCalendar) {
  seed({{"平成１５年０２月２８日", "b"}});
  open();
  auto* created = form->control<vendaro::ui::DBMemo>(QStringLiteral("Memo1"));
  // Closed without a pick: nothing changes.
  dialogs.modals.push_back([](QDialog& d) {
    // The calendar opens on the field's date, 28 February 2003.
    EXPECT_EQ(static_cast<book::ui::TDateSDlg&>(d).calendarDate(), (Date{2003, 2, 28}));
    return int(QDialog::Rejected);
  });
  // The signal is emitted directly, as a double-click in the box would emit it.
  emit created->doubleClicked();
  // Closing without a pick leaves the estimate unedited.
  EXPECT_EQ(form->estimates().state(), table::Cursor::State::Browse);
  EXPECT_EQ(current("作成日"), u8("平成１５年０２月２８日"));

  // A new estimate stays in insert state and takes the picked date.
  form->DBNavigator4->button(vendaro::ui::DBNavigator::Insert)->click();
  dialogs.modals.push_back([](QDialog& d) { return clickDay(d, 20); });
  emit form->control<vendaro::ui::DBMemo>(QStringLiteral("DBMemo31"))->doubleClicked();
  // The picked date does not post the new estimate.
  EXPECT_EQ(form->estimates().state(), table::Cursor::State::Insert);
  EXPECT_EQ(current("見積有効期限"), u8("平成１５年０７月２０日"));  // an empty field opens on today
  EXPECT_EQ(form->control<vendaro::ui::DBMemo>(QStringLiteral("DBMemo31"))->toPlainText(), u8("平成１５年０７月２０日"));
}

TEST_F(MainWindowTest, GoingToAYearAndMonthOpensItsTab) {
  // Ten years of months: far more tabs than the bar shows.
  seed({{"平成２８年０１月１０日", "a"}, {"令和０２年０３月０５日", "b"}, {"令和０７年１２月０１日", "c"}});
  open();
  // From 平成２８年０１月 to 令和０７年１２月 is ten years, so 120 month tabs after the two fixed ones.
  ASSERT_EQ(form->TabBar->count(), 2 + 120);
  QAction* go = form->menuItem(QStringLiteral("GoMonth1"));
  ASSERT_NE(go, nullptr);
  EXPECT_TRUE(go->isEnabled());
  EXPECT_EQ(go->shortcut(), QKeySequence(QStringLiteral("Ctrl+G")));
  struct Case {
    const char* what;
    const char* startYear;  // what the dialog shows when it opens
    const char* startMonth;
    const char* year;
    const char* month;
    int result;
    const char* tab;  // the open tab afterwards
    const char* name;
  } cases[] = {
      {"from 全て: the newest month is offered", "令和０７年", "１２月", "令和０２年", "０３月", QDialog::Accepted,
       "令和０２年０３月", "b"},
      {"cancelled", "令和０２年", "０３月", "平成２８年", "０１月", QDialog::Rejected, "令和０２年０３月", "b"},
      {"the oldest month", "令和０２年", "０３月", "平成２８年", "０１月", QDialog::Accepted, "平成２８年０１月", "a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Captures the case by reference; it outlives the trigger below.
    dialogs.modals.push_back([&c](QDialog& d) {
      auto& dlg = dynamic_cast<book::ui::TGoMonthDlg&>(d);
      EXPECT_EQ(dlg.windowTitle(), u8("年月へ移動"));
      EXPECT_EQ(dlg.YearComboBox->currentText(), u8(c.startYear));
      EXPECT_EQ(dlg.MonthComboBox->currentText(), u8(c.startMonth));
      // Picking the year refills the month list with that year's months.
      dlg.YearComboBox->setCurrentIndex(dlg.YearComboBox->findText(u8(c.year)));
      // The months of the chosen year, newest first as the tabs run.
      EXPECT_EQ(dlg.MonthComboBox->count(), 12);
      EXPECT_EQ(dlg.MonthComboBox->itemText(0), u8("１２月"));
      dlg.MonthComboBox->setCurrentIndex(dlg.MonthComboBox->findText(u8(c.month)));
      return c.result;
    });
    go->trigger();
    // The dialog was shown and its handler used.
    EXPECT_TRUE(dialogs.modals.empty());
    EXPECT_EQ(form->TabBar->tabText(form->TabBar->currentIndex()), u8(c.tab));
    // Each seeded month holds one estimate, which is current in its tab.
    EXPECT_EQ(form->TotalPanel->text(), QStringLiteral("1"));
    EXPECT_EQ(current("氏名"), u8(c.name));
  }
}

TEST_F(MainWindowTest, MenuHasItsItemsCaptionsAndShortcuts) {
  open();
  struct Case {
    const char* name;
    const char* caption;
    const char* shortcut;
  } cases[] = {
      {"Back1", "ﾊﾞｯｸｱｯﾌﾟ(&B)", "Ctrl+B"}, {"ReSt1", "ﾘｽﾄｱ(&R)", "Ctrl+R"},  {"PrintB", "一覧印刷(&P)", "Ctrl+P"},
      {"Exit1", "終了(&X)", ""},            {"N3", "現在のデータを複写", "F9"}, {"settle2", "　５日", ""},
      {"Limit1", "期間限定", ""},           {"Find2", "検索(&F)", "Ctrl+F"},     {"FindNext1", "次を検索(&S)", "F3"},
      {"FindBack1", "前を検索(&B)", "Shift+F3"}, {"Var1", "ﾊﾞｰｼﾞｮﾝ情報（&A)", ""}, {"N22", "クレジット", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QAction* a = form->menuItem(QString::fromLatin1(c.name));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(), u8(c.caption));
    // An action with no shortcut gives an empty string.
    EXPECT_EQ(a->shortcut().toString(), QString::fromLatin1(c.shortcut));
  }
  EXPECT_TRUE(form->menuItem(QStringLiteral("N22"))->isEnabled());  // the credit plans
  EXPECT_TRUE(form->menuItem(QStringLiteral("Exit1"))->isEnabled());
  // Version information opens a modal window with this title.
  dialogs.modals.push_back([](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), u8("ﾊﾞｰｼﾞｮﾝ情報"));
    return int(QDialog::Accepted);
  });
  form->menuItem(QStringLiteral("Var1"))->trigger();
  // The version window was shown and its handler used.
  EXPECT_TRUE(dialogs.modals.empty());
}

}  // namespace
}  // namespace vendaro::app::ui
