/*
 * Tests the company-information dialog, which reads up to seven lines of User.INI into Edit1 to
 * Edit7 and, on OK, writes all seven back as CRLF-ended Shift-JIS lines. companyLine(n), numbered
 * from 1, gives the text in effect and is compared with the boxes and the file. It also tests the
 * form's first timer tick, which opens this dialog only while User.INI is missing.
 */
#include "prefs/ui/UserSetForm.h"

#include <QApplication>
#include <fstream>
#include <gtest/gtest.h>

#include "app/ui/Application.h"
#include "platform/sjis.h"
#include "platform/ui/qtext.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace vendaro::prefs::ui {
namespace {

using vendaro::ui::u8;

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(CompanyDialog, ReadsAShortFileAndRewritesAllSevenLines) {
  test::TempDir dir;
  test::ScriptedDialogs dialogs;
  std::ofstream(dir.file("User.INI"), std::ios::binary) << sjis::lit("東京都港区１－１\r\n港自動車\r\n株式会社\r\n");
  TUserSetForm form(dir.path());
  EXPECT_EQ(form.windowTitle(), u8("自社情報"));
  EXPECT_EQ(form.Edit2->text(), u8("港自動車"));
  EXPECT_EQ(form.Edit4->text(), QString());
  EXPECT_EQ(form.companyLine(1), sjis::lit("東京都港区１－１"));
  form.OKBtn->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  // The three lines read, then four empty ones, so there are always seven.
  EXPECT_EQ(slurp(dir.file("User.INI")), sjis::lit("東京都港区１－１\r\n港自動車\r\n株式会社\r\n\r\n\r\n\r\n\r\n"));
}

TEST(CompanyDialog, CancelKeepsTheFileButTheTypedTextStaysInEffect) {
  test::TempDir dir;
  test::ScriptedDialogs dialogs;
  TUserSetForm form(dir.path());
  form.Edit2->setText(u8("新会社"));
  form.CancelBtn->click();
  EXPECT_FALSE(std::ifstream(dir.file("User.INI")).good());
  // Cancel writes nothing, but companyLine already gives the typed text.
  EXPECT_EQ(form.companyLine(2), sjis::lit("新会社"));
  form.Edit2->clear();
  form.OKBtn->click();
  // Seven empty lines of two bytes each.
  EXPECT_EQ(slurp(dir.file("User.INI")), std::string("\r\n\r\n\r\n\r\n\r\n\r\n\r\n"));  // 14 bytes
}

TEST(CompanyDialog, AFileThatCannotBeWrittenIsReportedAndTheDialogStays) {
  test::TempDir dir;
  test::ScriptedDialogs dialogs;
  TUserSetForm form(dir.file("missing-directory"));
  form.show();
  // The write fails, one message names the file, and the dialog is not closed.
  form.OKBtn->click();
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].contains(QStringLiteral("User.INI")));
  EXPECT_TRUE(form.isVisible());
}

TEST(CompanyDialog, AsksOnTheFirstTickOnlyWhileUserIniIsMissing) {
  test::TempDir dir;
  test::ScriptedDialogs dialogs;
  auto form = app::ui::createWindows(dir.path(), dir.file("CARDATA"));
  form->Timer1->stop();  // the tick is run by hand below
  EXPECT_TRUE(form->menuItem(QStringLiteral("N6"))->isEnabled());
  dialogs.modals.push_back([](QDialog& d) {
    EXPECT_EQ(d.objectName(), QStringLiteral("UserSetForm"));
    return int(QDialog::Rejected);
  });
  // The tick is called directly. It shows the dialog once and then stops the timer, so no later
  // tick asks again.
  form->Timer1Timer();
  EXPECT_TRUE(dialogs.modals.empty());
  EXPECT_FALSE(form->Timer1->isActive());
  form.reset();

  // Even a file holding one empty line counts as present.
  std::ofstream(dir.file("User.INI"), std::ios::binary) << "\r\n";
  form = app::ui::createWindows(dir.path(), dir.file("CARDATA"));
  form->Timer1->stop();
  form->Timer1Timer();  // no dialog: a question here would fail the test
}

TEST(CompanyDialog, OpensWithTheFocusInTheFirstBoxAndTabGoesDownTheBoxes) {
  test::TempDir dir;
  test::ScriptedDialogs dialogs;
  auto form = app::ui::createWindows(dir.path(), dir.file("CARDATA"));
  form->Timer1->stop();
  form->show();
  dialogs.modals.push_back([](QDialog& d) {
    auto& company = dynamic_cast<TUserSetForm&>(d);
    company.show();
    QApplication::processEvents();
    // The first box has focus as soon as the dialog shows.
    EXPECT_EQ(company.focusWidget(), company.Edit1);
    // Tab goes from box to box in order, nothing else in between, then to the buttons.
    QWidget* const order[] = {company.Edit1, company.Edit2, company.Edit3, company.Edit4,
                              company.Edit5, company.Edit6, company.Edit7, company.OKBtn};
    QWidget* at = company.Edit1;
    for (std::size_t i = 1; i < std::size(order); ++i) {
      // Steps along the focus chain, skipping widgets that take no Tab focus or are hidden, which
      // matches how Tab moves.
      do at = at->nextInFocusChain();
      while (!(at->focusPolicy() & Qt::TabFocus) || !at->isVisibleTo(&company));
      EXPECT_EQ(at, order[i]) << i;
    }
    // Hidden again before the scripted Rejected is returned to the form.
    company.hide();
    return int(QDialog::Rejected);
  });
  form->Timer1Timer();
  EXPECT_TRUE(dialogs.modals.empty());
}

}  // namespace
}  // namespace vendaro::prefs::ui
