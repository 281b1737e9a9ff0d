// The pricing windows on the main window: recalculation on leaving amount boxes, the rate dialog,
// the discount, the pick lists and their editor, the tax and insurance table windows.
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/ui/Application.h"
#include "book/estimate_table.h"
#include "platform/settings_file.h"
#include "platform/sjis.h"
#include "platform/ui/qtext.h"
#include "pricing/reference_tables.h"
#include "pricing/ui/CarTaxListForm.h"
#include "pricing/ui/CreditDlg.h"
#include "pricing/ui/ListEdit.h"
#include "pricing/ui/RefSelectDlg.h"
#include "pricing/ui/ServiceDlg.h"
#include "pricing/ui/ZeiSForm.h"
#include "support/failing_disk.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace vendaro::app::ui {
namespace {

using pricing::ui::TCInsureForm;
using pricing::ui::TCTaxForm;
using pricing::ui::TCreditDlg;
using pricing::ui::TListEditForm;
using pricing::ui::TServDlg;
using pricing::ui::TZeiSetForm;
using vendaro::ui::DBComboBox;
using vendaro::ui::DBEdit;
using vendaro::ui::u8;

// Converts a UTF-8 literal into the byte form that field names and stored texts use here. Files
// are checked by comparing their raw bytes with what this returns, so table fields and expected
// file contents both go through it.
std::string cp(const char* utf8) { return sjis::lit(utf8); }

// Reads a whole file as raw bytes, line ends included. A missing file fails to open, so the
// iterator range is empty and the result is an empty string.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
// Writes raw bytes and replaces any existing file. The temporary stream is flushed and closed at
// the end of the statement, so the next line can already read the file.
void put(const std::string& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }

// Number lists hold only ASCII, so their expected entries are built from Latin-1 literals.
QStringList latin(std::initializer_list<const char*> texts) {
  QStringList out;
  for (const char* t : texts) out << QString::fromLatin1(t);
  return out;
}

// Keeps the entries in box order, so a comparison checks both the entries and their order.
QStringList items(QComboBox* box) {
  QStringList out;
  for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
  return out;
}

// Each test has its own temporary folder and its own scripted dialogs. Some tests reset the form
// and call open again to see what the next start reads back from the files the first run wrote.
class PricingTest : public ::testing::Test {
 protected:
  // The window closes here while the folder and the scripted dialogs still exist. When a test has
  // already reset the form, reset on the empty pointer does nothing.
  void TearDown() override { form.reset(); }

  /// One estimate with the given figures, stored before the window opens.
  void seed(std::initializer_list<std::pair<const char*, int32_t>> figures, const char* caption = "") {
    // The estimate goes straight into the table before createWindows, so the window opens with it
    // as its record. The creation date text is fixed so the list grid has a known text to show.
    auto c = book::openEstimateTable(dir.file("CARDATA"));
    c->append();
    c->setText(cp("作成日"), cp("平成１５年０３月２０日"));
    // 車両項目2 is the caption that DBComboBox2 shows for the second vehicle line. With the default
    // empty caption, refusals name that box by its group.
    c->setText(cp("車両項目2"), cp(caption));
    // Only the listed figures are set. Every other field stays null, and tests check that with
    // isNull after an action that must not write.
    for (const auto& [field, value] : figures) c->setInteger(cp(field), value);
    c->post();
  }
  /// Opens the window; the figures of these tests are quoted at 5 % unless a test writes its own
  /// "Zei.INI" (or asks for a new installation's rate).
  void open(bool fivePercent = true) {
    // Zei.INI is written only when it is missing, so a rate a test put in place before opening is
    // kept. With fivePercent false and no file, the window starts with whatever rate it reads on
    // its own.
    if (fivePercent && !fileExists(dir.file("Zei.INI"))) put(dir.file("Zei.INI"), "5\r\n");
    form = createWindows(dir.path(), dir.file("CARDATA"));
    form->Timer1->stop();  // the first-tick prompts have tests of their own
    form->show();
    // Qt sends focus-in and focus-out events only inside the active window. The recalculations and
    // the switch between grouped and plain digits run on those events, so typeAndLeave and leave
    // need the window active.
    form->activateWindow();
    QApplication::processEvents();
  }
  template <class T>
  T* window() {
    // findChild returns the first descendant of that type. The pricing windows hang under the main
    // window, so they are found, and can be driven, before they were ever shown.
    return form->findChild<T*>();
  }
  // Reads the figure of the current record by field name, after converting the name with cp.
  int32_t at(const char* field) { return form->estimates().integer(cp(field)); }
  DBEdit* edit(const char* name) { return form->control<DBEdit>(QString::fromLatin1(name)); }
  DBComboBox* combo(const char* name) { return form->control<DBComboBox>(QString::fromLatin1(name)); }
  /// Types into a box as a person would and leaves it for `next`.
  void typeAndLeave(const char* box, const QString& text, const char* next) {
    // The box is found by its object name. Amount boxes are line edits; month boxes are combo
    // boxes, which get the same input-method commit.
    QWidget* control = form->control<QWidget>(QString::fromLatin1(box));
    control->setFocus();
    // Selecting everything first makes the committed text replace what the box showed, rather than
    // be inserted at the cursor.
    if (auto* line = qobject_cast<QLineEdit*>(control)) line->selectAll();
    // The text is committed the way an input method commits a finished phrase. Full-width digits,
    // the yen sign and a trailing 円 reach the box exactly as written, with no key event per
    // character.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(control, &commit);
    leave(box, next);
  }
  void leave(const char* box, const char* next) {
    // Focus goes into the box first, and events are processed before it moves on. The focus-in
    // handling (plain digits) therefore runs before the focus-out handling (reading, checking,
    // recalculating), even when the test typed nothing.
    form->control<QWidget>(QString::fromLatin1(box))->setFocus();
    QApplication::processEvents();
    form->control<QWidget>(QString::fromLatin1(next))->setFocus();
    QApplication::processEvents();
  }
  // Overflow and rounding notices appear here. A message that was cleared reads as an empty
  // string.
  QString hint() { return form->statusBar()->currentMessage(); }

  test::TempDir dir;
  test::ScriptedDialogs dialogs;
  std::unique_ptr<TEstimateDataForm> form;
};

// Worked trace at the 5 % rate. 1,000,000 less 50,000 leaves 950,000, whose 5 % tax is 47,500.
// Adding the costs of 80,000 and their tax of 1,000 gives 1,078,500, and the down payment of
// 300,000 leaves a quote of 778,500.
TEST_F(PricingTest, LeavingTheAdjustmentLineRecomputesTheVehicleBody) {
  seed({{"小計", 20000}, {"諸費用合計", 80000}, {"諸費用消費税", 1000}, {"頭金合計", 300000}});
  open();
  typeAndLeave("DBEdit1", QStringLiteral("1000000"), "DBEdit2");
  // A minus figure raises a question before it is taken, so a Yes is queued for the scripted
  // dialogs to give.
  dialogs.answers.push_back(vendaro::ui::Dialogs::Answer::Yes);  // a minus figure is asked about
  typeAndLeave("DBEdit2", QStringLiteral("-50000"), "DBEdit5");
  EXPECT_EQ(at("車両価格3"), 950000);
  EXPECT_EQ(at("車両消費税3"), 47500);
  EXPECT_EQ(at("車両合計"), 950000);
  EXPECT_EQ(at("車両消費税"), 47500);
  // 81,000 is the seeded 諸費用合計 of 80,000 plus its 諸費用消費税 of 1,000. 小計 does not enter this total.
  EXPECT_EQ(at("販売合計"), 950000 + 47500 + 81000);
  EXPECT_EQ(at("見積金額"), 1078500 - 300000);
  // DBEdit75 shows the quote grouped by thousands. DBEdit4 shows the tax the line received.
  EXPECT_EQ(edit("DBEdit75")->text(), QStringLiteral("778,500"));
  EXPECT_EQ(edit("DBEdit4")->text(), QStringLiteral("47,500"));
  // Leaving the box only edits the record. Nothing is posted until the user or a test posts.
  EXPECT_EQ(form->estimates().state(), table::Cursor::State::Edit);
}

// The cases run in order on one record, so each expectation includes what earlier cases wrote. For
// example, DBEdit27's 諸費用合計 of 20,020 + 30,000 uses the 小計 of 20,020 that DBEdit18 produced by
// doubling the seeded 10,010.
TEST_F(PricingTest, EachBoxRunsItsOwnRecalculationAndNoMore) {
  struct Case {
    const char* box;
    const char* typed;
    std::vector<std::pair<const char*, int32_t>> expected;
    std::vector<const char*> untouched;
  } cases[] = {
      // Every tax of the estimate follows the rate, also 車両消費税4 of the line not left.
      {"DBEdit9", "-1999", {{"車両消費税6", -99}, {"車両消費税4", 27}, {"車両合計", 555 - 1999}}, {"小計", "頭金合計"}},
      {"DBEdit18", "10010", {{"小計", 20020}, {"小計消費税", 1001}, {"諸費用消費税", 1001}}, {"車両合計", "頭金合計"}},
      {"DBEdit27", "30000", {{"諸費用合計", 20020 + 30000}, {"小計消費税", 1001}}, {"車両合計"}},
      {"DBEdit32", "39500", {{"諸費用合計", 20020 + 69500}}, {"車両合計"}},
      {"DBEdit57", "7000", {{"オプション合計", 7000}, {"車両価格4", 7000}, {"車両消費税4", 350}}, {"小計"}},
      {"DBEdit73", "20", {{"付属品合計", 20}, {"車両価格5", 20}, {"車両消費税5", 1}}, {"小計"}},
      {"DBEdit14", "100000", {{"頭金合計", 100000}}, {"小計", "車両合計"}},
  };
  // The seeded 車両消費税3 of 12,345 is not 5 % of anything here; DBEdit9's case then shows which taxes
  // are recomputed. At 5 %, -1,999 gives -99.95, kept as -99, and 555 gives 27.75, kept as 27.
  seed({{"販売費用1", 10010}, {"車両価格4", 555}, {"車両消費税3", 12345}, {"頭金合計", 3}});
  open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    std::vector<std::pair<const char*, int32_t>> before;
    for (const char* field : c.untouched) before.emplace_back(field, at(field));
    // Only typed figures starting with a minus raise the question, so only those cases queue a
    // Yes.
    if (c.typed[0] == '-') dialogs.answers.push_back(vendaro::ui::Dialogs::Answer::Yes);
    // DBMemo8 is a memo with no recalculation of its own, so what changed comes from leaving the
    // box alone.
    typeAndLeave(c.box, QString::fromLatin1(c.typed), "DBMemo8");
    for (const auto& [field, value] : c.expected) EXPECT_EQ(at(field), value) << field;
    for (const auto& [field, value] : before) EXPECT_EQ(at(field), value) << field;
    // Whatever box was left, the quote stays the sales total less the down payment.
    EXPECT_EQ(at("見積金額"), at("販売合計") - at("頭金合計"));
  }
}

TEST_F(PricingTest, BoxesWithoutARecalculationChangeNothingElse) {
  seed({{"販売合計", 500000}, {"見積金額", 500000}});
  open();
  // Typing straight into the down-payment total (DBEdit16) and into the plan's first payment
  // (DBEdit43) runs no recalculation, so the quote stays at the seeded 500,000.
  typeAndLeave("DBEdit16", QStringLiteral("100000"), "DBEdit43");  // a hand-typed down payment total
  typeAndLeave("DBEdit43", QStringLiteral("30000"), "DBMemo8");     // plan: first payment
  EXPECT_EQ(at("頭金合計"), 100000);
  EXPECT_EQ(at("見積金額"), 500000);
  // Leaving a recalculating box, even with 0, recomputes the quote from the hand-typed down
  // payment of 100,000.
  typeAndLeave("DBEdit9", QStringLiteral("0"), "DBMemo8");  // the next recalculation takes it
  EXPECT_EQ(at("見積金額"), at("販売合計") - 100000);
}

TEST_F(PricingTest, LettersInAnAmountBoxAreRefusedAndNothingIsRecomputed) {
  seed({{"車両価格1", 1000}, {"車両価格3", 1000}});
  open();
  // Letters are refused before anything is computed. The message names the box and its group,
  // because the seeded caption is empty.
  typeAndLeave("DBEdit2", QStringLiteral("abc"), "DBEdit5");
  QApplication::processEvents();
  ASSERT_FALSE(dialogs.shown.isEmpty());
  // The free line's caption box is empty, so the box is named by its group.
  EXPECT_EQ(dialogs.shown.back(), u8("車両価格金額：'abc' は金額として読めません。数字で入力してください。"));
  // The refused text leaves the record in Edit. 車両価格3 keeps 1,000 and its tax stays null, since no
  // recalculation ran.
  EXPECT_EQ(form->estimates().state(), table::Cursor::State::Edit);
  EXPECT_EQ(at("車両価格3"), 1000);
  EXPECT_TRUE(form->estimates().isNull(cp("車両消費税3")));
}

// 2,147,483,000 plus the typed 1,000 gives 2,147,484,000, which is above the 32-bit limit of
// 2,147,483,647. 車両価格3 therefore cannot be computed.
TEST_F(PricingTest, AFigureTooLargeIsNamedInTheStatusBarAndNothingIsWritten) {
  seed({{"車両価格1", 2147483000}, {"車両価格3", 7}});
  open();
  typeAndLeave("DBEdit2", QStringLiteral("1000"), "DBEdit5");
  EXPECT_EQ(hint(), u8("「車両価格3」の金額が大きすぎるため計算できません"));
  // The typed figure fits, so it is stored. Only the derived line and the quote are left
  // unwritten, and the quote stays null.
  EXPECT_EQ(at("車両価格2"), 1000);  // what was typed is kept
  EXPECT_EQ(at("車両価格3"), 7);
  EXPECT_TRUE(form->estimates().isNull(cp("見積金額")));
}

TEST_F(PricingTest, AnEstimateWhoseTotalsDoNotFitIsNotSavedUntilTheyDo) {
  seed({{"保険1", 1}, {"販売費用1", 1000}, {"車両価格3", 100000}});
  open();
  // 保険2 at the 32-bit limit plus 保険1 of 1 and 販売費用1 of 1,000 overflows 諸費用合計. The box's own figure
  // is still taken, as the assertion two lines on shows.
  typeAndLeave("DBEdit38", QStringLiteral("2,147,483,647"), "DBMemo8");
  ASSERT_FALSE(dialogs.shown.isEmpty());
  EXPECT_EQ(dialogs.shown.back(), u8("「任意保険」の金額で、「諸費用合計」の金額が大きすぎるため計算できません。"));
  EXPECT_EQ(hint(), u8("「諸費用合計」の金額が大きすぎるため計算できません"));
  EXPECT_EQ(at("保険2"), INT32_MAX);
  EXPECT_TRUE(form->estimates().isNull(cp("諸費用合計")));
  // Neither the post button nor moving on saves it, and other boxes left keep it stale.
  const int shown = static_cast<int>(dialogs.shown.size());
  // Posting is refused while the totals are stale, and a new message explains why. The record
  // stays in Edit.
  EXPECT_FALSE(form->dataSource().post());
  EXPECT_GT(static_cast<int>(dialogs.shown.size()), shown);
  EXPECT_TRUE(dialogs.shown.back().startsWith(u8("合計が計算できていないため")));
  EXPECT_EQ(form->estimates().state(), table::Cursor::State::Edit);
  // While the totals are stale, leaving another box stores nothing derived, so 頭金合計 stays null and
  // the hint stays.
  typeAndLeave("DBEdit13", QStringLiteral("5000"), "DBMemo8");
  EXPECT_TRUE(form->estimates().isNull(cp("頭金合計")));
  EXPECT_FALSE(hint().isEmpty());
  // Put right, the figures fit again: the hint goes and the estimate is saved whole.
  typeAndLeave("DBEdit38", QStringLiteral("30,000"), "DBMemo8");
  EXPECT_TRUE(hint().isEmpty());
  EXPECT_EQ(at("諸費用合計"), 31001);
  EXPECT_EQ(at("頭金合計"), 5000);
  // Worked sum: the body line of 100,000, its tax of 5,000, the costs of 1 + 30,000 + 1,000 =
  // 31,001, and 5 % of the 小計 of 1,000, which is 50, less the down payment of 5,000.
  EXPECT_EQ(at("見積金額"), 100000 + 5000 + 31001 + 50 - 5000);
  EXPECT_TRUE(form->dataSource().post());

  // Cancelling a stale estimate forgets it.
  typeAndLeave("DBEdit38", QStringLiteral("2147483647"), "DBMemo8");
  EXPECT_FALSE(hint().isEmpty());
  // Cancel reverts the record to the posted one and clears the hint, so the next edit starts with
  // fitting totals.
  form->dataSource().cancel();
  EXPECT_TRUE(hint().isEmpty());
  // After the cancel, 保険2 is back at 30,000, so 保険1 of 2 gives 2 + 30,000 + 1,000 = 31,002.
  typeAndLeave("DBEdit37", QStringLiteral("2"), "DBMemo8");
  EXPECT_TRUE(form->dataSource().post());
  EXPECT_EQ(at("諸費用合計"), 31002);
}

TEST_F(PricingTest, AmountsAreReadAsPeopleTypeThemAndRefusalsNameTheBox) {
  seed({});
  open();
  ASSERT_TRUE(form->dataSource().run([](table::Cursor& c) {
    c.edit();
    c.setText(cp("保険項目3"), cp("ロードサービス"));
    c.setText(cp("オプション項目1"), cp("フロアマット"));
    c.post();
  }));
  // Grouped digits, full-width digits, a leading yen sign and a trailing 円 with a leading blank
  // are all read as 1,200,000. Each one is shown back grouped.
  for (const char* typed : {"1,200,000", "１２０００００", "￥1,200,000", " 1,200,000円"}) {
    SCOPED_TRACE(typed);
    typeAndLeave("DBEdit38", u8(typed), "DBMemo8");
    EXPECT_EQ(at("保険2"), 1200000);
    EXPECT_EQ(edit("DBEdit38")->text(), QStringLiteral("1,200,000"));
    EXPECT_EQ(at("諸費用合計"), 1200000);
  }
  struct Case {
    const char* box;
    const char* typed;
    const char* message;
  } cases[] = {
      {"DBEdit38", "1,20,000", "任意保険：'1,20,000' は金額として読めません。数字で入力してください。"},
      {"DBEdit1", "百万", "車両本体価格：'百万' は金額として読めません。数字で入力してください。"},
      {"DBEdit39", "x", "ロードサービス：'x' は金額として読めません。数字で入力してください。"},
      {"DBEdit56", "y", "フロアマット：'y' は金額として読めません。数字で入力してください。"},
      {"DBEdit1", "99999999999", "車両本体価格：'99999999999' は金額が大きすぎます。2,147,483,647 円までの金額を入力してください。"},
  };
  // Posting first gives each refusal a saved record to cancel back to. The check after the loop
  // then shows that none of the refused texts reached 保険2.
  ASSERT_TRUE(form->dataSource().post());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Refusals name the box by its line's caption when it has one: ロードサービス from 保険項目3 and フロアマット
    // from オプション項目1, set just above.
    typeAndLeave(c.box, u8(c.typed), "DBMemo8");
    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_EQ(dialogs.shown.back(), u8(c.message));
    form->dataSource().cancel();
  }
  EXPECT_EQ(at("保険2"), 1200000);
}

// 車両価格6 is seeded at -1,999 and is shown as -1,999 in DBEdit9. DBEdit2's field is null, so it
// shows nothing both ways.
TEST_F(PricingTest, FiguresAreShownGroupedAndTypedPlain) {
  seed({{"車両価格1", 1850490}, {"車両価格6", -1999}, {"見積金額", 1850490}, {"プラン1月々", 25000}});
  open();
  struct Case {
    const char* box;
    const char* shown;   // while the box is not being typed in
    const char* typing;  // while it has the focus
  } cases[] = {
      {"DBEdit1", "1,850,490", "1850490"}, {"DBEdit9", "-1,999", "-1999"}, {"DBEdit45", "25,000", "25000"},
      {"DBEdit2", "", ""},                 {"DBEdit75", "1,850,490", "1,850,490"},  // read-only: never typed in
  };
  // Each box is checked three times: shown grouped, then plain digits while focused, then grouped
  // again after leaving.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    EXPECT_EQ(edit(c.box)->text(), QString::fromLatin1(c.shown));
    edit(c.box)->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(edit(c.box)->text(), QString::fromLatin1(c.typing));
    leave(c.box, "DBMemo8");
    EXPECT_EQ(edit(c.box)->text(), QString::fromLatin1(c.shown));
  }
  // Focusing and leaving without typing puts nothing into Edit. The switch between display and
  // typing forms changes no field.
  EXPECT_EQ(form->estimates().state(), table::Cursor::State::Browse);  // looking changed nothing
  // Digits typed with commas are stored without them. The stored text is compared as raw text, not
  // as a number.
  typeAndLeave("DBEdit1", QStringLiteral("2,000,000"), "DBMemo8");
  EXPECT_EQ(edit("DBEdit1")->text(), QStringLiteral("2,000,000"));
  EXPECT_EQ(form->estimates().text(cp("車両価格1")), "2000000");  // stored in plain digits
}

TEST_F(PricingTest, AMinusFigureIsAskedAboutBeforeItIsTaken) {
  seed({{"車両価格1", 1000}, {"車両価格3", 1000}});
  open();
  // Answering No keeps the old 1,000 and leaves focus and the typed -500 in the box, so it can be
  // corrected.
  dialogs.answers.push_back(vendaro::ui::Dialogs::Answer::No);
  typeAndLeave("DBEdit1", QStringLiteral("-500"), "DBEdit5");
  QApplication::processEvents();
  ASSERT_FALSE(dialogs.shown.isEmpty());
  EXPECT_EQ(dialogs.shown.back(), u8("車両本体価格：-500 円はマイナスの金額です。よろしいですか？"));
  EXPECT_EQ(at("車両価格1"), 1000);  // not taken, and not lost: the box keeps it for mending
  EXPECT_EQ(QApplication::focusWidget(), edit("DBEdit1"));
  EXPECT_EQ(edit("DBEdit1")->text(), QStringLiteral("-500"));
  dialogs.answers.push_back(vendaro::ui::Dialogs::Answer::Yes);
  leave("DBEdit1", "DBEdit5");
  EXPECT_EQ(at("車両価格1"), -500);
  EXPECT_EQ(at("車両価格3"), -500);
  const auto asked = dialogs.shown.size();
  typeAndLeave("DBEdit5", QStringLiteral("3000"), "DBMemo8");  // a figure of 0 or more is not asked about
  EXPECT_EQ(dialogs.shown.size(), asked);
}

// Column titles come from the sheet's captions, so a free line keeps its field name. The tooltip
// repeats the title.
TEST_F(PricingTest, TheListGridTitlesItsColumnsByTheSheetsCaptionsAndAlignsFigures) {
  seed({{"車両価格1", 1850490}, {"プラン1月々", 25000}});
  open();
  auto* model = form->DBGrid1->cursorModel();
  auto column = [this](const char* field) { return form->estimates().fieldIndex(cp(field)); };
  struct Case {
    const char* field;
    const char* title;
  } cases[] = {
      {"作成日", "作成"},
      {"ふりがな", "ふりがな"},
      {"車種", "車種"},
      {"車両価格1", "車両本体価格"},
      {"車両価格2", "車両価格2"},  // a free line: its caption is what the dealer typed
      {"車両価格3", "車両本体課税対象額"},
      {"車両消費税3", "車両本体課税対象額（消費税）"},
      {"販売費用9", "預り法定費用（非課税）"},
      {"税金月数", "自動車税（ヶ月）"},
      {"販売合計", "合計"},
      {"オプション合計", "メーカーオプション合計"},
      {"オプション金額1", "オプション金額1"},
      {"見積金額", "お見積金額"},
      {"下取車1", "下取車車種"},
      {"プラン1初回", "プラン1初回"},
      {"備考", "備考"},
  };
  // Each column must be wider than its title in the header font, so no title is cut.
  const QFontMetrics header(form->DBGrid1->horizontalHeader()->font());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(model->headerData(column(c.field), Qt::Horizontal, Qt::DisplayRole).toString(), u8(c.title));
    EXPECT_EQ(model->headerData(column(c.field), Qt::Horizontal, Qt::ToolTipRole).toString(), u8(c.title));
    EXPECT_GT(form->DBGrid1->columnWidth(column(c.field)), header.horizontalAdvance(u8(c.title)));
  }
  struct Cell {
    const char* field;
    const char* shown;
    const char* edited;
    bool right;
  } cells[] = {
      {"車両価格1", "1,850,490", "1850490", true},
      {"プラン1月々", "25,000", "25000", true},
      {"作成日", "平成１５年０３月２０日", "平成１５年０３月２０日", false},
  };
  for (const auto& c : cells) {
    SCOPED_TRACE(c.field);
    // Row 0 is the only, seeded, estimate.
    const QModelIndex cell = model->index(0, column(c.field));
    EXPECT_EQ(model->data(cell, Qt::DisplayRole).toString(), u8(c.shown));
    EXPECT_EQ(model->data(cell, Qt::EditRole).toString(), u8(c.edited));
    const auto alignment = model->data(cell, Qt::TextAlignmentRole).value<Qt::Alignment>();
    // Figures are right-aligned and texts are not. The date text's display and edit forms are the
    // same.
    EXPECT_EQ(bool(alignment & Qt::AlignRight), c.right);
  }
}

TEST_F(PricingTest, AmountsAreNotEditedInTheListGrid) {
  seed({{"車両価格1", 1000}, {"見積金額", 1050}});
  open();
  auto* model = form->DBGrid1->cursorModel();
  auto column = [this](const char* field) { return form->estimates().fieldIndex(cp(field)); };
  for (const char* amount : {"車両価格1", "見積金額", "保険2", "頭金合計", "オプション金額1"}) {
    SCOPED_TRACE(amount);
    const QModelIndex cell = model->index(0, column(amount));
    EXPECT_FALSE(model->flags(cell) & Qt::ItemIsEditable);
    // Both the editable flag and setData refuse amount columns. Amounts change only through the
    // sheet's boxes and their recalculations.
    EXPECT_FALSE(model->setData(cell, QStringLiteral("5"), Qt::EditRole));
  }
  EXPECT_EQ(at("車両価格1"), 1000);
  EXPECT_EQ(form->estimates().state(), table::Cursor::State::Browse);
  // Names, plan payments and month counts stay editable in the grid.
  for (const char* other : {"氏名", "プラン1月々", "税金月数"}) {
    SCOPED_TRACE(other);
    EXPECT_TRUE(model->flags(model->index(0, column(other))) & Qt::ItemIsEditable);
  }
}

TEST_F(PricingTest, ANewInstallationQuotesAtTenPercent) {
  // nullptr means no Zei.INI is written; the empty text writes an empty file. Both must give the
  // same rate.
  for (const char* zei : {static_cast<const char*>(nullptr), ""}) {
    SCOPED_TRACE(zei ? "empty Zei.INI" : "no Zei.INI");
    seed({});
    if (zei) put(dir.file("Zei.INI"), zei);
    // open(false) keeps the 5 % file from being written, so the rate comes from the missing or
    // empty file.
    open(false);
    EXPECT_EQ(window<TZeiSetForm>()->rate(), 10);
    typeAndLeave("DBEdit1", QStringLiteral("1000000"), "DBEdit2");
    // 10 % of 1,000,000 is 100,000.
    EXPECT_EQ(at("車両消費税3"), 100000);
    form.reset();
  }
}

TEST_F(PricingTest, TheRateDialogWritesZeiIniOnOkAlone) {
  seed({{"車両価格6", 1000}, {"車両消費税6", 80}});
  // The rate is written with a percent sign, and the dialog still reads 8 from it.
  put(dir.file("Zei.INI"), "8%\r\n");
  open();
  auto* zei = window<TZeiSetForm>();
  ASSERT_NE(zei, nullptr);
  EXPECT_EQ(zei->windowTitle(), u8("消費税"));
  EXPECT_EQ(zei->rate(), 8);
  ASSERT_TRUE(form->menuItem(QStringLiteral("N8"))->isEnabled());

  dialogs.modals.push_back([](QDialog& d) {
    auto& z = static_cast<TZeiSetForm&>(d);
    z.SpinEdit1->setValue(10);
    // The dialog's own buttons decide its result, and returning d.result() hands that result back
    // through the scripted runner.
    z.CancelBtn->click();
    return d.result();
  });
  form->menuItem(QStringLiteral("N8"))->trigger();
  EXPECT_EQ(zei->rate(), 8);
  // Cancel leaves the file byte for byte as it was.
  EXPECT_EQ(slurp(dir.file("Zei.INI")), "8%\r\n");

  dialogs.modals.push_back([](QDialog& d) {
    auto& z = static_cast<TZeiSetForm&>(d);
    z.SpinEdit1->setValue(10);
    z.OKBtn->click();
    return d.result();
  });
  form->menuItem(QStringLiteral("N8"))->trigger();
  EXPECT_EQ(zei->rate(), 10);
  // OK rewrites the file with the rate alone, without the percent sign the file had before.
  EXPECT_EQ(slurp(dir.file("Zei.INI")), "10\r\n");
  EXPECT_EQ(at("車両消費税6"), 80);  // nothing recomputed by the dialog
  // A click through the box of the quote recomputes nothing and leaves it unchanged.
  leave("DBEdit9", "DBMemo8");
  EXPECT_EQ(at("車両消費税6"), 80);
  EXPECT_EQ(form->estimates().state(), table::Cursor::State::Browse);
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(QLatin1Char('|')).toStdString();
  // A changed figure is recomputed at the new rate, and a message names both rates.
  typeAndLeave("DBEdit9", QStringLiteral("2000"), "DBMemo8");
  // A changed figure is taxed at the new rate: 10 % of 2,000 is 200.
  EXPECT_EQ(at("車両消費税6"), 200);
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].contains(QStringLiteral("8%")) && dialogs.shown[0].contains(QStringLiteral("10%")))
      << dialogs.shown.join(QLatin1Char('|')).toStdString();
  // Said once for the edit: the next change recomputes without another message.
  typeAndLeave("DBEdit9", QStringLiteral("3000"), "DBMemo8");
  EXPECT_EQ(at("車両消費税6"), 300);
  EXPECT_EQ(dialogs.shown.size(), 1);
}

TEST_F(PricingTest, TheRoundingChosenTaxesChangedFiguresAndOldQuotesKeepTheirs) {
  // A quote made while the company truncated: 1,999 at 10 % is 199.9 yen of tax, stored as 199.
  seed({{"車両価格6", 1999}, {"車両消費税6", 199}, {"車両合計", 1999}, {"車両消費税", 199}, {"販売合計", 2198},
        {"見積金額", 2198}});
  put(dir.file("Zei.INI"), "10\r\n");  // written before the rounding could be chosen
  open();
  auto* zei = window<TZeiSetForm>();
  ASSERT_NE(zei, nullptr);
  // A Zei.INI holding only a rate reads as truncation, the rounding older quotes were made with.
  EXPECT_EQ(zei->rounding(), pricing::TaxRounding::Down);
  EXPECT_EQ(zei->RoundingBox->currentText(), u8("切り捨て"));
  // Cancel keeps the rounding as it was; OK takes it and writes it under the rate.
  for (const bool ok : {false, true}) {
    dialogs.modals.push_back([ok](QDialog& d) {
      auto& z = static_cast<TZeiSetForm&>(d);
      z.RoundingBox->setCurrentText(u8("四捨五入"));
      (ok ? z.OKBtn : z.CancelBtn)->click();
      return d.result();
    });
    form->menuItem(QStringLiteral("N8"))->trigger();
    EXPECT_EQ(zei->rounding(), ok ? pricing::TaxRounding::Nearest : pricing::TaxRounding::Down);
    if (!ok) {
      EXPECT_EQ(slurp(dir.file("Zei.INI")), "10\r\n");
    }
  }
  // OK writes the rounding's name on a second line, below the rate.
  EXPECT_EQ(slurp(dir.file("Zei.INI")), "10\r\n" + cp("四捨五入") + "\r\n");
  // Shown, clicked through and saved, the old quote keeps its truncated tax.
  leave("DBEdit9", "DBMemo8");
  // Putting the record into Edit and posting it without a changed figure keeps the stored tax of
  // 199 and the quote of 2,198.
  ASSERT_TRUE(form->dataSource().startEdit());
  ASSERT_TRUE(form->dataSource().post());
  EXPECT_EQ(at("車両消費税6"), 199);
  EXPECT_EQ(at("見積金額"), 2198);
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(QLatin1Char('|')).toStdString();
  // A changed figure takes the whole quote to the rounding chosen, and says so naming both.
  typeAndLeave("DBEdit9", QStringLiteral("2999"), "DBMemo8");
  EXPECT_EQ(at("車両消費税6"), 300);  // 299.9
  // Rounded to nearest, 299.9 becomes 300, and the quote becomes 2,999 + 300 = 3,299.
  EXPECT_EQ(at("見積金額"), 3299);
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].contains(u8("切り捨て")) && dialogs.shown[0].contains(u8("四捨五入")))
      << dialogs.shown[0].toStdString();
  // A new quote is taxed by the rounding from its first figure, without a word.
  ASSERT_TRUE(form->dataSource().post());
  ASSERT_TRUE(form->dataSource().insert());
  typeAndLeave("DBEdit1", QStringLiteral("1995"), "DBEdit2");
  EXPECT_EQ(at("車両消費税3"), 200);  // 199.5
  // The message count stays at one: the new record gets nearest rounding without the notice the
  // old quote needed.
  EXPECT_EQ(dialogs.shown.size(), 1);
}

TEST_F(PricingTest, TheCreditDialogFillsBothPlansOnOkAndNothingOnCancel) {
  seed({{"見積金額", 1000000}, {"プラン2賞与", 5}, {"プラン2賞与回数", 1}});
  open();
  ASSERT_TRUE(form->menuItem(QStringLiteral("N22"))->isEnabled());
  const char* planFields[] = {"プラン1回数", "プラン1初回", "プラン1月々", "プラン1賞与", "プラン1賞与回数",
                              "プラン2回数", "プラン2初回", "プラン2月々", "プラン2賞与", "プラン2賞与回数"};
  auto planTexts = [&] {
    std::vector<std::string> out;
    for (const char* field : planFields) out.push_back(form->estimates().text(cp(field)));
    return out;
  };
  // The ten plan texts are kept as raw strings, so an empty text and a changed figure both count
  // as changes.
  const auto before = planTexts();
  // Plan 1: 24 payments at 3.9 % with 300,000 yen by two bonuses a year; plan 2: 36 without.
  auto choose = [](TCreditDlg& c) {
    c.RateEdit->setValue(3.9);
    c.Plan[0].payments->setCurrentText(QStringLiteral("24"));
    // Bonus choice 2 is stored in プラン1賞与回数 as "2", as the filled list below shows.
    c.Plan[0].bonuses->setCurrentIndex(2);
    c.Plan[0].bonusPart->setText(QStringLiteral("300,000"));
    c.Plan[1].payments->setCurrentText(QStringLiteral("36"));
    c.Plan[1].bonuses->setCurrentIndex(0);
  };
  QString shown;
  dialogs.modals.push_back([&](QDialog& d) {
    auto& c = static_cast<TCreditDlg&>(d);
    EXPECT_EQ(c.FinancedEdit->text(), QStringLiteral("1,000,000"));  // the quote of the estimate
    choose(c);
    // The result text is captured before Cancel. Its figures are checked even though nothing of
    // them is stored.
    shown = c.Plan[0].result->text();
    c.CancelBtn->click();
    return d.result();
  });
  form->menuItem(QStringLiteral("N22"))->trigger();
  EXPECT_EQ(planTexts(), before);
  EXPECT_EQ(form->estimates().state(), table::Cursor::State::Browse);
  // The parts add up: 30,375 + 30,366 × 23 + 78,691 × 4 = 1,043,557, which is 43,557 over the
  // financed 1,000,000.
  for (const char* part : {"30,375円", "30,366円 × 23回", "78,691円 × 4回", "1,043,557円", "43,557円"})
    EXPECT_TRUE(shown.contains(u8(part))) << part << " in " << shown.toStdString();

  // A plan without a bonus date is refused on OK and the dialog stays open.
  dialogs.modals.push_back([&](QDialog& d) {
    auto& c = static_cast<TCreditDlg&>(d);
    choose(c);
    c.Plan[1].payments->setCurrentText(QStringLiteral("6"));
    c.Plan[1].bonuses->setCurrentIndex(1);
    c.Plan[1].bonusPart->setText(QStringLiteral("100000"));
    c.OKBtn->click();
    // A refused OK leaves the dialog's result not accepted. The same dialog is then corrected and
    // OK'd again.
    EXPECT_NE(d.result(), QDialog::Accepted);
    c.Plan[1].payments->setCurrentText(QStringLiteral("36"));
    c.Plan[1].bonuses->setCurrentIndex(0);
    c.Plan[1].bonusPart->clear();
    c.OKBtn->click();
    return d.result();
  });
  form->menuItem(QStringLiteral("N22"))->trigger();
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].startsWith(u8("プラン２："))) << dialogs.shown[0].toStdString();
  // Plan 2 has no bonus, so its bonus fields become empty texts, replacing the seeded 5 and 1.
  const std::vector<std::string> filled = {"24", "30375", "30366", "78691", "2", "36", "29497", "29479", "", ""};
  EXPECT_EQ(planTexts(), filled);
  // Filling the plans changes no quote.
  EXPECT_EQ(at("見積金額"), 1000000);
  ASSERT_TRUE(form->dataSource().post());
  EXPECT_EQ(planTexts(), filled);
  // After the post, the plan boxes on the sheet show the new payment count and the grouped first
  // payment.
  EXPECT_EQ(combo("DBComboBox12")->currentText(), QStringLiteral("24"));
  EXPECT_EQ(edit("DBEdit43")->text(), QStringLiteral("30,375"));
}

TEST_F(PricingTest, TheCreditDialogNeedsAnEstimate) {
  open();  // an empty book
  // With no record in the book, the credit dialog is not shown. A message is shown instead, and no
  // record is inserted.
  form->menuItem(QStringLiteral("N22"))->trigger();
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].startsWith(u8("クレジットを計算する見積がありません"))) << dialogs.shown[0].toStdString();
  EXPECT_EQ(form->estimates().state(), table::Cursor::State::Browse);
}

TEST_F(PricingTest, TheDiscountDialogOffersTheTrailingDigitsAndTakesAChoice) {
  seed({{"車両価格1", 1000000}, {"車両価格3", 1000000}, {"車両消費税3", 50000}, {"車両合計", 1000000},
        {"車両消費税", 50000}, {"諸費用合計", 184567}, {"販売合計", 1234567}, {"見積金額", 1234567}});
  open();
  QStringList offered;
  dialogs.modals.push_back([&](QDialog& d) {
    auto& serv = static_cast<TServDlg&>(d);
    offered = serv.choices();
    EXPECT_FALSE(serv.selectedChoice().has_value());
    serv.clickChoice(2);
    EXPECT_FALSE(serv.isVisible());
    return d.result();
  });
  // Double-clicking the quote's read-only box opens the discount dialog.
  emit edit("DBEdit75")->doubleClicked();
  // The choices drop the last 1, 2, 3 and 4 digits of 1,234,567.
  EXPECT_EQ(offered, QStringList({u8("-7円 → 1,234,560円"), u8("-67円 → 1,234,500円"), u8("-567円 → 1,234,000円"),
                                  u8("-4,567円 → 1,230,000円")}));
  // The discount is put on the free line before tax: -540 at 5 % costs -567, which brings
  // 1,234,567 to 1,234,000.
  EXPECT_EQ(at("車両価格2"), -540);
  EXPECT_EQ(at("見積金額"), 1234000);
  EXPECT_EQ(form->estimates().text(cp("車両項目2")), cp("値引き"));
  EXPECT_EQ(combo("DBComboBox2")->currentText(), u8("値引き"));
  EXPECT_EQ(edit("DBEdit75")->text(), QStringLiteral("1,234,000"));

  // A typed amount wins over a clicked choice, typed as people type it.
  ASSERT_TRUE(form->dataSource().post());
  dialogs.modals.push_back([](QDialog& d) {
    auto& serv = static_cast<TServDlg&>(d);
    serv.Edit1->setText(QStringLiteral("1,200,001"));
    serv.clickChoice(3);
    return d.result();
  });
  emit edit("DBEdit75")->doubleClicked();
  EXPECT_EQ(at("見積金額"), 1200001);
  EXPECT_EQ(at("車両価格2"), -32920);
  EXPECT_TRUE(hint().isEmpty());

  // No whole yen gives 1,200,000 here (the tax of 967,079 and of 967,080 differ by one): the
  // nearest quote below is taken, and the status bar says so.
  ASSERT_TRUE(form->dataSource().post());
  dialogs.modals.push_back([](QDialog& d) {
    static_cast<TServDlg&>(d).Edit1->setText(u8("１，２００，０００"));
    d.accept();
    return d.result();
  });
  emit edit("DBEdit75")->doubleClicked();
  // 967,079 is taxed 48,353 (from 48,353.95) and totals 1,199,999, while 967,080 totals 1,200,001.
  // The lower one is taken.
  EXPECT_EQ(at("見積金額"), 1199999);
  EXPECT_EQ(at("車両価格2"), 967079 - 1000000);
  EXPECT_EQ(hint(), u8(" 消費税の端数のため、ちょうど 1,200,000 円にはできません。1,199,999 円にしました。"));
  // Said beside お見積金額 as well, where the dealer looks after the discount, until another
  // estimate is shown.
  EXPECT_EQ(form->FigureHint->text(), hint().trimmed());
  EXPECT_TRUE(form->FigureHint->isVisibleTo(form.get()));
  ASSERT_TRUE(form->dataSource().post());
  EXPECT_EQ(form->FigureHint->text(), hint().trimmed());
  // Showing another record, here a new one, clears the hint beside the quote.
  form->dataSource().insert();
  EXPECT_TRUE(form->FigureHint->text().isEmpty());
}

TEST_F(PricingTest, ClosingTheDiscountDialogWithoutAFigureChangesNothing) {
  seed({{"見積金額", 1234567}});
  open();
  // An empty box, zero and letters are all closed with reject. None of them starts an edit or sets
  // a discount.
  for (const char* typed : {"", "0", "abc"}) {
    SCOPED_TRACE(typed);
    dialogs.modals.push_back([typed](QDialog& d) {
      static_cast<TServDlg&>(d).Edit1->setText(QString::fromLatin1(typed));
      d.reject();
      return d.result();
    });
    emit edit("DBEdit75")->doubleClicked();
    EXPECT_EQ(form->estimates().state(), table::Cursor::State::Browse);
    EXPECT_TRUE(form->estimates().isNull(cp("車両価格2")));
  }
}

TEST_F(PricingTest, TheDiscountDialogRefusesAFigureItCannotQuote) {
  // A quote of 2,000,000,000 makes -2,000,000,000 reachable as a number, so the refusal for a
  // figure below 1 yen is the one shown.
  seed({{"見積金額", 2000000000}});
  open();
  struct Case {
    const char* typed;
    const char* message;
  } cases[] = {
      {"-2000000000", "請求額には 1 円以上の金額を指定してください"},
      {"-5", "請求額には 1 円以上の金額を指定してください"},
      {"abc", "'abc' は「請求額の指定」に指定できる金額ではありません"},
      {"1,20,000", "'1,20,000' は「請求額の指定」に指定できる金額ではありません"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    dialogs.modals.push_back([&c](QDialog& d) {
      auto& serv = static_cast<TServDlg&>(d);
      serv.Edit1->setText(QString::fromLatin1(c.typed));
      serv.clickChoice(0);  // not taken behind the refusal's back
      return d.result();
    });
    emit edit("DBEdit75")->doubleClicked();
    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_EQ(dialogs.shown.back(), u8(c.message));
    EXPECT_EQ(form->estimates().state(), table::Cursor::State::Browse);
    EXPECT_TRUE(form->estimates().isNull(cp("車両価格2")));
  }
}

TEST_F(PricingTest, EnterInTheDiscountDialogClosesIt) {
  seed({});
  open();
  auto* serv = window<TServDlg>();
  serv->show();
  serv->activateWindow();
  QApplication::processEvents();
  serv->Edit1->setFocus();
  // Return in the amount box closes the dialog without a mouse click on OK.
  QTest::keyClick(serv->Edit1, Qt::Key_Return);
  EXPECT_FALSE(serv->isVisible());
}

TEST_F(PricingTest, WithoutListFilesTheBoxesHaveTheirDesignEntries) {
  seed({});
  open();
  EXPECT_EQ(items(combo("DBComboBox1")), QStringList({u8("オートマ"), u8("マニュアル")}));
  // The payment counts and the two-entry list are the design entries; the caption boxes below have
  // none.
  EXPECT_EQ(items(combo("DBComboBox12")), latin({"2", "6", "12", "24", "36"}));
  EXPECT_EQ(items(combo("DBComboBox13")), latin({"1", "2"}));
  for (const char* caption : {"DBComboBox2", "DBComboBox3", "DBComboBox4", "DBComboBox5", "DBComboBox6",
                              "DBComboBox7", "DBComboBox8", "DBComboBox9"})
    EXPECT_EQ(combo(caption)->count(), 0) << caption;
}

TEST_F(PricingTest, ListFilesReplaceTheEntriesOfEveryBoxTheyFeed) {
  seed({});
  // CarPlan.INI feeds DBComboBox12 and DBComboBox13 only. DBComboBox14 and DBComboBox15 keep their
  // design entries.
  put(dir.file("CarPlan.INI"), "3\r\n10\r\n");
  // An empty Mission.INI still replaces the entries, leaving DBComboBox1 with none.
  put(dir.file("Mission.INI"), "");
  put(dir.file("Expense1.INI"), cp("納車準備費") + "\r\n");
  open();
  EXPECT_EQ(items(combo("DBComboBox12")), latin({"3", "10"}));
  EXPECT_EQ(items(combo("DBComboBox13")), latin({"3", "10"}));
  EXPECT_EQ(items(combo("DBComboBox14")), latin({"2", "6", "12", "24", "36"}));
  EXPECT_EQ(items(combo("DBComboBox15")), latin({"1", "2"}));
  EXPECT_EQ(combo("DBComboBox1")->count(), 0);
  EXPECT_EQ(items(combo("DBComboBox5")), QStringList({u8("納車準備費")}));
  EXPECT_EQ(items(combo("DBComboBox6")), QStringList({u8("納車準備費")}));
}

TEST_F(PricingTest, TheListEditorChangesTheBoxesAndTheFileOnOkOnly) {
  seed({}, "旧キャプション");
  open();
  for (const char* item : {"N7", "N9", "N10", "N11", "N14", "N12", "N13", "N15"})
    EXPECT_TRUE(form->menuItem(QString::fromLatin1(item))->isEnabled()) << item;

  QString heading;
  dialogs.modals.push_back([&](QDialog& d) {
    auto& editor = static_cast<TListEditForm&>(d);
    heading = editor.Panel1->text();
    editor.Memo1->setPlainText(u8("値引き\n下取り\n"));
    editor.CancelBtn->click();
    return d.result();
  });
  // N9 edits the 車両価格 list. Cancel leaves the boxes empty and writes no CarPrice.INI.
  form->menuItem(QStringLiteral("N9"))->trigger();
  EXPECT_EQ(heading, u8("”車両価格”の修正"));
  EXPECT_EQ(combo("DBComboBox2")->count(), 0);
  EXPECT_FALSE(fileExists(dir.file("CarPrice.INI")));

  dialogs.modals.push_back([](QDialog& d) {
    auto& editor = static_cast<TListEditForm&>(d);
    editor.Memo1->setPlainText(u8("値引き\n下取り\n"));
    editor.OKBtn->click();
    return d.result();
  });
  form->menuItem(QStringLiteral("N9"))->trigger();
  EXPECT_EQ(items(combo("DBComboBox2")), QStringList({u8("値引き"), u8("下取り")}));
  EXPECT_EQ(items(combo("DBComboBox3")), QStringList({u8("値引き"), u8("下取り")}));
  // OK writes one CRLF-ended line per entry and fills both boxes that list feeds.
  EXPECT_EQ(slurp(dir.file("CarPrice.INI")), cp("値引き") + "\r\n" + cp("下取り") + "\r\n");
  // New entries do not overwrite the caption the estimate already holds, and the record stays in
  // Browse.
  EXPECT_EQ(combo("DBComboBox2")->currentText(), u8("旧キャプション"));  // the estimate keeps its caption
  EXPECT_EQ(form->estimates().text(cp("車両項目2")), cp("旧キャプション"));
  EXPECT_EQ(form->estimates().state(), table::Cursor::State::Browse);

  // The editor starts from the entries of the list's first box.
  QString memo;
  dialogs.modals.push_back([&](QDialog& d) {
    auto& editor = static_cast<TListEditForm&>(d);
    memo = editor.Memo1->toPlainText();
    editor.Memo1->clear();
    editor.OKBtn->click();
    return d.result();
  });
  form->menuItem(QStringLiteral("N9"))->trigger();
  // The editor lists the first box's entries joined by newlines, with no trailing one.
  EXPECT_EQ(memo, u8("値引き\n下取り"));
  EXPECT_EQ(combo("DBComboBox3")->count(), 0);
  // Clearing the editor writes an empty file and empties the boxes.
  EXPECT_EQ(slurp(dir.file("CarPrice.INI")), "");
}

TEST_F(PricingTest, APlanListThatCannotBeWrittenStillFeedsTheBoxesForTheRun) {
  seed({});
  open();
  // The file is changed after open, so the boxes still show their design entries when the editor
  // opens.
  put(dir.file("CarPlan.INI"), "2\r\n");
  dialogs.modals.push_back([](QDialog& d) {
    auto& editor = static_cast<TListEditForm&>(d);
    editor.Memo1->setPlainText(QStringLiteral("3\n60"));
    editor.OKBtn->click();
    return d.result();
  });
  {
    test::FullDiskScope full;  // the file cannot be replaced
    form->menuItem(QStringLiteral("N15"))->trigger();
  }
  ASSERT_FALSE(dialogs.shown.isEmpty());
  EXPECT_TRUE(dialogs.shown.back().startsWith(u8("ファイルの入出力エラーです")));
  // Even though the write failed, the boxes take the new entries for this run. The file keeps its
  // old bytes.
  EXPECT_EQ(items(combo("DBComboBox12")), latin({"3", "60"}));
  EXPECT_EQ(items(combo("DBComboBox13")), latin({"3", "60"}));
  EXPECT_EQ(items(combo("DBComboBox14")), latin({"2", "6", "12", "24", "36"}));
  EXPECT_EQ(slurp(dir.file("CarPlan.INI")), "2\r\n");
}

TEST_F(PricingTest, ButtonsSitAtTheirThirdsAndHalves) {
  seed({});
  open();
  auto* editor = window<TListEditForm>();
  for (int width : {300, 451, 800}) {
    SCOPED_TRACE(width);
    editor->resize(width, 300);
    editor->show();
    QApplication::processEvents();
    const int bar = editor->BtnPanel->width();
    // The division comes first: a bar of 800 puts OK at 266 - 37 = 229 and Cancel at 532 - 37 =
    // 495, where 800 * 2 / 3 would give 533.
    EXPECT_EQ(editor->OKBtn->x(), bar / 3 - 37);
    EXPECT_EQ(editor->CancelBtn->x(), bar / 3 * 2 - 37);
    editor->hide();
  }
  auto* tax = window<TCTaxForm>();
  for (int width : {400, 733}) {
    SCOPED_TRACE(width);
    tax->resize(width, 300);
    tax->show();
    QApplication::processEvents();
    // The single OK button of the tax table sits at half the panel width, less the same 37.
    EXPECT_EQ(tax->OKBtn->x(), tax->Panel1->width() / 2 - 37);
    tax->hide();
  }
}

TEST_F(PricingTest, TheTaxTableKeepsItsRowsAndColumnWidths) {
  seed({});
  // The width file is read before the window opens. Its first entry gives column 0 a display width
  // of 30.
  put(dir.file("EsTaxLen.INI"), "1\r\n30\r\n0\r\n5\r\n9\r\n5\r\n");
  open();
  auto* tax = window<TCTaxForm>();
  auto* insure = window<TCInsureForm>();
  ASSERT_NE(tax, nullptr);
  ASSERT_NE(insure, nullptr);
  EXPECT_EQ(tax->windowTitle(), u8("作業リストの修正"));
  EXPECT_EQ(tax->DBGrid1->displayWidth(0), 30);
  EXPECT_EQ(tax->DBGrid1->model()->columnCount(), pricing::carTaxSchema().fieldCount());
  EXPECT_EQ(insure->DBGrid1->model()->columnCount(), pricing::carInsureSchema().fieldCount());

  dialogs.modals.push_back([](QDialog& d) {
    auto& t = static_cast<TCTaxForm&>(d);
    t.DBNavigator4->button(vendaro::ui::DBNavigator::Insert)->click();
    EXPECT_TRUE(t.dataSource().run([](table::Cursor& c) { c.setText(cp("車種"), cp("軽自動車")); }));
    t.DBNavigator1->button(vendaro::ui::DBNavigator::Post)->click();
    // A figure typed in the grid and not yet posted is stored when the window closes.
    auto* model = t.DBGrid1->model();
    // A figure typed into the grid's third column leaves the table's cursor in Edit. OK must post
    // it.
    EXPECT_TRUE(model->setData(model->index(0, 2), QStringLiteral("10800"), Qt::EditRole));
    EXPECT_EQ(t.cursor().state(), table::Cursor::State::Edit);
    // Doubling column 1 gives a width that must come back at the next start.
    t.DBGrid1->setColumnWidth(1, t.DBGrid1->columnWidth(1) * 2);
    t.OKBtn->click();
    return d.result();
  });
  form->menuItem(QStringLiteral("N20"))->trigger();
  EXPECT_EQ(tax->cursor().state(), table::Cursor::State::Browse);
  EXPECT_EQ(tax->cursor().recordCount(), 1);
  EXPECT_EQ(tax->cursor().text(cp("車種")), cp("軽自動車"));
  EXPECT_EQ(tax->cursor().integer(cp("年税額")), 10800);
  auto widths = pricing::loadColumnWidths(dir.file("EsTaxLen.INI"));
  ASSERT_EQ(static_cast<int>(widths.size()), pricing::carTaxSchema().fieldCount());
  // On OK the width file is rewritten with one entry per schema field, numbered from 1.
  for (int i = 0; i < static_cast<int>(widths.size()); ++i) EXPECT_EQ(widths[i].first, i + 1);
  EXPECT_EQ(widths[0].second, 30);
  const int widened = widths[1].second;
  // Only the window that was closed with OK writes its widths, so the insurance table's width file
  // is not created.
  EXPECT_FALSE(fileExists(dir.file("EsInsLen.INI")));

  // Closed by the title bar: the width file is left alone.
  dialogs.modals.push_back([](QDialog& d) {
    // The changed width is dropped because the window closes with reject, and the file keeps the
    // doubled width.
    static_cast<TCTaxForm&>(d).DBGrid1->setColumnWidth(1, 20);
    d.reject();
    return d.result();
  });
  form->menuItem(QStringLiteral("N20"))->trigger();
  EXPECT_EQ(pricing::loadColumnWidths(dir.file("EsTaxLen.INI"))[1].second, widened);

  form.reset();
  open();
  // A new start reads the doubled width and the posted row.
  EXPECT_EQ(window<TCTaxForm>()->DBGrid1->displayWidth(1), widened);
  EXPECT_EQ(window<TCTaxForm>()->cursor().recordCount(), 1);
}

TEST_F(PricingTest, MonthCountsChangeNoFigure) {
  seed({{"税金1", 39500}, {"保険1", 22470}, {"諸費用合計", 1}, {"見積金額", 2}});
  open();
  // Month counts are stored as texts and start no recalculation, so the amounts and totals keep
  // their seeded values.
  typeAndLeave("DBComboBox10", QStringLiteral("7"), "DBComboBox11");
  typeAndLeave("DBComboBox11", QStringLiteral("25"), "DBMemo8");
  EXPECT_EQ(form->estimates().text(cp("税金月数")), "7");
  EXPECT_EQ(at("税金1"), 39500);
  EXPECT_EQ(at("諸費用合計"), 1);
  EXPECT_EQ(at("見積金額"), 2);
}

TEST_F(PricingTest, AnEmptyTableSaysHowToFillItAndChangesNothing) {
  seed({{"税金1", 39500}, {"保険1", 22470}});
  open();
  const struct {
    const char* button;
    const char* message;
  } cases[] = {
      {"TaxTableBtn", "自動車税の表にはまだ何も入っていません。「編集」→「ﾘｽﾄ修正」→「自動車税表」で、都道府県が公表している税額を入れてください。"},
      {"InsureTableBtn", "自賠責の表にはまだ何も入っていません。「編集」→「ﾘｽﾄ修正」→「自賠責表」で、公表されている保険料を入れてください。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    dialogs.shown.clear();
    // Each button on an empty table only shows its message, leaving the figures and the record's
    // state alone.
    form->control<QToolButton>(QString::fromLatin1(c.button))->click();
    EXPECT_EQ(dialogs.shown, QStringList{u8(c.message)});
  }
  EXPECT_EQ(at("税金1"), 39500);
  EXPECT_EQ(at("保険1"), 22470);
  EXPECT_EQ(form->estimates().state(), table::Cursor::State::Browse);
  // The tax table window carries a note of its own.
  EXPECT_FALSE(window<TCTaxForm>()->NoteLabel->text().isEmpty());
}

TEST_F(PricingTest, ATableRowPutsItsAmountAndMonthsAndTheCostsAreRecomputed) {
  // Figures made up for the test: the dealer enters the real ones.
  {
    auto tax = pricing::openCarTaxTable(dir.file("CARDATA"));
    tax->append();
    tax->setText(cp("車種"), cp("乗用A"));
    tax->setText(cp("年税額"), "12000");
    tax->setText(cp("月割額"), "1000");
    tax->post();
    auto insure = pricing::openCarInsureTable(dir.file("CARDATA"));
    insure->append();
    insure->setText(cp("車種"), cp("乗用A"));
    insure->setText(cp("保険料24"), "20000");
    insure->setText(cp("保険料37"), "30000");
    insure->post();
  }
  seed({{"販売費用1", 10000}, {"税金1", 39500}, {"税金月数", 3}, {"頭金合計", 1000}});
  open();
  const struct {
    const char* button;
    // Setting MonthBox to months - 1 picks that month count. With 1,000 a month, 5 months gives
    // 5,000.
    int months;  // the tax table's month box; 0 leaves it
    int row;     // -1: cancelled
    int32_t amount, monthsPut;
    const char* amountField;
    const char* monthsField;
  } cases[] = {
      {"TaxTableBtn", 5, 0, 5000, 5, "税金1", "税金月数"},
      {"TaxTableBtn", 12, 0, 12000, 12, "税金1", "税金月数"},
      {"InsureTableBtn", 0, 1, 30000, 37, "保険1", "保険月数"},
      {"InsureTableBtn", 0, -1, 30000, 37, "保険1", "保険月数"},
  };
  int offeredMonths = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.months));
    dialogs.modals.push_back([&c, &offeredMonths](QDialog& d) {
      auto& chooser = static_cast<pricing::ui::TRefSelectDlg&>(d);
      // The insurance chooser has no month box, so offeredMonths keeps what the last tax chooser
      // showed.
      if (chooser.MonthBox) offeredMonths = chooser.MonthBox->currentText().toInt();
      if (c.months) chooser.MonthBox->setCurrentIndex(c.months - 1);
      // A cancelled choice keeps the amount and months of the previous case: 30,000 and 37.
      if (c.row < 0) {
        d.reject();
        return int(QDialog::Rejected);
      }
      // Row 1 of the insurance chooser gives the 30,000 premium with 37 months.
      chooser.ChoiceGrid->selectRow(c.row);
      d.accept();
      return int(QDialog::Accepted);
    });
    form->control<QToolButton>(QString::fromLatin1(c.button))->click();
    EXPECT_EQ(at(c.amountField), c.amount);
    EXPECT_EQ(at(c.monthsField), c.monthsPut);
    // As if the amount had been typed: costs, totals and the quoted amount follow.
    const int32_t costs = 10000 + at("税金1") + at("保険1");
    EXPECT_EQ(at("小計"), 10000);
    EXPECT_EQ(at("諸費用消費税"), 500);
    EXPECT_EQ(at("諸費用合計"), costs);
    EXPECT_EQ(at("販売合計"), costs + 500);
    EXPECT_EQ(at("見積金額"), costs + 500 - 1000);
  }
  // The first tax case set the estimate's months to 5. The second tax chooser opened on that 5,
  // and the insurance choosers left it alone.
  EXPECT_EQ(offeredMonths, 5);  // the tax chooser opened on the estimate's months
  EXPECT_EQ(edit("DBEdit37")->text(), QStringLiteral("30,000"));
}

TEST_F(PricingTest, TheListMenuNamesEveryItemOnce) {
  open();
  QMenu* lists = form->menuItem(QStringLiteral("E1"))->menu();
  ASSERT_NE(lists, nullptr);
  QStringList captions;
  for (QAction* a : lists->actions())
    if (!a->isSeparator()) captions << a->text();
  // Separators carry no text and are skipped. Every other caption must appear exactly once.
  for (const QString& caption : captions) EXPECT_EQ(captions.count(caption), 1) << caption.toStdString();
  // The pick list keeps its name; the two reference tables say that they are tables.
  const std::pair<const char*, const char*> items[] = {{"N12", "自動車税"}, {"N20", "自動車税表"}, {"N21", "自賠責表"}};
  for (const auto& [name, caption] : items) EXPECT_EQ(form->menuItem(QString::fromLatin1(name))->text(), u8(caption));
}

}  // namespace
}  // namespace vendaro::app::ui
