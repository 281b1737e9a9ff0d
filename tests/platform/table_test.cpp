/*
 * Tests of Cursor run against two homes of a table: a directory of table files and a database on a
 * server. TableCases holds what every case shares: opening the test schema at place(), adding a
 * record from UTF-8 values, and listing the names in view order. TableTest runs each case once per
 * Home, and TableFileTest adds cases that only a file table has: refusing a foreign file, locking
 * out a second writing process, readers that keep one committed state, and whole replacement.
 * Several cases fork a child that opens the same table and keeps step with the parent through
 * one-byte pipe reads. Texts pass into the cursor as CP932 through cp and come back as UTF-8
 * through utf8.
 */
#include "platform/table/cursor.h"

#include <algorithm>
#include <csignal>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/sjis.h"
#include "support/held_elsewhere.h"
#include "support/pg_server.h"
#include "support/temp_dir.h"

namespace vendaro::table {
namespace {

// Field names, filters and stored texts are CP932 inside the cursor, so every Japanese literal
// goes through here first.
std::string cp(const char* utf8) { return sjis::fromUtf8(utf8).value(); }
std::string utf8(const std::string& cp932) { return sjis::toUtf8(cp932); }

// A small table shaped like the estimate table: a number that orders it, texts and an amount.
const TableSchema& schema() {
  // Field 0 is the only field built with false; the others are built with true, and the cases show
  // 日付 and 金額 reading back as null. Records are ordered by field 0 ascending, and 降順 is an index
  // on the same field descending.
  static const TableSchema s("Test.DB",
                             {{cp("番号"), FieldType::Integer, 8, false},
                              {cp("名前"), FieldType::Text, 20, true},
                              {cp("日付"), FieldType::Text, 22, true},
                              {cp("金額"), FieldType::Integer, 10, true}},
                             {{0, false}}, {{cp("降順"), {{0, true}}, true}}, {1, 2});
  return s;
}

// The two homes of a table: files in a directory, and a database on a server.
enum class Home { Files, Server };

// This is not a gtest fixture itself, so a parameterised fixture and a plain one can both inherit
// it.
class TableCases {
 protected:
  virtual ~TableCases() = default;
  /// Where the tables of this test live.
  virtual std::string place() { return dir.path(); }
  // open() goes through the virtual place(), so a TableTest opens the server database while a
  // TableFileTest opens the directory.
  std::unique_ptr<Cursor> open() { return Cursor::open(place(), schema()); }

  /// Adds records given as number, name, date (UTF-8), amount ("" leaves it empty).
  void add(Cursor& c, int number, const char* name, const char* date = "", const char* amount = "") {
    // The amount goes in raw because it is ASCII digits. An empty text leaves the field null,
    // which FieldErrorsCarryTheEngineMessages checks.
    c.append();
    c.setInteger(0, number);
    c.setText(1, cp(name));
    c.setText(2, cp(date));
    c.setText(3, amount);
    c.post();
  }

  /// Names of the view from first to last.
  static std::vector<std::string> names(Cursor& c) {
    std::vector<std::string> out;
    // The walk ends at eof, so a caller that needs the old position must restore it, as the
    // randomised case does with setRecNo(here).
    for (c.first(); !c.eof(); c.next()) out.push_back(utf8(c.text(1)));
    return out;
  }

  test::TempDir dir;
};

// The cases every home passes alike.
class TableTest : public TableCases, public ::testing::TestWithParam<Home> {
 protected:
  // The database is made on the first call and kept for the fixture, so every open in a case
  // reaches the same one. A forked child that calls place() after the parent already has gets the
  // same uri.
  std::string place() override {
    if (GetParam() == Home::Files) return dir.path();
    if (!database_) database_ = std::make_unique<test::PgDatabase>();
    return database_->uri();
  }

 private:
  std::unique_ptr<test::PgDatabase> database_;
};

// The generated names end in /Files or /Server, so a failure shows which home it came from.
INSTANTIATE_TEST_SUITE_P(Homes, TableTest, ::testing::Values(Home::Files, Home::Server),
                         [](const ::testing::TestParamInfo<Home>& info) {
                           return info.param == Home::Files ? "Files" : "Server";
                         });

// What only a table file has: a file's own faults and the lock that keeps a second process out.
class TableFileTest : public TableCases, public ::testing::Test {};

// The inner scope closes the cursor before the second open, so the second half reads only what was
// stored. On an empty table recNo is 0, a text reads "" and an integer reads 0.
TEST_P(TableTest, AMissingTableIsCreatedEmptyAndKeepsWhatIsPosted) {
  {
    auto c = open();
    EXPECT_EQ(c->recordCount(), 0);
    EXPECT_TRUE(c->eof());
    EXPECT_TRUE(c->bof());
    EXPECT_EQ(c->recNo(), 0);
    EXPECT_EQ(c->text(1), "");
    EXPECT_EQ(c->integer(3), 0);
    add(*c, 1, "佐藤", "", "1200");
  }
  auto c = open();
  ASSERT_EQ(c->recordCount(), 1);
  EXPECT_EQ(utf8(c->text(cp("名前"))), "佐藤");
  EXPECT_EQ(c->integer(cp("金額")), 1200);
  EXPECT_EQ(c->text(cp("金額")), "1200");
  EXPECT_TRUE(c->isNull(cp("日付")));
}

// Beyond the refusal, the file must stay byte for byte as written and be the only entry in the
// directory, so opening creates nothing beside it.
TEST_F(TableFileTest, AFileThatIsNotATableIsRefusedAndLeftAlone) {
  const std::string garbage = "this is not a table, only some text\r\n";
  std::ofstream(dir.file("Test.DB"), std::ios::binary) << garbage;
  try {
    open();
    FAIL() << "opened";
  } catch (const TableError& e) {
    EXPECT_NE(utf8(e.what()).find("Test.DB"), std::string::npos) << utf8(e.what());
    EXPECT_NE(utf8(e.what()).find("有効なテーブルではありません"), std::string::npos) << utf8(e.what());
  }
  std::ifstream in(dir.file("Test.DB"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// A one-field table is created under the same file name, and the four-field schema must then
// refuse it.
TEST_P(TableTest, ATableOfAnotherShapeIsRefused) {
  static const TableSchema other("Test.DB", {{cp("名前"), FieldType::Text, 20, true}});
  Cursor::open(place(), other).reset();
  EXPECT_THROW(open(), TableError);
}

// held() must be true before the refusal is checked, so the test does not race the other process
// as it opens.
TEST_F(TableFileTest, ATableInUseByAnotherProcessIsRefused) {
  open().reset();  // create it
  test::HeldElsewhere program([&] { return std::shared_ptr<void>(Cursor::open(dir.path(), schema())); });
  ASSERT_TRUE(program.held());
  try {
    open();
    ADD_FAILURE() << "opened a table another process holds";
  } catch (const TableError& e) {
    EXPECT_NE(utf8(e.what()).find("使用中"), std::string::npos) << utf8(e.what());
    EXPECT_NE(utf8(e.what()).find("Test.DB"), std::string::npos);
  }
  program.release();
  EXPECT_NO_THROW(open());  // the lock goes with the process, however it ends
}

/// A child process that holds the table as the desktop program does: open for writing, adding a
/// record named after each byte the test sends it, and answering once it is committed.
class WritingProgram {
 public:
  // Two pipes, one for each direction, then a fork. The child writes records 'a', 'b', … with the
  // character code as key, so 'a' gets 97 and key order matches name order. After each post it
  // sends one byte and blocks for the next order. The parent waits here for the first byte, so "a"
  // is committed before the constructor returns.
  explicit WritingProgram(const std::string& directory) {
    if (pipe(toChild_) != 0 || pipe(fromChild_) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      auto c = Cursor::open(directory, schema());
      for (char name = 'a';; ++name) {
        c->append();
        c->setInteger(0, name);
        c->setText(1, std::string(1, name));
        c->post();
        char done = 1;
        (void)!write(fromChild_[1], &done, 1);
        char next = 0;
        // A failed read means the parent is gone, and _exit ends the child without running
        // destructors or gtest teardown it inherited.
        if (read(toChild_[0], &next, 1) != 1) _exit(0);
      }
    }
    wait();
  }
  // The child never leaves its loop, so it is killed and then reaped so that no zombie outlives
  // the test.
  ~WritingProgram() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  /// Has the program add and commit one more record.
  void writeOneMore() {
    // Returns only after the child reports the new record as committed.
    char next = 1;
    ASSERT_EQ(write(toChild_[1], &next, 1), 1);
    wait();
  }

 private:
  void wait() {
    char done = 0;
    ASSERT_EQ(read(fromChild_[0], &done, 1), 1);
  }
  // The parent writes on toChild_[1] and the child reads toChild_[0]; fromChild_ carries answers
  // the other way.
  int toChild_[2];
  int fromChild_[2];
  pid_t pid_;
};

TEST_F(TableFileTest, AReaderReadsOneCommittedStateWhileTheWriterGoesOnAndASecondWriterIsRefused) {
  open().reset();  // create it
  WritingProgram program(dir.path());  // has written "a"
  try {
    open();
    ADD_FAILURE() << "a second writer opened the table";
  } catch (const TableError& e) {
    EXPECT_NE(utf8(e.what()).find("は他のプログラムが使用中です"), std::string::npos) << utf8(e.what());
  }
  // The reader opens while only "a" exists. It must keep seeing just "a" and a count of 1 after
  // "b" commits, while a fresh reader sees both.
  auto reader = Cursor::openForReading(dir.path(), schema());
  program.writeOneMore();  // "b", committed while the reader reads
  EXPECT_EQ(names(*reader), (std::vector<std::string>{"a"}));
  EXPECT_EQ(reader->recordCount(), 1);
  EXPECT_EQ(names(*Cursor::openForReading(dir.path(), schema())), (std::vector<std::string>{"a", "b"}));
  // Nothing is written through a reader; the writer goes on.
  reader->append();
  reader->setText(1, "x");
  EXPECT_THROW(reader->post(), TableError);
  // Dropping the failed reader must not stop the writer from committing "c".
  reader.reset();
  program.writeOneMore();
  EXPECT_EQ(names(*Cursor::openForReading(dir.path(), schema())), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(TableFileTest, ATableReplacedWholeWaitsForItsReadersAndTheyReadTheOldOrTheNewRecords) {
  {
    auto c = open();
    add(*c, 1, "old");
  }
  // A reader in another process that reads for a while; what it saw is its exit status.
  int ready[2];
  // The child signals once its reader is open, so the replacement starts while a reader holds the
  // table.
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  if (child == 0) {
    auto r = Cursor::openForReading(dir.path(), schema());
    char ok = 1;
    (void)!write(ready[1], &ok, 1);
    bool same = true;
    // Thirty reads about 10 ms apart keep the reader busy for roughly 0.3 s. Any read that differs
    // from {"old"} turns the exit status to 1.
    for (int i = 0; i < 30; ++i) {
      same = same && names(*r) == std::vector<std::string>{"old"};
      usleep(10 * 1000);
    }
    _exit(same ? 0 : 1);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  auto c = open();
  c->replaceAll([&] {
    for (int n = 1; n <= 3; ++n) {
      const std::string name = "new" + std::to_string(n);
      // appendTexts takes texts in field order, and "" leaves a field empty. The temporary vector
      // lives until the end of the statement, so the pointer stays valid for the call.
      c->appendTexts(std::vector<std::string_view>{std::to_string(n), name, "", ""}.data(), 4);
    }
  });
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The child's own assertions would not reach this process, so its verdict travels in the exit
  // status.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the reader saw the table change under it";
  EXPECT_EQ(names(*c), (std::vector<std::string>{"new1", "new2", "new3"}));
  c.reset();
  EXPECT_EQ(names(*Cursor::openForReading(dir.path(), schema())), (std::vector<std::string>{"new1", "new2", "new3"}));
  EXPECT_EQ(names(*open()), (std::vector<std::string>{"new1", "new2", "new3"}));
}

TEST_P(TableTest, FieldErrorsCarryTheEngineMessages) {
  auto c = open();
  try {
    c->text(cp("住所"));
    FAIL();
  } catch (const TableError& e) {
    EXPECT_EQ(utf8(e.what()), "項目 '住所' が見つかりません");
  }
  c->append();
  try {
    c->setText(cp("金額"), cp("千円"));
    FAIL();
  } catch (const TableError& e) {
    EXPECT_EQ(utf8(e.what()), "'千円' は項目 '金額' に適した整数値ではありません");
  }
  // 2147483648 is one past the int32 maximum. The next lines show INT32_MIN itself is accepted and
  // "" makes the field null.
  for (const char* bad : {"2147483648", "1.5", "12a", " "}) EXPECT_THROW(c->setText(3, bad), TableError) << bad;
  c->setText(3, "-2147483648");
  EXPECT_EQ(c->integer(3), INT32_MIN);
  c->setText(3, "");
  EXPECT_TRUE(c->isNull(3));
  c->setText(1, "12x");
  EXPECT_THROW(c->integer(1), TableError);  // a text field holding no integer
  c->cancel();
  // cancel returned the cursor to browsing, where writing a field is refused.
  EXPECT_THROW(c->setText(1, "x"), TableError);  // not editing
}

TEST_P(TableTest, NaturalOrderAndTheDescendingIndexKeepTiesInEntryOrder) {
  auto c = open();
  add(*c, 20030320, "b1");
  add(*c, 20021105, "a");
  add(*c, 20030320, "b2");
  add(*c, 20030228, "c");
  // A null key sorts before every number going up, and after every number going down.
  c->appendRecord({std::nullopt, std::string("none")});  // an empty key comes first, going up
  EXPECT_EQ(names(*c), (std::vector<std::string>{"none", "a", "c", "b1", "b2"}));
  c->setIndex(cp("降順"));
  // The descending index is the exact reverse of natural order, so the tied b1 and b2 come out as
  // b2 then b1.
  EXPECT_EQ(names(*c), (std::vector<std::string>{"b2", "b1", "c", "a", "none"}));
  c->setIndex("");
  EXPECT_EQ(names(*c), (std::vector<std::string>{"none", "a", "c", "b1", "b2"}));
  c->refresh();  // read afresh, not turned round
  EXPECT_EQ(names(*c), (std::vector<std::string>{"none", "a", "c", "b1", "b2"}));
  c->setIndex(cp("降順"));
  c->refresh();
  EXPECT_EQ(names(*c), (std::vector<std::string>{"b2", "b1", "c", "a", "none"}));
  // An index name the schema does not declare is refused.
  EXPECT_THROW(c->setIndex(cp("昇順")), TableError);
}

TEST_P(TableTest, MovingSetsTheEndFlagsAndRecordNumbers) {
  auto c = open();
  for (int i = 1; i <= 3; ++i) add(*c, i, std::to_string(i).c_str());
  c->first();
  EXPECT_TRUE(c->bof());
  EXPECT_FALSE(c->eof());
  EXPECT_EQ(c->recNo(), 1);
  // prior at the first record keeps bof and recNo 1. Likewise next at the last keeps eof and
  // record "3" current.
  c->prior();
  EXPECT_TRUE(c->bof());
  EXPECT_EQ(c->recNo(), 1);
  c->last();
  EXPECT_TRUE(c->eof());
  EXPECT_EQ(c->recNo(), 3);
  c->next();
  EXPECT_TRUE(c->eof());
  EXPECT_EQ(c->text(1), "3");
  c->setRecNo(2);
  EXPECT_EQ(c->text(1), "2");
  EXPECT_FALSE(c->eof() || c->bof());
  // setRecNo clamps to the view: 99 becomes 3 and -5 becomes 1.
  c->setRecNo(99);
  EXPECT_EQ(c->recNo(), 3);
  c->setRecNo(-5);
  EXPECT_EQ(c->recNo(), 1);
}

TEST_P(TableTest, FiltersCompareBytesAndCountThroughTheFilter) {
  auto c = open();
  add(*c, 1, "O'Brien", "平成１４年１１月０５日");
  add(*c, 2, "佐藤", "平成１５年０２月２０日");
  add(*c, 3, "佐藤", "平成１５年０２月２８日");
  add(*c, 4, "鈴木", "平成１５年０３月２０日");
  add(*c, 5, "", "令和０１年０５月０１日");
  add(*c, 6, "佐藤一郎", "昭和６４年０１月０７日");
  struct Case {
    const char* filter;
    std::vector<std::string> names;
  } cases[] = {
      {"(日付 = '平成１５年０２月*')", {"佐藤", "佐藤"}},
      {"(日付 >= '平成１５年０２月２１日') and  (日付 <= '平成１５年０３月２０日')", {"佐藤", "鈴木"}},
      {"(日付 >= '平成１５年０１月０１日')", {"佐藤", "佐藤", "鈴木", ""}},  // 令和 sorts after 平成
      {"(日付 <= '平成０１年０１月０１日')", {"佐藤一郎"}},                  // 昭和 sorts before 平成
      {"(名前 = 'O''Brien')", {"O'Brien"}},
      {"(名前 = '佐藤')", {"佐藤", "佐藤"}},
      {"(名前 = '佐藤*')", {"佐藤", "佐藤", "佐藤一郎"}},
      {"(名前 = '')", {""}},
      {"(名前 = '*')", {"O'Brien", "佐藤", "佐藤", "鈴木", "", "佐藤一郎"}},
      {"(名前 <= 'P')", {"O'Brien", ""}},  // an empty field is the empty text
      {"(番号 >= '3') AND (番号 <= '4')", {"佐藤", "鈴木"}},
      {"名前 = '鈴木'", {"鈴木"}},
      {"(名前 = '該当なし')", {}},
      {"", {"O'Brien", "佐藤", "佐藤", "鈴木", "", "佐藤一郎"}},
  };
  // Filtering is switched on first, so each setFilter below takes effect at once, and recordCount
  // counts only the records that pass.
  c->setFiltered(true);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.filter);
    c->setFilter(cp(k.filter));
    EXPECT_EQ(names(*c), k.names);
    EXPECT_EQ(c->recordCount(), static_cast<int>(k.names.size()));
  }
  c->setFiltered(false);
  EXPECT_EQ(c->recordCount(), 6);
}

// "a" is the filter in force before every bad one, and the final check shows it still applies.
TEST_P(TableTest, BadFiltersAreRefusedAndTheOldFilterStays) {
  auto c = open();
  add(*c, 1, "a");
  add(*c, 2, "b");
  c->setFiltered(true);
  c->setFilter(cp("(名前 = 'a')"));
  struct Case {
    const char* filter;
    const char* message;  // the message, or "" for any
  } cases[] = {
      {"(住所 = 'x')", "項目 '住所' が見つかりません"},
      {"(番号 = 'abc')", "'abc' は項目 '番号' に適した整数値ではありません"},
      {"(名前 = 'x'", ""},
      {"(名前 = x)", ""},
      {"(名前 'x')", ""},
      {"(名前 = 'x') or (名前 = 'y')", ""},
      {"(名前 = 'unterminated)", ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.filter);
    try {
      c->setFilter(cp(k.filter));
      ADD_FAILURE() << "accepted";
    } catch (const TableError& e) {
      // A case with "" accepts any message, since only the refusal matters there.
      if (*k.message) {
        EXPECT_EQ(utf8(e.what()), k.message);
      }
    }
  }
  EXPECT_EQ(names(*c), std::vector<std::string>{"a"});
}

TEST_P(TableTest, EditPostCancelAndDelete) {
  auto c = open();
  add(*c, 1, "a");
  add(*c, 2, "b");
  add(*c, 3, "c");
  c->setRecNo(2);
  c->edit();
  EXPECT_EQ(c->state(), Cursor::State::Edit);
  c->setText(1, "B");
  EXPECT_EQ(c->text(1), "B");
  c->cancel();
  EXPECT_EQ(c->text(1), "b");
  c->edit();
  c->setText(1, "B");
  c->post();
  EXPECT_EQ(c->state(), Cursor::State::Browse);
  EXPECT_EQ(names(*c), (std::vector<std::string>{"a", "B", "c"}));

  c->setRecNo(2);
  // Removing a middle record makes the next one current. Removing the last makes the new last
  // current, and removing on an empty table must not throw.
  c->remove();  // the next one becomes current
  EXPECT_EQ(c->text(1), "c");
  c->last();
  c->remove();  // deleting the last makes the new last current
  EXPECT_EQ(c->text(1), "a");
  c->remove();
  EXPECT_EQ(c->recordCount(), 0);
  EXPECT_TRUE(c->eof());
  c->remove();  // nothing to delete
}

TEST_P(TableTest, PostPlacesTheRecordByItsKeyAndStaysOnIt) {
  auto c = open();
  c->setIndex(cp("降順"));
  add(*c, 10, "ten");
  add(*c, 30, "thirty");
  add(*c, 20, "twenty");
  // In the descending view, 30, 20 and 10 put "twenty" second. Raising its key to 40 moves it to
  // the top, and the cursor moves with it.
  EXPECT_EQ(c->recNo(), 2);
  EXPECT_EQ(utf8(c->text(1)), "twenty");
  c->edit();
  c->setInteger(0, 40);
  c->post();
  EXPECT_EQ(c->recNo(), 1);
  EXPECT_EQ(names(*c), (std::vector<std::string>{"twenty", "thirty", "ten"}));
}

TEST_P(TableTest, MovingSavesAPendingEditAndDropsAnUntouchedNewRecord) {
  auto c = open();
  add(*c, 1, "a");
  add(*c, 2, "b");
  c->first();
  c->edit();
  c->setText(1, "A");
  // Moving posts a pending edit. An appended record with nothing set is dropped instead, so the
  // table still holds two records.
  c->next();  // saves
  EXPECT_EQ(c->state(), Cursor::State::Browse);
  c->append();
  c->first();  // nothing written: dropped
  EXPECT_EQ(names(*c), (std::vector<std::string>{"A", "b"}));
}

TEST_P(TableTest, EditingAnEmptyTableStartsANewRecord) {
  auto c = open();
  c->edit();
  EXPECT_EQ(c->state(), Cursor::State::Insert);
}

TEST_P(TableTest, HooksRunAroundPostAndAfterScrolling) {
  auto c = open();
  std::vector<std::string> calls;
  // A before-hook may still set fields; the 99 it writes is what the after-hook reads.
  c->beforePost = [&](Cursor& cur) {
    calls.push_back("before");
    cur.setInteger(3, 99);  // a hook may still write the record
  };
  c->afterPost = [&](Cursor& cur) { calls.push_back("after:" + cur.text(3)); };
  c->afterScroll = [&](Cursor&) { calls.push_back("scroll"); };
  add(*c, 1, "a");
  EXPECT_EQ(calls, (std::vector<std::string>{"before", "after:99"}));
  calls.clear();
  c->first();
  EXPECT_EQ(calls, (std::vector<std::string>{"scroll"}));

  // A hook that refuses leaves the record unsaved and still being edited.
  c->beforePost = [](Cursor&) { throw TableError("no"); };
  c->edit();
  c->setText(1, "x");
  EXPECT_THROW(c->post(), TableError);
  EXPECT_EQ(c->state(), Cursor::State::Edit);
  c->cancel();
  EXPECT_EQ(c->text(1), "a");
}

TEST_P(TableTest, AppendRecordTakesValuesInFieldOrder) {
  auto c = open();
  c->appendRecord({std::string("7"), cp("名"), std::nullopt, std::string("-5")});
  EXPECT_EQ(c->integer(0), 7);
  EXPECT_TRUE(c->isNull(2));
  EXPECT_EQ(c->integer(3), -5);
  // "x" is no integer for field 0. The failed append must leave no half-made record and return to
  // Browse.
  EXPECT_THROW(c->appendRecord({std::string("x")}), TableError);
  EXPECT_EQ(c->state(), Cursor::State::Browse);
  EXPECT_EQ(c->recordCount(), 1);
}

TEST_P(TableTest, LocateFindsTheFirstRecordStartingWithAText) {
  auto c = open();
  add(*c, 1, "山田");
  add(*c, 2, "佐藤花子");
  add(*c, 3, "佐藤一郎");
  // locate matches a prefix, so 佐藤 finds 佐藤花子, the first record in view with it. An integer field
  // is matched as its text.
  EXPECT_TRUE(c->locate(cp("名前"), cp("佐藤")));
  EXPECT_EQ(utf8(c->text(1)), "佐藤花子");
  EXPECT_TRUE(c->locate(cp("番号"), "3"));
  EXPECT_EQ(c->recNo(), 3);
  EXPECT_FALSE(c->locate(cp("名前"), cp("鈴木")));
  EXPECT_EQ(c->recNo(), 3);  // no move
  c->setFiltered(true);
  c->setFilter(cp("(番号 >= '3')"));
  // 佐藤花子 is outside the filter, so locate does not find it.
  EXPECT_FALSE(c->locate(cp("名前"), cp("佐藤花")));  // not in the view
}

TEST_P(TableTest, FindingATextMatchesAtCharacterBoundariesAndNumbersAsText) {
  auto c = open();
  add(*c, 1, "山田", "", "120");  // the second byte of 山 is 'R'
  add(*c, 2, "ＲとR", "", "5");
  add(*c, 3, "小山", "", "312");
  c->first();
  // findContaining(field, text, start record, forward) returns a record number or 0, and the start
  // record is itself searched. Record 1 does not match "R" because matches count only at character
  // boundaries, so the answer is record 2. Going back from 2, 山 is found in record 1.
  EXPECT_EQ(c->findContaining(1, "R", 1, true), 2);
  EXPECT_EQ(c->findContaining(1, cp("山"), 2, true), 3);
  EXPECT_EQ(c->findContaining(1, cp("山"), 3, false), 3);
  EXPECT_EQ(c->findContaining(1, cp("山"), 2, false), 1);
  // Amounts are matched as text: from record 2, "5" fails and "312" matches, giving 3. From record
  // 1, "120" matches at once.
  EXPECT_EQ(c->findContaining(3, "12", 2, true), 3);
  EXPECT_EQ(c->findContaining(3, "12", 1, true), 1);
  EXPECT_EQ(c->findContaining(1, cp("鈴木"), 1, true), 0);
  EXPECT_EQ(c->recNo(), 1);  // finding does not move
}

TEST_P(TableTest, FindingByATestReadsEveryFilledFieldAsText) {
  auto c = open();
  add(*c, 1, "山田", "", "120");
  add(*c, 2, "", "", "");  // empty fields are not offered
  add(*c, 3, "小山", "", "-312");
  c->first();
  std::vector<std::string> seen;
  auto collect = [&](std::string_view text) {
    seen.emplace_back(text);
    return false;
  };
  // collect always answers false, so every record is visited and the result is 0. Sorting makes
  // the check independent of visiting order.
  EXPECT_EQ(c->findMatching(1, collect, 1, true), 0);
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{cp("山田"), cp("小山")}));  // in byte order
  seen.clear();
  EXPECT_EQ(c->findMatching(3, collect, 1, true), 0);
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"-312", "120"}));
  auto endsWith2 = [](std::string_view t) { return !t.empty() && t.back() == '2'; };
  // Forward from 1: "120" fails, the empty record 2 is skipped, and "-312" ends in 2, giving 3.
  // Backward from 2 reaches only "120", giving 0.
  EXPECT_EQ(c->findMatching(3, endsWith2, 1, true), 3);
  EXPECT_EQ(c->findMatching(3, endsWith2, 2, false), 0);
  EXPECT_EQ(c->findMatching(1, [](std::string_view t) { return t == cp("山田"); }, 3, false), 1);
  EXPECT_EQ(c->recNo(), 1);  // finding does not move
}

TEST_P(TableTest, ColumnsForListViews) {
  auto c = open();
  EXPECT_FALSE(c->visible(0));
  EXPECT_EQ(c->displayWidth(2), 22);
  // fieldNo is one-based: 日付 is field index 2 and number 3.
  EXPECT_EQ(c->fieldNo(cp("日付")), 3);
  // Moving column 3 to position 0 shifts the others right. columnPosition(1) is then the place of
  // field 1 in that order, which is 2.
  c->moveColumn(3, 0);
  EXPECT_EQ(c->columnOrder(), (std::vector<int>{3, 0, 1, 2}));
  EXPECT_EQ(c->columnPosition(1), 2);
  // A target past the end puts the column last, which turns {3,0,1,2} back into {0,1,2,3}.
  c->moveColumn(3, 99);
  EXPECT_EQ(c->columnOrder(), (std::vector<int>{0, 1, 2, 3}));
}

TEST_P(TableTest, ARolledBackTransactionLeavesTheTableAsItWas) {
  auto c = open();
  add(*c, 1, "a");
  add(*c, 2, "b");
  {
    // Leaving this scope without commit rolls back both the deletions and the new record.
    Transaction t(*c);
    c->first();
    while (!c->isEmpty()) c->remove();
    add(*c, 3, "c");
    EXPECT_EQ(names(*c), std::vector<std::string>{"c"});
  }
  EXPECT_EQ(names(*c), (std::vector<std::string>{"a", "b"}));
  {
    Transaction t(*c);
    add(*c, 3, "c");
    t.commit();
  }
  // The cursor is reopened, so the committed "c" must come from storage.
  c.reset();
  c = open();
  EXPECT_EQ(names(*c), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_P(TableTest, ATableOpenedAsAnotherProgramsOnlyReads) {
  {
    auto c = open();
    add(*c, 1, "a");
    add(*c, 2, "b");
  }
  auto shared = Cursor::openShared(place(), schema());
  EXPECT_EQ(names(*shared), (std::vector<std::string>{"a", "b"}));
  const std::string_view texts[] = {"9", "x", "", ""};
  const std::pair<const char*, std::function<void()>> writes[] = {
      {"a changed record", [&] { shared->first(); shared->edit(); shared->setText(1, cp("書き換え")); shared->post(); }},
      {"a new record", [&] { add(*shared, 3, "c"); }},
      {"a deletion", [&] { shared->first(); shared->remove(); }},
      {"deleting all", [&] { shared->removeAll(); }},
      {"records added in bulk", [&] { Transaction t(*shared); shared->appendTexts(texts, 4); t.commit(); }},
      {"a replacement", [&] { shared->replaceAll([&] { shared->appendTexts(texts, 4); }); }},
  };
  for (const auto& [label, write] : writes) {
    SCOPED_TRACE(label);
    EXPECT_THROW(write(), TableError);
    // cancel drops the insert or edit a refused write left open, so the next write starts from
    // browsing.
    shared->cancel();
  }
  shared.reset();
  EXPECT_EQ(names(*open()), (std::vector<std::string>{"a", "b"}));
}

TEST_P(TableTest, ReplacingEveryRecordLandsWholeOrNotAtAll) {
  auto c = open();
  add(*c, 1, "old1");
  add(*c, 2, "old2");
  auto appendNamed = [&](const char* number, const char* name) {
    const std::string_view texts[] = {number, name, "", "5"};
    c->appendTexts(texts, 4);
  };
  c->replaceAll([&] {
    appendNamed("30", "new1");
    appendNamed("10", "new2");
    appendNamed("20", "new3");
  });
  // The new records are listed by key 10, 20, 30 rather than in the order they were added.
  EXPECT_EQ(names(*c), (std::vector<std::string>{"new2", "new3", "new1"}));
  EXPECT_EQ(c->integer(3), 5);
  // A throw inside replaceAll must undo the replacement and still reach the caller.
  EXPECT_THROW(c->replaceAll([&] {
    appendNamed("40", "lost");
    throw TableError("stopped");
  }),
               TableError);
  EXPECT_EQ(names(*c), (std::vector<std::string>{"new2", "new3", "new1"}));
  c.reset();
  EXPECT_EQ(names(*open()), (std::vector<std::string>{"new2", "new3", "new1"}));
}

TEST_P(TableTest, TheViewKeptUpToDateAfterPostsMatchesAFreshRead) {
  auto c = open();
  c->setIndex(cp("降順"));
  c->setFiltered(true);
  c->setFilter(cp("(名前 >= 'k')"));
  // A fixed seed makes the 300 steps repeat exactly. Keys are 0–19 and names a–z against the
  // filter 名前 >= 'k', so posts move records into and out of the view.
  std::mt19937 random(42);
  for (int i = 0; i < 300; ++i) {
    int action = static_cast<int>(random() % 4);
    std::string name(1, static_cast<char>('a' + random() % 26));
    bool descending = !c->indexName().empty();
    if (action == 3) {
      c->setIndex(descending ? "" : cp("降順"));
      descending = !descending;
    } else if (action == 0 || c->isEmpty()) {
      add(*c, static_cast<int>(random() % 20), name.c_str());
    } else {
      // Picks a record from 1 to recordCount; the isEmpty branch above keeps the count from being
      // 0.
      c->setRecNo(static_cast<int>(random() % static_cast<unsigned>(c->recordCount())) + 1);
      c->edit();
      if (action == 1) c->setInteger(0, static_cast<int>(random() % 20));
      else c->setText(1, name);
      c->post();
    }
    int here = c->recNo();
    std::vector<std::string> kept = names(*c);
    std::vector<int> keys;
    for (c->first(); !c->eof(); c->next()) keys.push_back(c->integer(0));
    // After a fresh read, the view kept up to date by the posts must list the same names, and its
    // keys must follow the current index direction.
    c->refresh();
    std::vector<std::string> fresh = names(*c);
    ASSERT_EQ(kept, fresh) << "after step " << i;
    if (descending) {
      ASSERT_TRUE(std::is_sorted(keys.rbegin(), keys.rend()));
    } else {
      ASSERT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    }
    // names() left the cursor at eof, so the old record is made current again before the next
    // step.
    c->setRecNo(here);
  }
}

TEST_P(TableTest, AKillDuringPostsNeverDamagesTheTable) {
  // Creates the table, and for the server home the database, so the forked child's place() reaches
  // the same one.
  open().reset();
  std::mt19937 random(11);
  for (int round = 0; round < 3; ++round) {
    int started[2];
    ASSERT_EQ(pipe(started), 0);
    pid_t child = fork();
    if (child == 0) {
      auto c = Cursor::open(place(), schema());
      for (int i = 0;; ++i) {
        c->append();
        c->setInteger(0, i);
        c->setText(1, std::string(200, 'x'));
        c->post();
        // The child signals after post number round, so at least round + 1 records are committed
        // before the kill.
        if (i == round) {
          char ok = 1;
          (void)!write(started[1], &ok, 1);
        }
      }
    }
    // Killed at a random moment once its posts are under way (a child that fails before that
    // closes the pipe, and the read returns).
    close(started[1]);
    char byte = 0;
    // The parent closed its own write end, so a child that dies before signalling makes this read
    // return 0 instead of hanging.
    ASSERT_EQ(read(started[0], &byte, 1), 1);
    close(started[0]);
    // A delay of up to 50 ms lets the kill land at a random point in a later post.
    usleep(static_cast<useconds_t>(random() % 50000));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    auto c = open();
    int count = c->recordCount();
    int seen = 0, written = 0;
    for (c->first(); !c->eof(); c->next()) {
      std::string name = c->text(1);
      // Every record left must be whole: either the child's 200 'x' or an "after" from an earlier
      // round.
      ASSERT_TRUE(name == std::string(200, 'x') || name == "after");
      written += name != "after";
      ++seen;
    }
    EXPECT_EQ(seen, count);
    EXPECT_GT(written, round);  // the child got posts through before it was killed
    // A post after the kill shows the table is still writable.
    add(*c, -1, "after");  // still writable
  }
}

}  // namespace
}  // namespace vendaro::table
