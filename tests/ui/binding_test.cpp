/*
 * Tests the data-aware controls (DBEdit, DBMemo, DBComboBox, DBNavigator, DBGrid) against a
 * three-record table opened with table::Cursor and wrapped in one DataSource. Each test builds its
 * controls on that source and drives them as a person would, through input method commits, key
 * events, button clicks and grid index changes. It then checks both what the control shows and
 * what the cursor holds, so the conversion between Qt text and the stored Shift-JIS bytes is
 * checked at both ends. ScriptedDialogs records messages and hands out scripted answers to
 * confirmations, so refusals can be checked by their exact text.
 */
#include "platform/ui/binding.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QInputMethodEvent>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "platform/sjis.h"
#include "platform/ui/qtext.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace vendaro::ui {
namespace {

// Turns a UTF-8 literal into the bytes the table stores, calling value() on the result on the
// assumption that the conversion succeeds; cursor->text() results are compared against these
// bytes.
std::string cp(const char* utf8) { return sjis::fromUtf8(utf8).value(); }

const table::TableSchema& schema() {
  // A function-local static, so it is built once and every test's fresh cursor uses the same
  // layout: field 0 an integer of width 8, field 1 text of width 20 and field 2 an integer of
  // width 10. Tests reach these fields by index as text(1) and integer(2).
  static const table::TableSchema s("Bind.DB",
                                    {{cp("番号"), table::FieldType::Integer, 8, true},
                                     {cp("名前"), table::FieldType::Text, 20, true},
                                     {cp("金額"), table::FieldType::Integer, 10, true}},
                                    {{0, false}});
  return s;
}

class BindingTest : public ::testing::Test {
 protected:
  // Each test starts from records 1 to 3, each with name "n1".."n3" and amount 100, and the cursor
  // on record 1. The source is created last, over a cursor that is already positioned, so a
  // control built on it shows record 1 at once.
  void SetUp() override {
    cursor = table::Cursor::open(dir.path(), schema());
    for (int i = 1; i <= 3; ++i) cursor->appendRecord({std::to_string(i), "n" + std::to_string(i), std::string("100")});
    cursor->first();
    source = std::make_unique<DataSource>(*cursor);
  }

  /// Types into a line edit as a person would: the text arrives as an input method commit.
  static void type(QLineEdit& edit, const QString& text) {
    // Selecting everything first makes the commit replace the whole contents rather than insert at
    // the caret, so committing over "n1" leaves only the new text.
    edit.selectAll();
    // The commit goes through the control's own event handling, as a person's input would, rather
    // than through a setter.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(&edit, &commit);
  }

  test::TempDir dir;
  test::ScriptedDialogs dialogs;
  // Declared before source, so source, which was built over *cursor, is destroyed first.
  std::unique_ptr<table::Cursor> cursor;
  std::unique_ptr<DataSource> source;
};

// Typing only changes the control and puts the cursor in Edit. Moving with next() writes the field
// and saves the record. Coming back shows the stored value, converted back to UTF-8.
TEST_F(BindingTest, TypingStartsAnEditAndLeavingWritesTheRecord) {
  DBEdit name(source.get(), cp("名前"));
  EXPECT_EQ(name.text(), QStringLiteral("n1"));
  type(name, u8("佐藤"));
  EXPECT_EQ(cursor->state(), table::Cursor::State::Edit);
  // While the record is in Edit, the cursor's field still holds the old value; the typed text
  // lives only in the control until something writes it.
  EXPECT_EQ(cursor->text(1), "n1");  // not yet written
  EXPECT_TRUE(source->next());       // moving writes and saves
  EXPECT_EQ(cursor->state(), table::Cursor::State::Browse);
  EXPECT_EQ(name.text(), QStringLiteral("n2"));
  source->first();
  EXPECT_EQ(name.text(), u8("佐藤"));
  // The control shows UTF-8 while the cursor holds the converted bytes, which is why cp() is used
  // on this side.
  EXPECT_EQ(cursor->text(1), cp("佐藤"));
}

// One bad field refuses the whole post. Both controls keep what was typed, the record stays in
// Edit, and moving is refused too. Once the amount is corrected, a single post writes both fields.
TEST_F(BindingTest, LettersInAnAmountAreRefusedAndNothingIsLost) {
  DBEdit name(source.get(), cp("名前"));
  DBEdit amount(source.get(), cp("金額"));
  type(name, QStringLiteral("kept"));
  type(amount, QStringLiteral("12a"));
  EXPECT_FALSE(source->post());
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_EQ(dialogs.shown[0], u8("'12a' は項目 '金額' に適した整数値ではありません"));
  EXPECT_EQ(cursor->state(), table::Cursor::State::Edit);
  EXPECT_EQ(amount.text(), QStringLiteral("12a"));
  EXPECT_EQ(name.text(), QStringLiteral("kept"));
  EXPECT_FALSE(source->next());  // nor can it be left by moving
  // The failed next() left the cursor on record 1.
  EXPECT_EQ(cursor->recNo(), 1);
  type(amount, QStringLiteral("1200"));
  EXPECT_TRUE(source->post());
  EXPECT_EQ(cursor->integer(2), 1200);
  // The name typed before the failed post is written by the later, successful one.
  EXPECT_EQ(cursor->text(1), "kept");
}

// Posting a change to the amount must leave the name's stored bytes unchanged, so only controls
// whose text was changed write their field.
TEST_F(BindingTest, CancelDropsTypingAndAnUnchangedControlWritesNothing) {
  // A stored text with a byte that is not Shift-JIS: shown with a mark, never rewritten unless
  // the person changes it.
  cursor->edit();
  // Written straight through the cursor, past any control, so the odd byte reaches the table as it
  // stands.
  cursor->setText(1, std::string("A\x82", 2));
  cursor->post();
  DBEdit name(source.get(), cp("名前"));
  DBEdit amount(source.get(), cp("金額"));
  EXPECT_EQ(name.text(), QString::fromUtf8("A\xEF\xBF\xBD"));
  type(amount, QStringLiteral("5"));
  EXPECT_TRUE(source->post());
  // Exactly the two bytes written above, after a post that changed only the amount.
  EXPECT_EQ(cursor->text(1), std::string("A\x82", 2));
  type(amount, QStringLiteral("6"));
  // Cancel drops the "6" that was typed after the last post, so the control goes back to the
  // stored "5".
  source->cancel();
  EXPECT_EQ(amount.text(), QStringLiteral("5"));
  EXPECT_EQ(cursor->state(), table::Cursor::State::Browse);
}

TEST_F(BindingTest, CharactersWithoutAShiftJisFormAreRefused) {
  DBEdit name(source.get(), cp("名前"));
  // The first character converts and the second has no Shift-JIS form. The message must quote the
  // one that fails.
  type(name, QString::fromUtf8("車🚗"));
  EXPECT_FALSE(source->post());
  ASSERT_FALSE(dialogs.shown.isEmpty());
  EXPECT_TRUE(dialogs.shown.back().contains(QString::fromUtf8("🚗")));
}

// A memo stores the line breaks it is given as CRLF. A combo box shows the field's value even when
// that value is not one of its items. Choosing an item writes the field at once and leaves the
// record in Edit without posting.
TEST_F(BindingTest, MemoStoresLineEndsAsCrLfAndComboPicksWriteAtOnce) {
  DBMemo memo(source.get(), cp("名前"));
  memo.selectAll();
  memo.insertPlainText(QStringLiteral("a\nb"));  // a person's edit
  EXPECT_TRUE(source->post());
  EXPECT_EQ(cursor->text(1), "a\r\nb");
  DBComboBox combo(source.get(), cp("名前"));
  combo.setItems({QStringLiteral("x"), QStringLiteral("y")});
  // The combo shows the stored text, CRLF included, not the first item.
  EXPECT_EQ(combo.currentText(), QStringLiteral("a\r\nb"));
  combo.setCurrentIndex(1);
  // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is emitted
  // by hand to stand for the click.
  emit combo.activated(1);
  EXPECT_EQ(cursor->state(), table::Cursor::State::Edit);
  EXPECT_EQ(cursor->text(1), "y");
}

// Only the text format of the clipboard is used, so an image or an empty clipboard pastes nothing.
// A line edit, and a memo with oneLine set, join the lines with single spaces and drop empty ones:
// "A\nB\r\n\r\nC" becomes "A B C".
TEST_F(BindingTest, APasteTakesTextOnlyAndAOneLineBoxKeepsOneLine) {
  DBMemo memo(source.get(), cp("名前"));
  memo.oneLine = true;
  DBEdit edit(source.get(), cp("名前"));
  QMimeData image;
  image.setImageData(QImage(4, 4, QImage::Format_RGB32));
  QMimeData lines;
  lines.setText(QStringLiteral("A\nB\r\n\r\nC"));
  struct Case {
    const char* what;
    const QMimeData* clipboard;  // nullptr: the clipboard holds nothing
    QString memoGets, editGets;
  } cases[] = {
      {"nothing", nullptr, QString(), QString()},
      {"an image", &image, QString(), QString()},
      {"three lines", &lines, QStringLiteral("A B C"), QStringLiteral("A B C")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (c.clipboard) {
      // A fresh QMimeData is made each time because QClipboard::setMimeData takes ownership of it.
      // Copying every format from the template lets the stack objects be reused across cases.
      auto* copy = new QMimeData;
      for (const QString& format : c.clipboard->formats()) copy->setData(format, c.clipboard->data(format));
      clipboard->setMimeData(copy);
    } else {
      clipboard->clear();
    }
    // Both controls are emptied before each paste, so what they hold afterwards is only what the
    // paste added.
    memo.setPlainText(QString());
    // Ctrl+V is sent as a key event so the controls' own paste handling runs, not a direct call.
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(&memo, &paste);
    EXPECT_EQ(memo.toPlainText(), c.memoGets);
    edit.setText(QString());
    QApplication::sendEvent(&edit, &paste);
    EXPECT_EQ(edit.text(), c.editGets);
  }
  // A memo of several lines keeps the lines.
  EXPECT_EQ(pastedText(&lines, false), lines.text());
}

TEST_F(BindingTest, NavigatorAsksBeforeDeletingAndFollowsTheCursor) {
  DBNavigator nav(source.get(), {DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last,
                                 DBNavigator::Post, DBNavigator::Delete, DBNavigator::Cancel, DBNavigator::Insert});
  nav.deleteQuestion = u8("レコードを削除してもよいですか？");
  // On record 1 of 3 in Browse, Prior is off, Next is on, and Post is off because nothing is being
  // edited.
  EXPECT_FALSE(nav.button(DBNavigator::Prior)->isEnabled());
  EXPECT_TRUE(nav.button(DBNavigator::Next)->isEnabled());
  EXPECT_FALSE(nav.button(DBNavigator::Post)->isEnabled());
  EXPECT_EQ(nav.button(DBNavigator::Delete)->toolTip(), u8("レコードの削除"));

  // The answers are used in order: the first delete is answered no and leaves 3 records, the
  // second yes and leaves 2. Both times the question asked is deleteQuestion.
  dialogs.confirms = {false, true};
  nav.button(DBNavigator::Delete)->click();
  EXPECT_EQ(cursor->recordCount(), 3);
  nav.button(DBNavigator::Delete)->click();
  EXPECT_EQ(cursor->recordCount(), 2);
  EXPECT_EQ(dialogs.shown, QStringList({nav.deleteQuestion, nav.deleteQuestion}));

  // On the last record Next goes off. Insert enables Post, and Cancel drops the new record, so the
  // count stays 2.
  nav.button(DBNavigator::Last)->click();
  EXPECT_FALSE(nav.button(DBNavigator::Next)->isEnabled());
  nav.button(DBNavigator::Insert)->click();
  EXPECT_EQ(cursor->state(), table::Cursor::State::Insert);
  EXPECT_TRUE(nav.button(DBNavigator::Post)->isEnabled());
  nav.button(DBNavigator::Cancel)->click();
  EXPECT_EQ(cursor->recordCount(), 2);
}

TEST_F(BindingTest, GridFollowsTheCursorAndReadsOnlyTheRowsItShows) {
  // The amount is left null for the 1997 added records.
  for (int i = 4; i <= 2000; ++i) cursor->appendRecord({std::to_string(i), std::string("x"), std::nullopt});
  // Lets the source take in the records appended directly to the cursor.
  source->refresh();
  DBGrid grid(source.get());
  grid.resize(400, 300);
  grid.show();
  QApplication::processEvents();
  EXPECT_EQ(grid.cursorModel()->rowCount(), 2000);
  // The model reports all 2000 rows but has read only about the rows on screen. After scrolling to
  // row 1500 the count may grow by about one more screen, still under 80.
  EXPECT_LT(grid.cursorModel()->rowsRead(), 40);
  grid.verticalScrollBar()->setValue(1500);
  QApplication::processEvents();
  EXPECT_LT(grid.cursorModel()->rowsRead(), 80);

  source->moveTo(1000);
  // Rows count from 0 and records from 1, so record 1000 is row 999.
  EXPECT_EQ(grid.currentIndex().row(), 999);
  grid.setCurrentIndex(grid.cursorModel()->index(9, 1));
  EXPECT_EQ(cursor->recNo(), 10);
  // Editing row 4 first moves the cursor to record 5 and starts an edit there. A non-integer in
  // the amount column is then refused by setData itself.
  EXPECT_TRUE(grid.cursorModel()->setData(grid.cursorModel()->index(4, 2), QStringLiteral("77"), Qt::EditRole));
  EXPECT_EQ(cursor->recNo(), 5);
  EXPECT_EQ(cursor->state(), table::Cursor::State::Edit);
  EXPECT_FALSE(grid.cursorModel()->setData(grid.cursorModel()->index(4, 2), QStringLiteral("x"), Qt::EditRole));
  EXPECT_TRUE(source->post());
  EXPECT_EQ(cursor->integer(2), 77);
}

// An Insert adds a row marked "*" that takes typing but stores nothing. Clicking another row
// stores it in its sorted place. An untouched insert is dropped when another row is clicked, and
// Cancel drops a typed one.
TEST_F(BindingTest, AnInsertedRecordHasItsOwnRowInTheGridUntilItIsStored) {
  DBGrid grid(source.get());
  DBNavigator nav(source.get(), {DBNavigator::Post, DBNavigator::Cancel, DBNavigator::Insert});
  CursorModel* model = grid.cursorModel();
  // Vertical header text for a row: "*" for the inserted row, empty for stored ones.
  auto header = [&](int row) { return model->headerData(row, Qt::Vertical, Qt::DisplayRole).toString(); };

  // Insert: a fourth row, marked and current, that takes typing.
  nav.button(DBNavigator::Insert)->click();
  ASSERT_EQ(model->rowCount(), 4);
  EXPECT_EQ(header(3), QStringLiteral("*"));
  EXPECT_EQ(header(0), QString());
  EXPECT_EQ(grid.currentIndex().row(), 3);
  EXPECT_TRUE(model->setData(model->index(3, 0), QStringLiteral("9"), Qt::EditRole));
  EXPECT_TRUE(model->setData(model->index(3, 1), u8("新規"), Qt::EditRole));
  EXPECT_EQ(model->data(model->index(3, 1), Qt::DisplayRole).toString(), u8("新規"));
  EXPECT_EQ(cursor->recordCount(), 3);  // not stored yet

  // Clicking another row stores it; it stays current where its order puts it.
  grid.setCurrentIndex(model->index(0, 1));
  EXPECT_EQ(cursor->state(), table::Cursor::State::Browse);
  ASSERT_EQ(cursor->recordCount(), 4);
  EXPECT_EQ(model->rowCount(), 4);
  EXPECT_EQ(cursor->text(1), cp("新規"));
  // Wherever the key puts the new record, the grid's current row follows it, one below its record
  // number.
  EXPECT_EQ(grid.currentIndex().row(), cursor->recNo() - 1);

  // An insert left untouched is dropped, and the row clicked becomes current.
  nav.button(DBNavigator::Insert)->click();
  ASSERT_EQ(model->rowCount(), 5);
  grid.setCurrentIndex(model->index(1, 1));
  EXPECT_EQ(cursor->state(), table::Cursor::State::Browse);
  EXPECT_EQ(model->rowCount(), 4);
  EXPECT_EQ(cursor->recNo(), 2);
  // The dropped insert takes its row away, so the clicked row 1 is record 2.
  EXPECT_EQ(grid.currentIndex().row(), 1);

  // Cancel drops the typed row as well.
  nav.button(DBNavigator::Insert)->click();
  EXPECT_TRUE(model->setData(model->index(4, 1), QStringLiteral("x"), Qt::EditRole));
  nav.button(DBNavigator::Cancel)->click();
  EXPECT_EQ(model->rowCount(), 4);
  // The cancelled row never reached the table, so the count is still the 4 stored records.
  EXPECT_EQ(cursor->recordCount(), 4);
}

}  // namespace
}  // namespace vendaro::ui
