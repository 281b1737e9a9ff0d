// The entry aids on the main window: the kana reading of the name box, the postal-code panels and
// window, and the recall from the vehicle register.
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QStatusBar>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "app/ui/Application.h"
#include "entry/postal.h"
#include "entry/register.h"
#include "entry/ui/CarFormDlg.h"
#include "entry/ui/PostDataForm.h"
#include "entry/ui/YomiEd32.h"
#include "platform/settings_file.h"
#include "platform/sjis.h"
#include "platform/ui/qtext.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace vendaro::app::ui {
namespace {

using entry::ui::TCFormDlg;
using entry::ui::TPostForm;
using entry::ui::TYomiDBMemo;
using vendaro::ui::u8;

// Converts a UTF-8 literal to the Shift-JIS bytes the tables use; every field name and value given
// to or compared with a cursor goes through it.
std::string cp(const char* utf8) { return sjis::lit(utf8); }

/// One input method event: a composition, or a commit (with an empty composition).
struct Ime {
  // Text shown while composing; an empty preedit ends the composition, and a composition ended
  // without a commit leaves no reading.
  const char* preedit;
  // Text put into the box; empty while a composition is only being built.
  const char* commit;
};
// A composition step with nothing committed, and a commit with the composition cleared, as an
// input method sends when it commits.
Ime pre(const char* text) { return {text, ""}; }
Ime commit(const char* text) { return {"", text}; }

// Sends each event synchronously and in order, so on return the widget has handled every
// composition and commit; the empty attribute list carries no cursor or formatting.
void send(QWidget* w, const std::vector<Ime>& events) {
  for (const auto& e : events) {
    QInputMethodEvent event(u8(e.preedit), {});
    event.setCommitString(u8(e.commit));
    QApplication::sendEvent(w, &event);
  }
}

// Fixture with a temporary program directory, scripted dialogs, and the main window that open()
// builds over them. Tests that need the postal list call importTokyo before open.
class EntryAidsTest : public ::testing::Test {
 protected:
  // Builds the windows with CARDATA as the data folder, then stops Timer1 so its tick raises no
  // prompt mid-test. It shows and activates the window so focus changes, and the writes made on
  // leaving a box, take place. Postal tests drive the TPostForm child directly, so its absence
  // stops the test here.
  void open() {
    form = createWindows(dir.path(), dir.file("CARDATA"));
    form->Timer1->stop();
    form->show();
    form->activateWindow();
    QApplication::processEvents();
    postForm = form->findChild<TPostForm*>();
    ASSERT_NE(postForm, nullptr);
  }
  // The window is destroyed here, while the temporary directory and the scripted dialogs it may
  // still use exist.
  void TearDown() override { form.reset(); }
  // Reads the current estimate's field by its Shift-JIS name and returns it as a QString, to
  // compare with u8 literals.
  QString field(const char* name) { return vendaro::ui::toQ(form->estimates().text(cp(name))); }
  // Writes through the data source's cursor, putting the estimate into edit state first, without
  // touching any control, as a value stored earlier would be.
  void setField(const char* name, const char* value) {
    form->dataSource().run([&](table::Cursor& c) {
      c.edit();
      c.setText(cp(name), cp(value));
    });
  }
  // Loads the sample postal list into CARDATA's postal table with the column list {3, 7, 8, 9},
  // the lines PostData.INI is given below; in small.csv those columns hold the code and the
  // prefecture, city and town.
  void importTokyo() {
    auto table = entry::openPostData(dir.file("CARDATA"));
    entry::importPostalFile(*table, VENDARO_POSTAL_SAMPLE, {3, 7, 8, 9});
  }
  // Looks up a named control of the main window and casts it to T; tests that depend on it check
  // it against nullptr.
  template <class T = QWidget>
  T* control(const char* name) {
    return form->control<T>(QString::fromLatin1(name));
  }

  test::TempDir dir;
  // Holds the queued modal handlers, the queued file-dialog answers and the list of messages and
  // captions shown.
  test::ScriptedDialogs dialogs;
  std::unique_ptr<TEstimateDataForm> form;
  // A child of the main window, so it is invalid once form is reset.
  TPostForm* postForm = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Kana reading

TEST_F(EntryAidsTest, EachCommitInTheNameBoxAppendsItsReading) {
  struct Case {
    const char* name;
    std::vector<Ime> events;
    const char* reading;  // ふりがな afterwards
    const char* shown;    // the name box afterwards
  };
  // A commit appends the kana of the last composition seen before it, made hiragana. In the first
  // case やまだ, the preedit before 山田, and then たろう give やまだたろう. An empty preedit forgets the kana,
  // so a later commit adds nothing. The long mark reads as the vowel before it, so ﾗｰﾒﾝ becomes
  // らあめん.
  const Case cases[] = {
      // What fcitx5 with Mozc sends for "yamada", space, Return, then "tarou", space, Return.
      {"yamada tarou",
       {pre("ｙ"), pre("や"), pre("やｍ"), pre("やま"), pre("やまｄ"), pre("やまだ"), pre("山田"), commit("山田"), pre(""),
        pre("ｔ"), pre("た"), pre("たｒ"), pre("たろ"), pre("たろう"), pre("太郎"), commit("太郎"), pre("")},
       "やまだたろう", "山田太郎"},
      {"a trailing n is ん", {pre("ｋ"), pre("け"), pre("けｎ"), pre("県"), commit("県")}, "けん", "県"},
      {"katakana and half-width katakana", {pre("ヤマダ"), commit("ヤマダ"), pre("ﾗｰﾒﾝ"), commit("ﾗｰﾒﾝ")}, "やまだらあめん", "ヤマダﾗｰﾒﾝ"},
      {"the next word commits the previous", {pre("やまだ"), pre("山田"), commit("山田"), pre("ｔ"), pre("た"), commit("田")}, "やまだた", "山田田"},
      {"no composition, no reading", {commit("Smith")}, "", "Smith"},
      {"a dropped composition leaves no reading", {pre("やまだ"), pre(""), commit("X")}, "", "X"},
      {"ゔ has no Shift-JIS form: read as ヴ", {pre("ゔぁ"), commit("ヴァ")}, "う゛ぁ", "ヴァ"},
  };
  open();
  auto* name = control<TYomiDBMemo>("YomiDBMemo1");
  ASSERT_NE(name, nullptr);
  // In the main window VKkana is off and no memo is attached, so readings come as hiragana and
  // reach ふりがな through OnYomiOut; the standalone box below, with VKkana on, gives half-width
  // katakana.
  EXPECT_FALSE(name->VKkana);
  EXPECT_EQ(name->YomiOut(), nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh record for each case, so a reading from the case before cannot be appended to.
    form->dataSource().insert();
    name->setFocus();
    send(name, c.events);
    // DBMemo4 shows the reading as soon as the commit arrives, before the name box is left.
    EXPECT_EQ(control<QPlainTextEdit>("DBMemo4")->toPlainText(), u8(c.reading));
    EXPECT_EQ(field("ふりがな"), u8(c.reading));
    control<QWidget>("DBMemo2")->setFocus();  // leaving writes the name
    EXPECT_EQ(field("氏名"), u8(c.shown));
    // Discards the inserted record so the table stays empty for the next case.
    form->dataSource().cancel();
  }
}

TEST_F(EntryAidsTest, ANameAddedToAddsToTheReadingAndAnEmptiedNameStartsItAfresh) {
  open();
  auto* name = control<TYomiDBMemo>("YomiDBMemo1");
  form->dataSource().insert();
  setField("ふりがな", "すずき");  // typed by hand first: kept while the name is only added to
  name->setFocus();
  send(name, {pre("やまだ"), commit("山田")});
  // The hand-typed すずき stays and やまだ is appended to it.
  EXPECT_EQ(field("ふりがな"), u8("すずきやまだ"));
  send(name, {pre("たろう"), commit("太郎")});
  EXPECT_EQ(field("ふりがな"), u8("すずきやまだたろう"));

  // The name selected and typed over: the composition replaces it, and its reading the reading.
  name->selectAll();
  send(name, {pre("やまだ"), commit("山田")});
  // Typing over the whole name replaces the whole reading: すずきやまだたろう becomes やまだ.
  EXPECT_EQ(field("ふりがな"), u8("やまだ"));

  // The name selected and deleted, then typed again.
  name->selectAll();
  // The name is emptied by the user, so the next reading starts from nothing.
  QTest::keyClick(name, Qt::Key_Backspace);
  EXPECT_EQ(name->toPlainText(), QString());
  send(name, {pre("すずき"), commit("鈴木")});
  send(name, {pre("はなこ"), commit("花子")});
  // すずき and はなこ only: the earlier やまだ was dropped when the name was emptied.
  EXPECT_EQ(field("ふりがな"), u8("すずきはなこ"));
  control<QWidget>("DBMemo2")->setFocus();
  EXPECT_EQ(field("氏名"), u8("鈴木花子"));

  // Another estimate shown with an empty name is not an emptied name.
  form->dataSource().post();
  form->dataSource().insert();
  setField("ふりがな", "たなか");
  name->setFocus();
  send(name, {pre("たなか"), commit("田中")});
  // The new estimate's name was empty from the start, not emptied, so たなか is appended to the
  // stored たなか.
  EXPECT_EQ(field("ふりがな"), u8("たなかたなか"));

  // An empty reading (the handler is called only with one) still starts the edit.
  form->dataSource().post();
  // Called directly with the cursor in browse state after the post: the handler must put the
  // estimate into edit even when it has nothing to append.
  std::string empty;
  ASSERT_TRUE(name->OnYomiOut);
  name->OnYomiOut(name, empty);
  EXPECT_EQ(form->estimates().state(), table::Cursor::State::Edit);
}

TEST(YomiOutTest, ReadingsGoToTheYomiOutMemoUntilEscape) {
  test::TempDir dir;
  test::ScriptedDialogs dialogs;
  // The postal table serves only as a table with two text fields.
  auto estimates = entry::openPostData(dir.path());  // any table with two text fields
  vendaro::ui::DataSource source(*estimates);
  QWidget window;
  // The name box writes the code field and the reading memo writes the address field; the window
  // owns both.
  auto* name = new TYomiDBMemo(&source, entry::kPostCodeField, &window);
  auto* reading = new vendaro::ui::DBMemo(&source, entry::kPostAddressField, &window);
  auto* other = new QLineEdit(&window);
  // A box made on its own has VKkana on, so its readings come as half-width katakana, as ﾔﾏﾀﾞ
  // below shows.
  EXPECT_TRUE(name->VKkana);
  std::vector<std::string> delivered;
  // The reading arrives by reference; the handler records it and then changes it.
  name->OnYomiOut = [&](TYomiDBMemo* sender, std::string& yomi) {
    EXPECT_EQ(sender, name);
    delivered.push_back(yomi);
    yomi += "!";  // what the handler leaves is what goes on
  };
  // From here on each reading is appended to this memo as well as passed to the handler.
  name->setYomiOut(reading);
  window.show();
  window.activateWindow();
  // Waits for the window to be active so that setFocus takes effect and moving the focus away
  // writes the fields.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  name->setFocus();
  send(name, {pre("やまだ"), commit("山田")});
  // The handler saw the reading before it added "!".
  EXPECT_EQ(delivered, std::vector<std::string>{cp("ﾔﾏﾀﾞ")});
  // The memo receives the reading as the handler left it, "!" included.
  EXPECT_EQ(reading->toPlainText(), u8("ﾔﾏﾀﾞ!"));
  // Moving the focus away writes the memo's text to the address field and the name box's text to
  // the code field.
  other->setFocus();  // leaving stores both
  EXPECT_EQ(estimates->text(entry::kPostAddressField), cp("ﾔﾏﾀﾞ!"));
  EXPECT_EQ(estimates->text(entry::kPostCodeField), cp("山田"));

  name->setFocus();
  send(name, {pre("たろう"), commit("太郎")});
  // The second reading is appended after the first, each with its "!".
  EXPECT_EQ(reading->toPlainText(), u8("ﾔﾏﾀﾞ!ﾀﾛｳ!"));
  // Escape in the name box takes back the last reading appended to the memo, leaving ﾔﾏﾀﾞ! again.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(name, &escape);
  EXPECT_EQ(reading->toPlainText(), u8("ﾔﾏﾀﾞ!"));

  reading->setReadOnly(true);  // not usable: nothing is appended
  send(name, {pre("たろう"), commit("太郎")});
  EXPECT_EQ(reading->toPlainText(), u8("ﾔﾏﾀﾞ!"));
  // Once the memo is deleted, YomiOut reads null and later readings go only to the handler.
  delete reading;
  EXPECT_EQ(name->YomiOut(), nullptr);
  send(name, {pre("たろう"), commit("太郎")});  // no crash, the handler still hears it
  // Four commits were sent, so the handler ran four times, even when the memo was read-only or
  // gone.
  EXPECT_EQ(delivered.size(), 4u);
}

// ---------------------------------------------------------------------------------------------
// Postal-code panels and window

TEST_F(EntryAidsTest, CodeToAddressUsesWhatIsBeingTyped) {
  importTokyo();
  open();
  auto* postal = control<vendaro::ui::DBMemo>("DBMemo1");
  // The panel can be clicked but never takes the focus, so clicking it does not by itself move the
  // focus out of the postal box.
  QWidget* panel = control("Panel2Sub3");
  EXPECT_TRUE(panel->isEnabled());
  EXPECT_EQ(panel->focusPolicy(), Qt::NoFocus);
  form->dataSource().insert();
  postal->setFocus();
  // The text is only in the box, not yet in the field; postalCodeEdited reports this pending edit.
  postal->setPlainText(QStringLiteral("105"));
  EXPECT_TRUE(form->postalCodeEdited());
  QString codeShown;
  // Checks that the window shown is the main window's TPostForm and records the code of the row it
  // stands on when shown.
  dialogs.modals.push_back([&](QDialog& d) {
    EXPECT_EQ(&d, postForm);
    codeShown = vendaro::ui::toQ(postForm->chosenCode());
    return int(QDialog::Accepted);
  });
  QTest::mouseClick(panel, Qt::LeftButton);
  EXPECT_EQ(codeShown, QStringLiteral("1050000"));  // the first code beginning with 105
  // The typed 105 is written to the field as it stands, and the chosen row's address fills 住所
  // without replacing the code.
  EXPECT_EQ(field("郵便番号"), QStringLiteral("105"));
  EXPECT_EQ(field("住所"), u8("東京都港区"));
  // The focus has moved out of the postal box and the pending edit is cleared.
  EXPECT_FALSE(postal->hasFocus());
  EXPECT_FALSE(form->postalCodeEdited());

  // A code that finds nothing is said so, and no row is offered.
  setField("郵便番号", "999-9999");
  dialogs.shown.clear();
  QTest::mouseClick(panel, Qt::LeftButton);
  // No handler is queued: a message is all that may appear.
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].contains(u8("郵便番号「999-9999」は郵便番号データにありません"))) << dialogs.shown[0].toStdString();
  // The address from the earlier lookup is left unchanged.
  EXPECT_EQ(field("住所"), u8("東京都港区"));

  // The code as written on a card or typed through the input method; the town goes into 住所
  // without the list's note in parentheses, and the house number is typed next at its end.
  for (const char* typed : {"105-0014", "１０５００１４"}) {
    SCOPED_TRACE(typed);
    setField("郵便番号", typed);
    // Captures codeShown by reference, so each round overwrites the value from the round before.
    dialogs.modals.push_back([&](QDialog&) {
      codeShown = vendaro::ui::toQ(postForm->chosenCode());
      return int(QDialog::Accepted);
    });
    QTest::mouseClick(panel, Qt::LeftButton);
    EXPECT_EQ(codeShown, QStringLiteral("1050014"));
    EXPECT_EQ(field("住所"), u8("東京都港区芝"));
    auto* address = control<vendaro::ui::DBMemo>("DBMemo3");
    EXPECT_TRUE(address->hasFocus());
    // The cursor stands at the end of the address, ready for the house number.
    EXPECT_TRUE(address->textCursor().atEnd());
  }
}

TEST_F(EntryAidsTest, CodeToAddressSaysWhenNoListWasImported) {
  open();
  form->dataSource().insert();
  setField("郵便番号", "1050014");
  QTest::mouseClick(control("Panel2Sub3"), Qt::LeftButton);
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].contains(u8("郵便番号データがまだ読み込まれていません"))) << dialogs.shown[0].toStdString();
  // Nothing was found, so 住所 stays empty.
  EXPECT_EQ(field("住所"), QString());
}

TEST_F(EntryAidsTest, AddressToCodeOffersTheSearchBarWhenNothingBeginsWithTheAddress) {
  importTokyo();
  open();
  QWidget* panel = control("Panel2Sub4");
  form->dataSource().insert();
  setField("住所", "東京都港区芝公園");
  dialogs.modals.push_back([&](QDialog&) {
    // The search bar stays hidden because a row's address begins the typed one.
    EXPECT_FALSE(postForm->TopPanel->isVisibleTo(postForm));
    return int(QDialog::Accepted);
  });
  QTest::mouseClick(panel, Qt::LeftButton);
  // The accepted row's code replaces the postal code field.
  EXPECT_EQ(field("郵便番号"), QStringLiteral("1050011"));

  // An address with its house number, without the list beside the program: the row whose address
  // begins it.
  setField("住所", "東京都港区芝大門２－１");
  dialogs.modals.push_back([&](QDialog&) {
    EXPECT_FALSE(postForm->TopPanel->isVisibleTo(postForm));
    return int(QDialog::Accepted);
  });
  QTest::mouseClick(panel, Qt::LeftButton);
  // 東京都港区芝大門 is the row whose address begins 東京都港区芝大門２－１; the house number after it is ignored.
  EXPECT_EQ(field("郵便番号"), QStringLiteral("1050012"));

  // With the list beside the program, the lookup reads the 丁目 (here in kanji) as well.
  std::filesystem::copy_file(VENDARO_POSTAL_SAMPLE, dir.file("KEN_ALL.CSV"));
  setField("住所", "東京都港区芝五丁目１番１号");
  dialogs.modals.push_back([&](QDialog&) { return int(QDialog::Accepted); });
  QTest::mouseClick(panel, Qt::LeftButton);
  EXPECT_EQ(field("郵便番号"), QStringLiteral("1080014"));

  // An Osaka address has no row in the Tokyo sample, so the bar appears, filled with the address,
  // and the grid stands on the first row.
  setField("住所", "大阪府大阪市北区梅田１丁目");
  dialogs.modals.push_back([&](QDialog&) {
    EXPECT_TRUE(postForm->TopPanel->isVisibleTo(postForm));
    EXPECT_EQ(postForm->AddrEdit->text(), u8("大阪府大阪市北区梅田１丁目"));
    EXPECT_EQ(postForm->chosenCode(), "1000000");  // the first row
    postForm->AddrEdit->setText(u8("東京都港区芝大"));
    QTest::mouseClick(postForm->SarchButton, Qt::LeftButton);
    EXPECT_EQ(postForm->chosenCode(), "1050012");
    postForm->AddrEdit->setText(u8("大阪"));
    QTest::mouseClick(postForm->SarchButton, Qt::LeftButton);
    // 大阪 finds nothing in the Tokyo list, and the grid returns to the first row.
    EXPECT_EQ(postForm->chosenCode(), "1000000");
    postForm->AddrEdit->setText(u8("東京都港区芝大"));
    QTest::mouseClick(postForm->SarchButton, Qt::LeftButton);
    return int(QDialog::Accepted);
  });
  QTest::mouseClick(panel, Qt::LeftButton);
  // The row found by the last search before OK is the one whose code is written.
  EXPECT_EQ(field("郵便番号"), QStringLiteral("1050012"));
  // The bar shown for the failed lookup is hidden again once the window closes.
  EXPECT_FALSE(postForm->TopPanel->isVisibleTo(postForm));
}

TEST_F(EntryAidsTest, ReadButtonReplacesTheTableOrKeepsItOnFailure) {
  importTokyo();
  // PostData.INI gives the columns to read; small.csv has a single row with the code in column 3
  // and the address in columns 7 to 9.
  writeSettingsLines(dir.file("PostData.INI"), {"3", "7", "8", "9"});
  { std::ofstream(dir.file("small.csv"), std::ios::binary) << cp("1,2,\"1500001\",4,5,6,\"東京都\",\"渋谷区\",\"神宮前\",0\r\n"); }
  // A directory whose name ends in .csv, to be picked in the file dialog.
  std::filesystem::create_directory(dir.file("folder.csv"));
  open();
  EXPECT_EQ(postForm->windowTitle(), u8("郵便番号変換"));
  EXPECT_EQ(postForm->ReadBtn->toolTip(), u8("運輸省のデータ読込"));
  auto rows = [&] { return postForm->postData().recordCount(); };
  // The sample list read by importTokyo holds 4087 rows.
  EXPECT_EQ(rows(), 4087);

  // An empty name is a cancelled file dialog: only its caption is recorded and the table is kept.
  dialogs.files.push_back(QString());  // cancelled
  QTest::mouseClick(postForm->ReadBtn, Qt::LeftButton);
  EXPECT_EQ(dialogs.shown, QStringList{u8("ＣＳＶファイル")});
  EXPECT_EQ(rows(), 4087);

  dialogs.files.push_back(QString::fromStdString(dir.file("folder.csv")));
  QTest::mouseClick(postForm->ReadBtn, Qt::LeftButton);
  // The caption from each of the two clicks, then the refusal.
  ASSERT_EQ(dialogs.shown.size(), 3);
  // A folder is no postal-code list: refused with its name before it is read.
  EXPECT_TRUE(dialogs.shown[2].startsWith(u8("ファイル ") + QString::fromStdString(dir.file("folder.csv")) +
                                          u8(" は通常のファイルではありません")))
      << dialogs.shown[2].toStdString();
  EXPECT_EQ(rows(), 4087);

  dialogs.files.push_back(QString::fromStdString(dir.file("small.csv")));
  QTest::mouseClick(postForm->ReadBtn, Qt::LeftButton);
  // The one-row file replaced the whole table and the grid shows the same single row.
  EXPECT_EQ(rows(), 1);
  EXPECT_EQ(postForm->DBGrid1->model()->rowCount(), 1);
  // The chosen address joins the prefecture, city and town columns: 東京都 + 渋谷区 + 神宮前.
  EXPECT_EQ(sjis::toUtf8(postForm->chosenAddress()), "東京都渋谷区神宮前");
}

TEST_F(EntryAidsTest, TheMenuImportsIntoANewProgramDirectoryAndStandsOnTheTypedCode) {
  open();
  QAction* item = form->menuItem(QStringLiteral("PostData1"));
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isEnabled());
  form->dataSource().insert();
  auto* postal = control<vendaro::ui::DBMemo>("DBMemo1");
  postal->setFocus();
  // The typed code sits only in the box, not yet in the field.
  postal->setPlainText(QStringLiteral("1050014"));  // still being typed

  dialogs.files.push_back(QString::fromStdString(VENDARO_POSTAL_SAMPLE));
  item->trigger();
  // The file dialog's caption, then the count of rows read.
  EXPECT_EQ(dialogs.shown, QStringList({u8("ＣＳＶファイル"), u8("郵便番号データを4087件読み込みました。")}));
  EXPECT_EQ(postForm->postData().recordCount(), 4087);
  // After the import the grid stands on the code still being typed.
  EXPECT_EQ(postForm->chosenCode(), "1050014");
  // The directory had no PostData.INI; the import writes one with the columns 3, 7, 8 and 9.
  EXPECT_EQ(SettingsLines::load(dir.file("PostData.INI")).lines(), (std::vector<std::string>{"3", "7", "8", "9"}));

  // Columns that name no code: refused with a message, the rows as they were.
  writeSettingsLines(dir.file("PostData.INI"), {"1", "7", "8", "9"});
  { std::ofstream(dir.file("codes.csv"), std::ios::binary) << cp(",\"1500001\",\"東京都\",\"渋谷区\"\r\n"); }
  dialogs.shown.clear();
  dialogs.files.push_back(QString::fromStdString(dir.file("codes.csv")));
  item->trigger();
  ASSERT_EQ(dialogs.shown.size(), 2);
  // The refusal names PostData.INI, where the columns come from.
  EXPECT_TRUE(dialogs.shown[1].contains(u8("PostData.INI"))) << dialogs.shown[1].toStdString();
  // The table read before is kept whole.
  EXPECT_EQ(postForm->postData().recordCount(), 4087);
}

TEST_F(EntryAidsTest, ButtonsSitAtQuartersOfTheBar) {
  open();
  for (int width : {400, 643}) {
    SCOPED_TRACE(width);
    postForm->resize(width, 300);
    postForm->show();
    QApplication::processEvents();
    // The buttons hang from the bar's quarter marks: a bar 400 wide gives quarter 100, so OK,
    // Cancel and Read start at 63, 163 and 263.
    const int quarter = postForm->BtnPanel->width() / 4;
    EXPECT_EQ(postForm->OKBtn->x(), quarter - 37);
    EXPECT_EQ(postForm->CancelBtn->x(), quarter * 2 - 37);
    EXPECT_EQ(postForm->ReadBtn->x(), quarter * 3 - 37);
  }
  // Hidden again, so the postal window stays closed for later tests.
  postForm->hide();
}

// ---------------------------------------------------------------------------------------------
// Recall from the vehicle register

class RecallTest : public EntryAidsTest {
 protected:
  // Runs before open(): an empty file for the register program, the data directory, the full
  // postal list beside the program, and a register of three rows.
  void SetUp() override {
    std::ofstream(dir.file("Tesmora.exe")) << "";
    table::ensureDirectory(dir.file("CARDATA"));
    std::filesystem::copy_file(VENDARO_POSTAL_SAMPLE, dir.file("KEN_ALL.CSV"));
    auto reg = table::Cursor::open(dir.file("CARDATA"), entry::registerSchema());
    // Values go in the column order of registerSchema; each one is converted to Shift-JIS.
    auto add = [&](std::vector<const char*> values) {
      std::vector<std::optional<std::string>> row;
      for (const char* v : values) row.push_back(cp(v));
      reg->appendRecord(row);
    };
    add({"03-1111-1111", "東京都港区芝２丁目３－４", "さとう", "佐藤一郎", "カローラ", "品川500あ1111", "AE100-1", "E-AE100",
         "平成１０年４月", "令和０８年０４月０１日", "令和０８年０５月０１日"});
    add({"03-2222-2222", "東京都新宿区戸山１丁目", "やまだ", "山田花子", "マーチ", "練馬500い2222", "K12-2", "DBA-K12",
         "平成１７年６月", "令和０７年１２月０１日", "令和０８年０１月０１日"});
    add({"03-3333-3333", "大阪府堺市堺区", "やまもと", "山本次郎", "フィット", "なにわ300う3333", "GE6-3", "DBA-GE6",
         "平成２０年１月", "令和０９年０２月０１日", "令和０９年０３月０１日"});
  }
  // A QPlainTextEdit takes mouse events on its viewport, so the double-click is sent there.
  void doubleClick(const char* name) {
    QWidget* box = control(name);
    if (auto* memo = qobject_cast<QPlainTextEdit*>(box)) box = memo->viewport();
    QTest::mouseDClick(box, Qt::LeftButton);
  }
};

TEST_F(RecallTest, ChoosingANameAndOkFillTheElevenFields) {
  open();
  form->dataSource().insert();
  // The code is replaced by the one the postal list gives for the recalled address.
  setField("郵便番号", "999-9999");
  QStringList listed;
  dialogs.modals.push_back([&](QDialog& d) {
    auto& dlg = static_cast<TCFormDlg&>(d);
    EXPECT_EQ(dlg.windowTitle(), u8("車検管理表からの呼び出し"));
    EXPECT_EQ(dlg.Label1->text(), u8("氏名"));
    EXPECT_EQ(dlg.reg()->recNo(), 1);  // empty 氏名 and 下取車2: the first row
    // Typing 山 narrows the name list to the two names with 山.
    dlg.Edit1->setText(u8("山"));
    for (int i = 0; i < dlg.DBLookupComboBox1->count(); ++i) listed << dlg.DBLookupComboBox1->itemText(i);
    dlg.DBLookupComboBox1Choose(2);  // 山本次郎
    // A choice writes the name and the plate into the estimate at once, before OK.
    EXPECT_EQ(field("氏名"), u8("山本次郎"));
    EXPECT_EQ(field("下取車2"), u8("なにわ300う3333"));
    dlg.DBLookupComboBox2Choose(1);  // 練馬500い2222 is 山田花子's
    EXPECT_EQ(field("氏名"), u8("山田花子"));
    // OK copies all eleven fields of the row the register stands on.
    QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
    return dlg.result();
  });
  doubleClick("YomiDBMemo1");
  EXPECT_EQ(listed, QStringList({u8("山田花子"), u8("山本次郎")}));
  const std::pair<const char*, const char*> expected[] = {
      {"電話番号", "03-2222-2222"}, {"住所", "東京都新宿区戸山１丁目"}, {"郵便番号", "1620052"},
      {"ふりがな", "やまだ"},       {"氏名", "山田花子"},               {"下取車1", "マーチ"},
      {"下取車2", "練馬500い2222"}, {"下取車3", "K12-2"},                {"下取車4", "DBA-K12"},
      {"下取車5", "平成１７年６月"}, {"下取車6", "令和０７年１２月０１日"},
  };
  for (const auto& [name, value] : expected) {
    SCOPED_TRACE(name);
    EXPECT_EQ(field(name), u8(value));
  }
  // The reading memo shows the recalled reading.
  EXPECT_EQ(control<QPlainTextEdit>("DBMemo4")->toPlainText(), u8("やまだ"));
}

TEST_F(RecallTest, EachBoxChoosesItsOwnFieldAndClosingKeepsOnlyTheChoice) {
  open();
  form->dataSource().insert();
  setField("住所", "東京都港区");
  setField("下取車2", "品川");
  struct Case {
    const char* box;
    const char* caption;
    int chosenRow;       // where the register stands on showing
    const char* field;   // the estimate field the choice writes
    const char* value;
  };
  const Case cases[] = {
      {"DBMemo3", "住所", 1, "住所", "大阪府堺市堺区"},
      {"DBEdit54", "車検満期", 1, "下取車6", "令和０９年０３月０１日"},  // lists the 車検 expiry date
      {"DBEdit40", "車種", 1, "下取車1", "フィット"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    int shownOn = 0;
    dialogs.modals.push_back([&](QDialog& d) {
      auto& dlg = static_cast<TCFormDlg&>(d);
      EXPECT_EQ(dlg.Label1->text(), u8(c.caption));
      EXPECT_TRUE(dlg.Edit1->text().isEmpty());
      shownOn = dlg.reg()->recNo();
      // The choice in the list writes its own field and the plate; closing with the close box
      // copies nothing more.
      dlg.DBLookupComboBox1Choose(3);
      return int(QDialog::Rejected);  // the close box
    });
    doubleClick(c.box);
    EXPECT_EQ(shownOn, c.chosenRow);
    EXPECT_EQ(field(c.field), u8(c.value));
    // Every choice writes the plate 下取車2 as well, here the third row's.
    EXPECT_EQ(field("下取車2"), u8("なにわ300う3333"));
    EXPECT_EQ(field("電話番号"), QString());  // nothing else was copied
    // Restored for the next case, so each case starts from the same values.
    setField("住所", "東京都港区");
    setField("下取車2", "品川");
  }
  // A click shows the hint.
  form->statusBar()->clearMessage();
  // A single click on the box shows the hint in the status bar instead of opening the dialog.
  QTest::mouseClick(control("DBEdit51"), Qt::LeftButton);
  EXPECT_EQ(form->statusBar()->currentMessage(), u8(" ダブルクリックで車検管理表から呼び出せます。"));
}

TEST_F(RecallTest, AnAddressWithoutCodeEmptiesThePostalCode) {
  open();
  form->dataSource().insert();
  setField("郵便番号", "105-0014");
  dialogs.modals.push_back([&](QDialog& d) {
    auto& dlg = static_cast<TCFormDlg&>(d);
    // Moves the register to the Osaka row and presses OK in code.
    dlg.reg()->setRecNo(3);
    dlg.OKBtnClick();
    return dlg.result();
  });
  doubleClick("DBMemo2");
  EXPECT_EQ(field("住所"), u8("大阪府堺市堺区"));
  // The Osaka address has no row in the Tokyo list, so the postal code is emptied rather than left
  // at 105-0014.
  EXPECT_EQ(field("郵便番号"), QString());
}

TEST_F(RecallTest, TheRegisterIsSharedWithItsOwnProgramAndHeldOnlyWhileTheDialogIsOpen) {
  // The register program's own layout: its key, an extra column, the fields in its own order.
  const std::string path = dir.file("CARDATA/INDATA.db");
  // Removes the table SetUp made so that the owner's own layout is used.
  std::filesystem::remove(path);
  sqlite3* owner = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &owner), SQLITE_OK);
  // The owner waits up to 2000 ms for a lock instead of failing at once.
  sqlite3_busy_timeout(owner, 2000);
  // Runs SQL as the owner and returns "" on success, else the SQLite message.
  auto sql = [&](const std::string& text) {
    char* error = nullptr;
    int rc = sqlite3_exec(owner, text.c_str(), nullptr, nullptr, &error);
    std::string message = error ? error : "";
    sqlite3_free(error);
    return rc == SQLITE_OK ? std::string() : message;
  };
  // The column order differs from registerSchema and has a key and an extra 備考 column, so the
  // register must be read by column name.
  ASSERT_EQ(sql("CREATE TABLE records (番号 INTEGER PRIMARY KEY, 備考 TEXT, 使用者 TEXT, 使用者ふりがな TEXT, 使用者住所 TEXT, "
                "電話番号 TEXT, 車名 TEXT, 自動車登録番号 TEXT, 車台番号 TEXT, 型式 TEXT, 初度登録年月 TEXT, 自賠責期間至 TEXT, "
                "有効期間の満了する日 TEXT)"),
            "");
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(owner, "INSERT INTO records (備考, 使用者, 使用者住所, 自動車登録番号) VALUES (?, ?, ?, ?)", -1, &st,
                               nullptr),
            SQLITE_OK);
  const char* values[] = {"常連", "佐藤一郎", "東京都港区芝３丁目", "品川500あ1111"};
  for (int i = 0; i < 4; ++i) {
    const std::string bytes = cp(values[i]);
    // The values are stored as Shift-JIS bytes in blobs.
    sqlite3_bind_blob(st, i + 1, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
  }
  ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
  sqlite3_finalize(st);

  open();
  form->dataSource().insert();
  std::string ownerWrote = "not run";
  dialogs.modals.push_back([&](QDialog& d) {
    auto& dlg = static_cast<TCFormDlg&>(d);
    // The name is read from 使用者 even though 備考 comes first in the table.
    EXPECT_EQ(dlg.DBLookupComboBox1->itemText(0), u8("佐藤一郎"));
    // Its owner goes on writing while the dialog is open.
    ownerWrote = sql("INSERT INTO records (使用者) VALUES ('x')");
    QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
    return dlg.result();
  });
  doubleClick("YomiDBMemo1");
  EXPECT_EQ(ownerWrote, "");
  EXPECT_EQ(field("氏名"), u8("佐藤一郎"));
  EXPECT_EQ(field("住所"), u8("東京都港区芝３丁目"));
  // Looked up from the recalled address 東京都港区芝３丁目 in the postal list.
  EXPECT_EQ(field("郵便番号"), QStringLiteral("1050014"));
  EXPECT_EQ(field("下取車2"), u8("品川500あ1111"));
  // Closed, the register is not held at all: its owner can lock it whole.
  EXPECT_EQ(form->findChild<TCFormDlg*>()->reg(), nullptr);
  // An exclusive lock is granted only if no other connection holds the file.
  EXPECT_EQ(sql("BEGIN EXCLUSIVE; COMMIT"), "");
  sqlite3_close(owner);
}

TEST_F(RecallTest, NothingWithoutTheRegisterProgramAndAMessageWithoutItsTable) {
  // Without the register program's file, the double-click does nothing; the hint on a click still
  // shows.
  std::filesystem::remove(dir.file("Tesmora.exe"));
  open();
  QTest::mouseClick(control("DBEdit51"), Qt::LeftButton);
  EXPECT_EQ(form->statusBar()->currentMessage(), u8(" ダブルクリックで車検管理表から呼び出せます。"));
  doubleClick("YomiDBMemo1");  // an unexpected dialog would fail the test
  EXPECT_TRUE(dialogs.shown.isEmpty());
  // Closed before the second open, so the next window is built over the changed directory.
  form.reset();

  std::ofstream(dir.file("Tesmora.exe")) << "";
  // The program is present but its table is gone: the double-click says so, naming the file.
  std::filesystem::remove(dir.file("CARDATA/INDATA.db"));
  open();
  doubleClick("YomiDBMemo1");
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].contains(QStringLiteral("INDATA.db")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("CARDATA/INDATA.db")));  // never created here
}

}  // namespace
}  // namespace vendaro::app::ui
