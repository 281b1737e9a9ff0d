// The bundled manual against what the program does: its links, anchors and pictures are there, F1
// opens it at the chapter of the window in use, the button names it quotes are those the standard
// dialogs show, and what it says of an estimate saved without a date is what happens.
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTest>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTranslator>
#include <gtest/gtest.h>

#include "app/ui/Application.h"
#include "app/ui/HelpWindow.h"
#include "book/ui/FindFieldDlg.h"
#include "formprint/ui/CarPrtForm.h"
#include "prefs/ui/UserSetForm.h"
#include "platform/sjis.h"
#include "platform/ui/qtext.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

/// The manual is a resource of the program's library.
static void loadManualResource() { Q_INIT_RESOURCE(help); }

namespace vendaro::app::ui {
namespace {

using vendaro::ui::u8;

/// The manual as a person reads it in the help window.
QString manualText() {
  loadManualResource();
  THelpWindow help;
  help.showChapter(QStringLiteral("contents"));
  QString text = help.document()->toPlainText();
  help.close();
  return text;
}

/// The manual's HTML as the program carries it.
QString manualSource() {
  loadManualResource();
  QFile file(QStringLiteral(":/help/Vendaro.html"));
  if (!file.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(file.readAll());
}

/// Every capture of `pattern`'s first group in `text`.
QStringList captures(const QString& text, const QString& pattern) {
  QStringList found;
  auto it = QRegularExpression(pattern).globalMatch(text);
  while (it.hasNext()) found << it.next().captured(1);
  return found;
}

TEST(Manual, EveryLinkLeadsToAnAnchorAndEveryPictureIsBuilt) {
  const QString html = manualSource();
  ASSERT_FALSE(html.isEmpty());
  const QStringList anchors = captures(html, QStringLiteral(R"re((?:name|id)="([^"]+)")re"));
  const QStringList links = captures(html, QStringLiteral(R"re(href="([^"]*)")re"));
  const QStringList pictures = captures(html, QStringLiteral(R"re(<img[^>]*\ssrc="([^"]*)")re"));
  EXPECT_GT(links.size(), 50);
  EXPECT_GT(pictures.size(), 20);
  EXPECT_EQ(QStringList(anchors).removeDuplicates(), 0) << "an anchor is named twice";
  for (const QString& link : links) {
    SCOPED_TRACE(link.toStdString());
    // The manual links only within itself: it is read from the program as well as from a folder.
    ASSERT_TRUE(link.startsWith(QLatin1Char('#')));
    EXPECT_TRUE(anchors.contains(link.mid(1)));
  }
  // The pictures lie in images/ beside the manual: rendered by the build, carried by the program
  // and installed with the manual.
  const QDir built(QStringLiteral(VENDARO_MANUAL_PICTURE_DIR));
  for (const QString& picture : pictures) {
    SCOPED_TRACE(picture.toStdString());
    ASSERT_TRUE(picture.startsWith(QStringLiteral("images/")));
    const QFileInfo file(built.filePath(picture.mid(7)));
    EXPECT_TRUE(file.isFile() && file.size() > 0);
  }
  // Every chapter that F1 opens is there, with a heading the help window names.
  THelpWindow help;
  for (const auto& [name, anchor] : ContextHelp::chapters()) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(anchors.contains(QString::fromLatin1(anchor)));
    EXPECT_FALSE(help.chapterHeading(QString::fromLatin1(anchor)).isEmpty());
  }
}

TEST(Manual, F1OpensTheChapterOfTheWindowInUse) {
  loadManualResource();
  test::TempDir dir;
  test::ScriptedDialogs dialogs;
  auto form = createWindows(dir.path(), dir.file("CARDATA"));
  form->Timer1->stop();
  form->show();
  auto window = [&](const char* name) { return form->findChild<QWidget*>(QString::fromLatin1(name)); };
  struct Case {
    const char* window;   // the window shown, by name
    QWidget* pressedIn;   // where F1 is pressed
    const char* chapter;  // the anchor the manual opens at
    const char* heading;  // part of the heading the help window's title names
  } cases[] = {
      {nullptr, form->control(QStringLiteral("DBMemo1")), "sheet", "明細書"},
      {nullptr, form->DBGrid1, "list", "一覧"},
      {nullptr, form->TabBar, "main", "主画面"},
      {"FindDlg", window("FindDlg"), "find", "検索"},
      {"UserSetForm", form->findChild<prefs::ui::TUserSetForm*>()->Edit2, "company", "自社情報"},
      {"CarPrintForm", window("CarPrintForm"), "layouts", "印刷設定"},
      {"CreditDlg", window("CreditDlg"), "credit", "クレジット"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chapter);
    ASSERT_NE(c.pressedIn, nullptr);
    QWidget* shown = c.window ? window(c.window) : form.get();
    shown->show();
    QTest::keyClick(c.pressedIn, Qt::Key_F1);
    auto* help = form->findChild<THelpWindow*>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->chapter(), QString::fromLatin1(c.chapter));
    EXPECT_EQ(help->accessibleDescription(), QString::fromLatin1(c.chapter));
    EXPECT_TRUE(help->windowTitle().contains(u8(c.heading))) << help->windowTitle().toStdString();
    // The manual belongs to the window it was asked from, so that a modal dialog leaves it usable.
    EXPECT_EQ(help->parentWidget(), shown);
    if (shown != form.get()) shown->hide();
  }
  // F1 on a highlighted menu item: that command's chapter, and the menu closes.
  QAction* cleanup = form->menuItem(QStringLiteral("N16"));
  QMenu* edit = nullptr;
  for (QMenu* menu : form->findChildren<QMenu*>()) {
    if (menu->actions().contains(cleanup)) edit = menu;
  }
  ASSERT_NE(edit, nullptr);
  edit->popup(form->mapToGlobal(QPoint(10, 10)));
  edit->setActiveAction(cleanup);
  QTest::keyClick(edit, Qt::Key_F1);
  EXPECT_EQ(form->findChild<THelpWindow*>()->chapter(), QStringLiteral("cleanup"));
  EXPECT_FALSE(edit->isVisible());
  // 目次 opens it at its contents.
  form->menuItem(QStringLiteral("Contents1"))->trigger();
  EXPECT_EQ(form->findChild<THelpWindow*>()->chapter(), QStringLiteral("contents"));
}

/// A button's caption without its keyboard mnemonic: "はい(&Y)" reads "はい".
QString caption(const QAbstractButton* button) {
  QString text = button->text();
  text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
  text.remove(QLatin1Char('&'));
  return text.trimmed();
}

TEST(Manual, TheStandardButtonsSpeakJapaneseAndTheManualCallsThemSo) {
  QTranslator* japanese = installJapaneseTranslation();
  ASSERT_NE(japanese, nullptr) << "qtbase_ja.qm must be installed (tools/install-deps.sh)";
  QMessageBox question(QMessageBox::Question, QString(), QString(),
                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  QDialogButtonBox files(QDialogButtonBox::Open | QDialogButtonBox::Save);
  struct Case {
    QAbstractButton* button;
    const char* expected;
    bool inManual;  // the manual names it where it tells of closing with a pending estimate
  } cases[] = {
      {question.button(QMessageBox::Yes), "はい", true},
      {question.button(QMessageBox::No), "いいえ", true},
      {question.button(QMessageBox::Cancel), "キャンセル", true},
      {files.button(QDialogButtonBox::Open), "開く", false},
      {files.button(QDialogButtonBox::Save), "保存", false},
  };
  const QString manual = manualText();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    ASSERT_NE(c.button, nullptr);
    EXPECT_EQ(caption(c.button), u8(c.expected));
    if (c.inManual) {
      EXPECT_TRUE(manual.contains(u8("「") + caption(c.button) + u8("」")));
    }
  }
  QCoreApplication::removeTranslator(japanese);
  delete japanese;
}

TEST(Manual, AnEstimateSavedWithoutADateIsDescribedAsItIsStored) {
  setToday(Date{2003, 7, 4});
  test::TempDir dir;
  test::ScriptedDialogs dialogs;
  auto form = createWindows(dir.path(), dir.file("CARDATA"));
  form->Timer1->stop();
  ASSERT_TRUE(form->dataSource().insert());
  ASSERT_TRUE(form->dataSource().run([](table::Cursor& c) { c.setText(c.fieldIndex(sjis::lit("氏名")), "a"); }));
  ASSERT_TRUE(form->dataSource().post());
  // The creation date stays empty, the item number is the day it was saved.
  EXPECT_EQ(form->estimates().text(sjis::lit("作成日")), "");
  EXPECT_EQ(form->estimates().integer(sjis::lit("項番")), 20030704);
  form.reset();
  setToday(std::nullopt);

  const QString manual = manualText();
  EXPECT_FALSE(manual.contains(u8("今日の日付になります")));
  EXPECT_TRUE(manual.contains(u8("作成日は空のまま")));
  EXPECT_TRUE(manual.contains(u8("項番には登録した日の日付")));
}

}  // namespace
}  // namespace vendaro::app::ui
