/*
 * Tests the find commands of the main window. SetUp writes three estimates and opens the window on
 * them. Each test queues scripts that fill in and close the modal find dialog, fires menu items or
 * speed buttons, and checks the current estimate's name, its record number and the messages shown.
 * Today's date is fixed for each test and cleared afterwards.
 */
#include "book/ui/FindFieldDlg.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "app/ui/Application.h"
#include "app/ui/FindCommands.h"
#include "book/estimate_table.h"
#include "platform/sjis.h"
#include "platform/ui/qtext.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace vendaro::app::ui {
namespace {

using vendaro::ui::u8;

class FindCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Fixing today makes the $DATE expansion give 平成１５年０３月２０日, which the DollarDate test expects.
    setToday(Date{2003, 3, 20});
    auto c = book::openEstimateTable(dir.file("CARDATA"));
    for (const char* name : {"山田", "佐藤", "小山"}) {
      c->append();
      c->setText(sjis::lit("作成日"), sjis::lit("平成１５年０３月２０日"));
      c->setText(sjis::lit("氏名"), sjis::lit(name));
      c->post();
    }
    // The cursor is released before the window opens the same table file.
    c.reset();
    form = createWindows(dir.path(), dir.file("CARDATA"));
    // Timer1 is stopped so that nothing it starts runs while a test is acting.
    form->Timer1->stop();
    // This can be null; tests that use dlg assert on it first.
    dlg = form->findChild<book::ui::TFindDlg*>();
  }
  void TearDown() override {
    // The window is destroyed before today is cleared, so nothing it does on closing sees the real
    // date.
    form.reset();
    setToday(std::nullopt);
  }
  // Reads 氏名 of the window's current estimate and converts it from Shift JIS for comparison.
  QString name() { return vendaro::ui::toQ(form->estimates().text(sjis::lit("氏名"))); }

  test::TempDir dir;
  test::ScriptedDialogs dialogs;
  std::unique_ptr<TEstimateDataForm> form;
  book::ui::TFindDlg* dlg = nullptr;
};

TEST_F(FindCommandTest, FindThenNextThenTheNotFoundMessage) {
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(form->menuItem(QStringLiteral("Find2"))->isEnabled());
  form->FindNextSpeed->click();  // before any find: nothing happens (a message would fail the test)
  // Each queued script handles the next modal dialog in order and returns its result code.
  dialogs.modals.push_back([](QDialog& d) {
    auto& find = static_cast<book::ui::TFindDlg&>(d);
    find.FindComboBox->setEditText(u8("氏名"));
    find.FindEdit->setEditText(u8("山"));
    find.accept();
    return int(QDialog::Accepted);
  });
  form->menuItem(QStringLiteral("Find2"))->trigger();
  EXPECT_EQ(name(), u8("小山"));  // newest first: the last one entered comes first
  form->menuItem(QStringLiteral("FindNext1"))->trigger();
  EXPECT_EQ(name(), u8("山田"));
  // Both 小山 and 山田 contain 山, so a third search finds nothing; the message names the field and the
  // text.
  form->FindNextSpeed->click();
  EXPECT_EQ(dialogs.shown.back(), u8("氏名 の 山は、見つかりませんでした。"));
  // Record 3 is 山田: the failed search leaves the cursor on the last match.
  EXPECT_EQ(form->estimates().recNo(), 3);
  // Going back from 山田 skips 佐藤, which has no 山, and lands on 小山.
  form->FindBackSpeed->click();
  EXPECT_EQ(name(), u8("小山"));
}

TEST_F(FindCommandTest, SearchingOnPastTheLastMatchKeepsItShown) {
  // 佐藤 is the second of three estimates (小山, 佐藤, 山田): there are estimates after it and before it.
  struct Case {
    const char* item;
    const char* key;
  } cases[] = {{"FindNext1", "F3"}, {"FindBack1", "Shift+F3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    dialogs.modals.push_back([](QDialog& d) {
      auto& find = static_cast<book::ui::TFindDlg&>(d);
      find.FindComboBox->setEditText(u8("氏名"));
      find.FindEdit->setEditText(u8("佐藤"));
      find.accept();
      return int(QDialog::Accepted);
    });
    form->FindSpeed->click();
    ASSERT_EQ(name(), u8("佐藤"));
    QAction* again = form->menuItem(QString::fromLatin1(c.item));
    EXPECT_EQ(again->shortcut(), QKeySequence(QString::fromLatin1(c.key)));
    // Clearing leaves only the message from this trigger to compare.
    dialogs.shown.clear();
    again->trigger();
    EXPECT_EQ(dialogs.shown, QStringList{u8("氏名 の 佐藤は、見つかりませんでした。")});
    EXPECT_EQ(name(), u8("佐藤"));
    EXPECT_EQ(form->estimates().recNo(), 2);
  }
}

TEST_F(FindCommandTest, KanaAndWidthBlindUnlessUnticked) {
  ASSERT_TRUE(dlg->CheckBox1->isChecked());  // on by default
  // Two more estimates are added through the window's own data source, so the open view includes
  // them.
  ASSERT_TRUE(form->dataSource().run([](table::Cursor& c) {
    for (const char* name : {"ﾔﾏﾀﾞ ﾊﾅｺ", "やまだ　はなこ"}) {
      c.append();
      c.setText(sjis::lit("作成日"), sjis::lit("平成１５年０３月２１日"));
      c.setText(sjis::lit("氏名"), sjis::lit(name));
      c.post();
    }
  }));
  // Queues the dialog script and then opens the dialog; asRead sets CheckBox1.
  auto findName = [this](const char* text, bool asRead) {
    dialogs.modals.push_back([text, asRead](QDialog& d) {
      auto& find = static_cast<book::ui::TFindDlg&>(d);
      find.FindComboBox->setEditText(u8("氏名"));
      find.FindEdit->setEditText(u8(text));
      find.CheckBox1->setChecked(asRead);
      find.accept();
      return int(QDialog::Accepted);
    });
    form->FindSpeed->click();
  };
  findName("ヤマダハナコ", true);
  const QString first = name();
  // Either order is accepted, since both new entries match the katakana key.
  EXPECT_TRUE(first == u8("ﾔﾏﾀﾞ ﾊﾅｺ") || first == u8("やまだ　はなこ")) << first.toStdString();
  form->menuItem(QStringLiteral("FindNext1"))->trigger();  // F3 goes on the same way
  const QString second = name();
  EXPECT_NE(second, first);
  EXPECT_TRUE(second == u8("ﾔﾏﾀﾞ ﾊﾅｺ") || second == u8("やまだ　はなこ")) << second.toStdString();
  dialogs.shown.clear();
  form->menuItem(QStringLiteral("FindNext1"))->trigger();
  // A third search runs past both matches and reports the key as it was typed.
  EXPECT_EQ(dialogs.shown, QStringList{u8("氏名 の ヤマダハナコは、見つかりませんでした。")});
  form->menuItem(QStringLiteral("FindBack1"))->trigger();  // Shift+F3 too
  EXPECT_EQ(name(), first);

  dialogs.shown.clear();
  findName("ヤマダハナコ", false);  // unticked: today's exact find
  EXPECT_EQ(dialogs.shown, QStringList{u8("氏名 の ヤマダハナコは、見つかりませんでした。")});
  findName("ﾔﾏﾀﾞ ﾊﾅｺ", false);
  EXPECT_EQ(name(), u8("ﾔﾏﾀﾞ ﾊﾅｺ"));
}

TEST_F(FindCommandTest, DollarDateBecomesTodayAndTransmissionsAreOffered) {
  dlg->FindEdit->setEditText(QStringLiteral("$DATE"));
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  // The focus-out event is what triggers the $DATE expansion; setting the text alone does not.
  QApplication::sendEvent(dlg->FindEdit->lineEdit(), &out);
  EXPECT_EQ(dlg->FindEdit->currentText(), u8("平成１５年０３月２０日"));
  dlg->FindComboBox->setEditText(u8("ミッション"));
  // Choosing ミッション fills the value list with two choices; 氏名 then empties it.
  EXPECT_EQ(dlg->FindEdit->count(), 2);
  EXPECT_EQ(dlg->FindEdit->itemText(0), u8("オートマ"));
  dlg->FindComboBox->setEditText(u8("氏名"));
  EXPECT_EQ(dlg->FindEdit->count(), 0);
}

TEST_F(FindCommandTest, ClosingTheDialogWithoutOkStopsFindNext) {
  dialogs.modals.push_back([](QDialog& d) {
    static_cast<book::ui::TFindDlg&>(d).FindEdit->setEditText(u8("山"));
    d.reject();
    return int(QDialog::Rejected);
  });
  form->FindSpeed->click();
  // The rejected dialog is not recorded as accepted, so FindNext has no search to repeat and the
  // record stays.
  EXPECT_FALSE(dlg->lastAccepted());
  int before = form->estimates().recNo();
  form->menuItem(QStringLiteral("FindNext1"))->trigger();
  EXPECT_EQ(form->estimates().recNo(), before);
}

}  // namespace
}  // namespace vendaro::app::ui
