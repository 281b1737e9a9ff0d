// The field list chooser, the period dialog, and backup, restore and clean-up from the main
// window's menu.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <fstream>
#include <gtest/gtest.h>

#include "app/ui/Application.h"
#include "book/estimate_fields.h"
#include "book/estimate_table.h"
#include "book/ui/FieldListChooser.h"
#include "maintenance/ui/MonthSetingDlg.h"
#include "maintenance/ui/RestorePatternDlg.h"
#include "platform/sjis.h"
#include "platform/ui/qtext.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace vendaro {
namespace {

using vendaro::ui::toQ;
using vendaro::ui::u8;

// Converts the UTF-8 literal with sjis::fromUtf8 and takes value() of the result, so field names
// and values match the bytes the estimate table stores.
std::string cp(const char* utf8) { return sjis::fromUtf8(utf8).value(); }

// Reads a file's bytes whole. Binary mode keeps each "\r\n" as written, and a file that can't be
// opened gives an empty string.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The item texts in row order, as the list shows them.
QStringList texts(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

// Clears the old selection first so only the given rows end up selected. Each row must exist,
// since QListWidget::item gives null for a missing row.
void select(QListWidget* list, std::initializer_list<int> rows) {
  list->clearSelection();
  for (int r : rows) list->item(r)->setSelected(true);
}

TEST(FieldListChooserWidget, ButtonsMoveBlocksAndTheListsKeepTheirBytes) {
  book::ui::FieldListChooser chooser("a", "b");
  // A byte that is no Shift-JIS character travels with its entry untouched.
  const std::string odd = cp("車") + "\x81";
  chooser.setLists({cp("作成日"), cp("氏名"), cp("住所"), odd, cp("備考")}, {});
  // Selecting rows 0 and 3 and clicking SpeedButton1 moves the whole block from 0 to 3, not just
  // the two rows, so only 備考 is left in ListBox1.
  select(chooser.ListBox1, {0, 3});
  chooser.SpeedButton1->click();
  EXPECT_EQ(texts(chooser.ListBox1), QStringList({u8("備考")}));
  EXPECT_EQ(chooser.chosen(), (std::vector<std::string>{cp("作成日"), cp("氏名"), cp("住所"), odd}));

  select(chooser.ListBox2, {2, 3});
  // SpeedButton3 moves the selected block, 住所 and odd, one place up past 氏名; afterwards just one
  // entry, 住所, stays selected.
  chooser.SpeedButton3->click();
  EXPECT_EQ(chooser.chosen(), (std::vector<std::string>{cp("作成日"), cp("住所"), odd, cp("氏名")}));
  ASSERT_EQ(chooser.ListBox2->selectedItems().size(), 1);
  EXPECT_EQ(chooser.ListBox2->selectedItems()[0]->text(), u8("住所"));

  // SpeedButton4 moves the selected 住所 one place down, past odd.
  chooser.SpeedButton4->click();
  EXPECT_EQ(chooser.chosen(), (std::vector<std::string>{cp("作成日"), odd, cp("住所"), cp("氏名")}));
  ASSERT_EQ(chooser.ListBox2->selectedItems().size(), 1);
  EXPECT_EQ(chooser.ListBox2->selectedItems()[0]->text(), u8("住所"));

  select(chooser.ListBox2, {0});
  chooser.SpeedButton2->click();  // back to the end of the first list, not to its old place
  EXPECT_EQ(chooser.notChosen(), (std::vector<std::string>{cp("備考"), cp("作成日")}));

  test::TempDir dir;
  // The file holds the list that was not chosen, a blank line, then the chosen list and another
  // blank line, each entry ending in "\r\n"; odd is written byte for byte.
  chooser.writeFile(dir.file("EsCopy.INI"));
  EXPECT_EQ(slurp(dir.file("EsCopy.INI")),
            cp("備考") + "\r\n" + cp("作成日") + "\r\n\r\n" + odd + "\r\n" + cp("住所") + "\r\n" + cp("氏名") + "\r\n\r\n");
  // Built with false, the chooser has no SpeedButton3. Reading the written file restores the
  // chosen list exactly, odd byte included.
  book::ui::FieldListChooser other("a", "b", false);
  EXPECT_EQ(other.SpeedButton3, nullptr);
  ASSERT_TRUE(other.readFile(dir.file("EsCopy.INI")));
  EXPECT_EQ(other.lists().second, chooser.chosen());
}

TEST(PeriodDialog, TheStartMonthIsNeverNewerThanTheEndMonth) {
  maintenance::ui::TMSetDlg dialog;
  EXPECT_EQ(dialog.windowTitle(), u8("期間設定"));
  // Months are filled newest first, so a higher index is an older month. The start defaults to the
  // oldest, index 3, and the end to the newest, index 0: the whole span.
  dialog.fill({cp("平成１５年０２月"), cp("平成１５年０１月"), cp("平成１４年１２月"), cp("平成１４年１１月")});
  EXPECT_EQ(dialog.FromComboBox->currentIndex(), 3);
  EXPECT_EQ(dialog.ToComboBox->currentIndex(), 0);
  dialog.ToComboBox->setCurrentIndex(2);
  dialog.FromComboBox->setCurrentIndex(1);  // newer than the end: takes the end's month
  EXPECT_EQ(dialog.FromComboBox->currentIndex(), 2);
  dialog.ToComboBox->setCurrentIndex(3);  // older than the start: takes the start's month
  EXPECT_EQ(dialog.ToComboBox->currentIndex(), 2);

  dialog.show();
  EXPECT_FALSE(dialog.accepted());
  // accepted() turns true only through OKBtn, which also sets MSetLabel's text to OK.
  dialog.OKBtn->click();
  EXPECT_TRUE(dialog.accepted());
  EXPECT_EQ(dialog.MSetLabel->text(), QStringLiteral("OK"));
  dialog.show();  // showing again empties it; closing another way leaves it empty
  dialog.reject();
  EXPECT_FALSE(dialog.accepted());
}

/// A program directory with estimates and the main window on it.
class MaintenanceMenuTest : public ::testing::Test {
 protected:
  void SetUp() override { setToday(Date{2002, 12, 5}); }
  void TearDown() override {
    form.reset();
    setToday(std::nullopt);
  }
  // Each pair is a creation date and a name in UTF-8, converted with cp and posted as one
  // estimate.
  void seed(std::initializer_list<std::pair<const char*, const char*>> estimates) {
    auto c = book::openEstimateTable(dir.file("CARDATA"));
    for (const auto& [date, name] : estimates) {
      c->append();
      c->setText(cp("作成日"), cp(date));
      c->setText(cp("氏名"), cp(name));
      c->post();
    }
  }
  void open() {
    form = app::ui::createWindows(dir.path(), dir.file("CARDATA"));
    form->Timer1->stop();  // the first-tick prompts have tests of their own
    form->show();
    QApplication::processEvents();
  }
  // Tab captions in order; the tests expect 全て, 個人, then one tab per month, newest first.
  QStringList tabs() const {
    QStringList out;
    for (int i = 0; i < form->TabBar->count(); ++i) out << form->TabBar->tabText(i);
    return out;
  }
  // The named field of the current estimate, converted back from the table's encoding for
  // comparison with u8 literals.
  QString current(const char* field) { return toQ(form->estimates().text(cp(field))); }
  /// Chooses the months at positions from and to in the period dialog and presses OK.
  void choosePeriod(int from, int to) {
    // The end is set before the start: the start still sits at the oldest month, so the end never
    // needs clamping, and a start newer than the end is the one that gets moved.
    dialogs.modals.push_back([from, to](QDialog& d) {
      auto& period = dynamic_cast<maintenance::ui::TMSetDlg&>(d);
      period.ToComboBox->setCurrentIndex(to);
      period.FromComboBox->setCurrentIndex(from);
      period.OKBtn->click();
      return int(QDialog::Accepted);
    });
  }

  test::TempDir dir;
  test::ScriptedDialogs dialogs;
  std::unique_ptr<app::ui::TEstimateDataForm> form;
};

TEST_F(MaintenanceMenuTest, BackupOfAPeriodProposesItsNameAndPutsTheFilterBack) {
  // Four estimates over three months give the tabs 全て, 個人, 平成１５年０１月, 平成１４年１２月 and 平成１４年１１月.
  seed({{"平成１４年１１月０５日", "a"}, {"平成１４年１２月０１日", "b"}, {"平成１４年１２月０３日", "c"}, {"平成１５年０１月１０日", "d"}});
  form.reset();
  open();
  form->menuItem(QStringLiteral("Limit1"))->trigger();
  form->TabBar->setCurrentIndex(2);  // 平成１５年０１月
  // The filter of the 平成１５年０１月 tab is kept so the test can check that the backup puts it back
  // afterwards.
  const std::string filterBefore = form->estimates().filter();

  choosePeriod(2, 1);  // 平成１４年１１月 to 平成１４年１２月
  // The file dialog answers x.txt, yet the backup is read from x.CSV: the extension given is
  // replaced.
  dialogs.files.push_back(QString::fromStdString(dir.file("x.txt")));
  form->menuItem(QStringLiteral("Back1"))->trigger();
  ASSERT_TRUE(dialogs.modals.empty());
  EXPECT_TRUE(dialogs.shown.contains(u8("ﾊﾞｯｸｱｯﾌﾟﾌｧｲﾙの指定")));
  std::string content = slurp(dir.file("x.CSV"));
  EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), 4);  // header and three estimates
  // d, the only estimate outside the period, must not appear in the backup.
  EXPECT_EQ(content.find(",d,"), std::string::npos);
  EXPECT_EQ(form->estimates().filter(), filterBefore);
  EXPECT_TRUE(form->estimates().filtered());
  // The count is back at 1, the single estimate of the 平成１５年０１月 tab.
  EXPECT_EQ(form->TotalPanel->text(), QStringLiteral("1"));
}

TEST_F(MaintenanceMenuTest, ABackupWithACommaInANameSaysNothingAndComesBack) {
  seed({{"平成１４年１１月０５日", "山田,一郎"}});
  open();
  dialogs.files.push_back(QString::fromStdString(dir.file("b.CSV")));
  form->menuItem(QStringLiteral("Back1"))->trigger();
  // Only the file dialog's title and the result message are shown; the comma raises no warning.
  EXPECT_EQ(dialogs.shown, QStringList({u8("ﾊﾞｯｸｱｯﾌﾟﾌｧｲﾙの指定"), u8("1 件の見積を %1 にバックアップしました。")
                                                                             .arg(QString::fromStdString(dir.file("b.CSV")))}));

  dialogs.shown.clear();
  dialogs.files.push_back(QString::fromStdString(dir.file("b.CSV")));
  dialogs.answers.push_back(vendaro::ui::Dialogs::Answer::Yes);
  form->menuItem(QStringLiteral("ReSt1"))->trigger();
  // Three messages: the file dialog's title, the question answered Yes, and the result naming both
  // counts.
  ASSERT_EQ(dialogs.shown.size(), 3);
  EXPECT_EQ(dialogs.shown.last(), u8("b.CSV から 1 件の見積をリストアしました。前にあった 1 件は削除しました。"));
  EXPECT_EQ(form->estimates().recordCount(), 1);
  EXPECT_EQ(current("氏名"), u8("山田,一郎"));

  // Cancelling the file dialog writes nothing and says nothing.
  dialogs.shown.clear();
  // No file is queued, so the file dialog gives nothing back, and the backup stops after its
  // title.
  form->menuItem(QStringLiteral("Back1"))->trigger();
  EXPECT_EQ(dialogs.shown, QStringList({u8("ﾊﾞｯｸｱｯﾌﾟﾌｧｲﾙの指定")}));
}

TEST_F(MaintenanceMenuTest, RestoreRebuildsTheTabsOnceAndShowsTheNewestEstimate) {
  seed({{"平成１０年０１月０１日", "old"}});
  open();
  int rebuildsOnSave = 0;
  auto tabSet = form->estimates().afterPost;
  // afterPost is wrapped to count calls while still calling the original hook; the count staying
  // at 0 shows the restored rows never trigger afterPost.
  form->estimates().afterPost = [&, tabSet](table::Cursor& c) {
    ++rebuildsOnSave;
    tabSet(c);
  };
  // The file is written as data.CSV while the dialog answers data.TXT. The messages name data.TXT
  // but count the three rows of data.CSV, so the restore reads the .CSV beside the chosen name.
  std::string file = cp("作成日,氏名\r\n平成１４年１１月０５日,a\r\n平成１５年０１月１０日,b\r\n平成１４年１２月０３日,c\r\n");
  std::ofstream(dir.file("data.CSV"), std::ios::binary) << file;
  // The window starts on a month tab, so ending on tab 0, unfiltered, shows the restore resets the
  // view.
  form->TabBar->setCurrentIndex(2);
  // Asked first, naming both counts; いいえ changes nothing.
  dialogs.files.push_back(QString::fromStdString(dir.file("data.TXT")));
  dialogs.answers.push_back(vendaro::ui::Dialogs::Answer::No);
  form->menuItem(QStringLiteral("ReSt1"))->trigger();
  EXPECT_EQ(dialogs.shown.last(), u8("見積帳の 1 件の見積をすべて削除し、data.TXT の 3 件に置き換えます。\r"
                                    "リストアしてよろしいですか？"));
  EXPECT_EQ(form->estimates().recordCount(), 1);
  dialogs.files.push_back(QString::fromStdString(dir.file("data.TXT")));
  dialogs.answers.push_back(vendaro::ui::Dialogs::Answer::Yes);
  form->menuItem(QStringLiteral("ReSt1"))->trigger();
  EXPECT_EQ(dialogs.shown.last(), u8("data.TXT から 3 件の見積をリストアしました。前にあった 1 件は削除しました。"));
  EXPECT_EQ(rebuildsOnSave, 0);
  // The months are re-derived from the restored rows, newest first, and the deleted estimate's
  // 平成１０年０１月 is gone.
  EXPECT_EQ(tabs(), QStringList({u8("全て"), u8("個人"), u8("平成１５年０１月"), u8("平成１４年１２月"), u8("平成１４年１１月")}));
  EXPECT_EQ(form->TabBar->currentIndex(), 0);
  EXPECT_FALSE(form->estimates().filtered());
  EXPECT_EQ(form->TotalPanel->text(), QStringLiteral("3"));
  // The current estimate is the one with the newest date, b, though it is the second row of the
  // file.
  EXPECT_EQ(current("氏名"), u8("b"));
  EXPECT_EQ(current("作成日"), u8("平成１５年０１月１０日"));
}

TEST_F(MaintenanceMenuTest, RestoreStoresADateThatIsNoDateAsTheFileHoldsIt) {
  open();
  // Neither 未定 nor 2026/2/30 is a real date; both are stored as written and the file is not
  // refused.
  std::ofstream(dir.file("data.CSV"), std::ios::binary) << cp("作成日,氏名\r\n未定,a\r\n2026/2/30,b\r\n");
  dialogs.files.push_back(QString::fromStdString(dir.file("data.CSV")));
  form->menuItem(QStringLiteral("ReSt1"))->trigger();
  EXPECT_EQ(form->TotalPanel->text(), QStringLiteral("2"));
  // The file dialog and what was done: no question for an empty book, and no refusal.
  EXPECT_EQ(dialogs.shown, (QStringList{u8("ﾘｽﾄｱﾌｧｲﾙの指定"), u8("data.CSV から 2 件の見積をリストアしました。")}));
}

TEST_F(MaintenanceMenuTest, RestoreRefusalsAndAStoppedRestore) {
  seed({{"平成１０年０１月０１日", "old"}});
  open();
  // A file with this name is refused by its name; no answer is queued, since no question comes.
  std::ofstream(dir.file(sjis::toUtf8(cp("顧客住所録.CSV"))), std::ios::binary) << cp("作成日\r\n");
  dialogs.files.push_back(QString::fromStdString(dir.file(sjis::toUtf8(cp("顧客住所録.CSV")))));
  form->menuItem(QStringLiteral("ReSt1"))->trigger();
  EXPECT_EQ(dialogs.shown.last(), u8("住所録はリストアできません！"));

  // The header is row 1 and a is row 2, so b, whose amount x is no integer, is row 3, the row the
  // message names. The book keeps its old estimate.
  std::ofstream(dir.file("bad.CSV"), std::ios::binary) << cp("氏名,見積金額\r\na,1\r\nb,x\r\n");
  dialogs.files.push_back(QString::fromStdString(dir.file("bad.CSV")));
  dialogs.answers.push_back(vendaro::ui::Dialogs::Answer::Yes);
  form->menuItem(QStringLiteral("ReSt1"))->trigger();
  EXPECT_TRUE(dialogs.shown.last().contains(u8("'x' は項目 '見積金額' に適した整数値ではありません")));
  EXPECT_TRUE(dialogs.shown.last().contains(u8("3 行目")));
  EXPECT_EQ(form->estimates().recordCount(), 1);
  EXPECT_EQ(current("氏名"), u8("old"));

  // A file still being copied is refused whole, with its name.
  std::ofstream(dir.file("cut.CSV"), std::ios::binary) << cp("氏名,見積金額\r\na,1\r\nb,");
  dialogs.files.push_back(QString::fromStdString(dir.file("cut.CSV")));
  form->menuItem(QStringLiteral("ReSt1"))->trigger();
  EXPECT_TRUE(dialogs.shown.last().contains(u8("cut.CSV の最後の行が途中で切れています"))) << dialogs.shown.last().toStdString();
  EXPECT_EQ(form->estimates().recordCount(), 1);
  EXPECT_EQ(current("氏名"), u8("old"));

  // Without a header the pattern dialog is asked; cancelling it changes nothing.
  std::ofstream(dir.file("plain.CSV"), std::ios::binary) << cp("a,b\r\n");
  dialogs.files.push_back(QString::fromStdString(dir.file("plain.CSV")));
  dialogs.modals.push_back([](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), u8("リストア選択"));
    return int(QDialog::Rejected);
  });
  form->menuItem(QStringLiteral("ReSt1"))->trigger();
  // The rejected pattern dialog was taken from the queue, and the book is untouched.
  EXPECT_TRUE(dialogs.modals.empty());
  EXPECT_EQ(form->estimates().recordCount(), 1);

  // With fields chosen the file is read by them.
  dialogs.files.push_back(QString::fromStdString(dir.file("plain.CSV")));
  dialogs.modals.push_back([](QDialog& d) {
    auto& pattern = dynamic_cast<maintenance::ui::TRestorePatDlg&>(d);
    auto* first = pattern.Chooser->ListBox1;
    select(first, {3});  // 氏名
    pattern.Chooser->SpeedButton1->click();
    select(first, {5});  // 住所 (two places up after 氏名 left)
    pattern.Chooser->SpeedButton1->click();
    // pattern() gives the chosen fields in order: the file's first column goes to 氏名, the second
    // to 住所.
    EXPECT_EQ(pattern.pattern(), (std::vector<std::string>{cp("氏名"), cp("住所")}));
    return int(QDialog::Accepted);
  });
  dialogs.answers.push_back(vendaro::ui::Dialogs::Answer::Yes);
  form->menuItem(QStringLiteral("ReSt1"))->trigger();
  // The one-row file replaces the old estimate, so the count stays 1 but the fields now hold a and
  // b.
  EXPECT_EQ(form->estimates().recordCount(), 1);
  EXPECT_EQ(current("氏名"), u8("a"));
  EXPECT_EQ(current("住所"), u8("b"));
}

TEST_F(MaintenanceMenuTest, CleanUpAsksOnceAndDeletesTheMonths) {
  // Two estimates in 平成１２年０１月 and one in 平成１２年０２月 give four tabs, and index 1 of the period dialog
  // is 平成１２年０１月.
  seed({{"平成１２年０１月０５日", "a"}, {"平成１２年０１月３１日", "b"}, {"平成１２年０２月０１日", "c"}});
  open();
  ASSERT_EQ(tabs().size(), 4);

  choosePeriod(1, 1);  // 平成１２年０１月 alone
  dialogs.answers.push_back(vendaro::ui::Dialogs::Answer::No);
  form->menuItem(QStringLiteral("N16"))->trigger();
  // The question names the period and how many of the book's three estimates would go; answering
  // No deletes nothing.
  EXPECT_EQ(dialogs.shown.last(), u8("平成１２年０１月～平成１２年０１月以前のデータが削除されます！\r"
                                    "見積帳の 3 件のうち 2 件を削除します。\r削除してよろしいですか？"));
  EXPECT_EQ(form->estimates().recordCount(), 2);  // the view stays on the period
  // Switching to another tab and back to 全て drops the period's filter and shows all three again.
  form->TabBar->setCurrentIndex(1);
  form->TabBar->setCurrentIndex(0);
  EXPECT_EQ(form->estimates().recordCount(), 3);

  choosePeriod(1, 1);
  dialogs.answers.push_back(vendaro::ui::Dialogs::Answer::Yes);
  form->menuItem(QStringLiteral("N16"))->trigger();
  EXPECT_EQ(dialogs.shown.last(), u8("2 件の見積を削除しました。"));
  // The emptied month's tab is gone, and the view is back on 全て with the one remaining estimate.
  EXPECT_EQ(tabs(), QStringList({u8("全て"), u8("個人"), u8("平成１２年０２月")}));
  EXPECT_EQ(form->TabBar->currentIndex(), 0);
  EXPECT_EQ(form->TotalPanel->text(), QStringLiteral("1"));
  EXPECT_EQ(current("氏名"), u8("c"));

  // As the period dialog opens it covers the whole book: the question says every estimate goes.
  dialogs.modals.push_back([](QDialog& d) {
    dynamic_cast<maintenance::ui::TMSetDlg&>(d).OKBtn->click();
    return int(QDialog::Accepted);
  });
  // No again leaves the book as it is, checked once the tab switch below clears the period filter.
  dialogs.answers.push_back(vendaro::ui::Dialogs::Answer::No);
  form->menuItem(QStringLiteral("N16"))->trigger();
  EXPECT_TRUE(dialogs.shown.last().contains(u8("見積帳のすべての見積 1 件を削除します。"))) << dialogs.shown.last().toStdString();
  form->TabBar->setCurrentIndex(1);
  form->TabBar->setCurrentIndex(0);
  EXPECT_EQ(form->estimates().recordCount(), 1);

  // Closing the period dialog without OK changes nothing.
  dialogs.modals.push_back([](QDialog&) { return int(QDialog::Rejected); });
  form->menuItem(QStringLiteral("N16"))->trigger();
  EXPECT_EQ(form->estimates().recordCount(), 1);
}

}  // namespace
}  // namespace vendaro
