/*
 * Tests runRestore, which reads a CSV backup into the estimate table. The RestoreTest fixture
 * opens an empty table in a scratch directory with today fixed. It writes a file, and its
 * restore() calls runRestore with a fresh report, so each call's counts stand alone. contentOf and
 * names read every record with the view cleared and sorted, so tables compare regardless of index,
 * filter or the order rows were stored. Cases run in sequence on one table, so later cases see
 * what earlier restores left.
 */
#include "maintenance/restore.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include "book/eradate.h"
#include "book/estimate_fields.h"
#include "book/estimate_table.h"
#include "book/field_lists.h"
#include "maintenance/backup.h"
#include "platform/settings_file.h"
#include "platform/sjis.h"
#include "support/estimate_samples.h"
#include "support/temp_dir.h"

namespace vendaro::maintenance {
namespace {

// The table and the files hold CP932 bytes, so every Japanese literal in these tests goes through
// here before it is written or compared.
std::string cp(const char* utf8) { return sjis::fromUtf8(utf8).value(); }

// Carries no line end, unlike the file's later lines; callers append "\r\n" themselves.
std::string backupHeader() {
  std::string header;
  for (const auto& name : book::chooserFieldNames()) header += (header.empty() ? "" : ",") + name;
  return header;
}

/// Every stored value of every estimate, as text, in a fixed order (the natural order).
std::vector<std::vector<std::string>> contentOf(table::Cursor& c) {
  std::vector<std::vector<std::string>> rows;
  // The filter and index are cleared so every record is read, and they stay cleared afterwards; a
  // caller that needs its view back must set it again.
  c.setFiltered(false);
  c.setIndex("");
  for (c.first(); !c.eof(); c.next()) {
    std::vector<std::string> row;
    for (int i = 0; i < c.schema().fieldCount(); ++i) row.push_back(c.text(i));
    rows.push_back(std::move(row));
  }
  // Sorting rows makes the result independent of the natural order, so a restored table equals the
  // original even if it stored rows in another order.
  std::sort(rows.begin(), rows.end());
  return rows;
}

std::vector<std::string> names(table::Cursor& c) {
  std::vector<std::string> out;
  for (const auto& row : contentOf(c)) out.push_back(row[book::kNameField]);
  // Rows were sorted whole; this re-sorts by name alone, so expected lists are given in byte
  // order.
  std::sort(out.begin(), out.end());
  return out;
}

class RestoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Fixes the date the code treats as today, so anything derived from it is the same on every
    // run; TearDown clears it so other suites see the real clock.
    setToday(Date{2003, 7, 4});
    estimates = book::openEstimateTable(dir.file("CARDATA"));
  }
  void TearDown() override { setToday(std::nullopt); }

  void add(const char* created, const char* name) {
    estimates->append();
    estimates->setText(cp("作成日"), cp(created));
    estimates->setText(cp("氏名"), cp(name));
    estimates->post();
  }
  std::string write(const std::string& name, const std::string& content) {
    std::ofstream(dir.file(name), std::ios::binary) << content;
    return dir.file(name);
  }
  // The lambda is the callback asked for a column pattern when the file has no header; runRestore
  // calls it during this call, so capturing pattern by reference is enough.
  RestoreOutcome restore(const std::string& path, std::optional<std::vector<std::string>> pattern = std::nullopt) {
    report = RestoreReport{};
    return runRestore(*estimates, path, [&] { return pattern; }, report);
  }

  test::TempDir dir;
  std::unique_ptr<table::Cursor> estimates;
  RestoreReport report;
};

/// Fills every field of the current record: era dates in the date fields, Japanese text in the
/// text fields, signed numbers in the number fields.
void fillEveryField(table::Cursor& c, int n) {
  // Starts at field 1, leaving field 0 as the table sets it. For n = 3, i = 2 an era-date field
  // gets 1993-04-24 (1 + (21 + 2) % 28 = 24), an integer field gets 3002, and for i = 3 it gets
  // -3003. Text ends in a single and a double quote so the backup's quoting is exercised.
  for (int i = 1; i < c.schema().fieldCount(); ++i) {
    const auto kind = book::estimateFields()[static_cast<std::size_t>(i)].kind;
    if (kind == book::FieldKind::EraDate)
      c.setText(i, era::format(Date{1990 + n % 35, 1 + n % 12, 1 + (n * 7 + i) % 28}));
    else if (c.schema().field(i).type == table::FieldType::Integer)
      c.setInteger(i, (n * 1000 + i) * (i % 3 == 0 ? -1 : 1));
    else
      c.setText(i, cp("値・ｶﾅ・漢字") + std::to_string(n) + "-" + std::to_string(i) + "'\"");
  }
}

TEST_F(RestoreTest, ABackupRestoresToTheSameFieldValues) {
  for (int n = 0; n < 25; ++n) {
    estimates->append();
    fillEveryField(*estimates, n);
    estimates->post();
  }
  auto before = contentOf(*estimates);
  // The backup is written through a descending view, so the restore must not depend on the order
  // or view it was taken from.
  estimates->setIndex(book::descendingIndexName());
  BackupReport backup = writeBackup(*estimates, dir.file("all.CSV"), false);

  test::TempDir other;
  auto restored = book::openEstimateTable(other.file("CARDATA"));
  RestoreReport r;
  // The file has a header, so no pattern callback is needed.
  ASSERT_EQ(runRestore(*restored, backup.path, nullptr, r), RestoreOutcome::Done);
  EXPECT_EQ(r.stored, 25);
  EXPECT_EQ(contentOf(*restored), before);

  // The same into the table that holds them: the old ones are replaced, not added to.
  ASSERT_EQ(restore(backup.path), RestoreOutcome::Done);
  // Restoring a non-split file replaces the table: all 25 are deleted before the 25 from the file
  // are stored.
  EXPECT_EQ(report.deleted, 25);
  EXPECT_EQ(contentOf(*estimates), before);
}

TEST_F(RestoreTest, HardEstimatesComeBackWhole) {
  // Japanese text, half-width kana, bytes that are not valid CP932, blanks, commas, quotes, line
  // breaks, extreme and negative amounts, and empty fields.
  test::appendHardEstimates(*estimates, 20);
  const auto expected = contentOf(*estimates);
  estimates->setIndex(book::descendingIndexName());
  writeBackup(*estimates, dir.file("hard.CSV"), false);
  test::TempDir other;
  auto restored = book::openEstimateTable(other.file("CARDATA"));
  RestoreReport r;
  ASSERT_EQ(runRestore(*restored, dir.file("hard.CSV"), nullptr, r), RestoreOutcome::Done);
  EXPECT_EQ(r.stored, 20);
  // No line was refused, so every hard value survived quoting both ways.
  EXPECT_TRUE(r.droppedLines.empty());
  EXPECT_EQ(contentOf(*restored), expected);
}

TEST_F(RestoreTest, AValueBeginningWithADoubleQuoteIsReadUpToItsClosingQuote) {
  const std::string h = cp("氏名,住所,備考") + "\r\n";
  struct Case {
    const char* name;
    std::string line;
    std::vector<std::string> values;  // 氏名, 住所, 備考
  } cases[] = {
      {"a comma inside quotes", cp("\"山田,一郎\",東京,x") + "\r\n", {cp("山田,一郎"), cp("東京"), "x"}},
      {"doubled quotes are one quote", "\"a\"\"b\"\"\",\"\"\"\",\"\"\r\n", {"a\"b\"", "\"", ""}},
      {"a line break inside quotes", cp("山田,\"東京都\r\n港区\",\"1\n2\"") + "\r\n", {cp("山田"), cp("東京都\r\n港区"), "1\n2"}},
      {"a quote inside an unquoted value is a byte", "a\"b,c\"\",d\r\n", {"a\"b", "c\"\"", "d"}},
      {"after the closing quote the bytes up to the comma are kept", "\"a\"b,c,d\r\n", {"ab", "c", "d"}},
      {"CP932 text around quotes", cp("\"ソ,\"\"表\",能,\"\"") + "\r\n", {cp("ソ,\"表"), cp("能"), ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case adds a second line with an empty address and note, so two estimates are stored
    // and locate picks out the first by its name.
    ASSERT_EQ(restore(write("q.CSV", h + c.line + cp("次,,") + "\r\n")), RestoreOutcome::Done);
    ASSERT_EQ(report.stored, 2);
    ASSERT_TRUE(estimates->locate(cp("氏名"), c.values[0]));
    EXPECT_EQ(estimates->text(cp("住所")), c.values[1]);
    EXPECT_EQ(estimates->text(cp("備考")), c.values[2]);
  }
  // The header's names may be quoted too, and a line of another count is named by the line it
  // starts on.
  try {
    restore(write("q.CSV", "\"" + cp("氏名") + "\"," + cp("住所") + "\r\n\"a\r\nb\",c\r\nd\r\n"));
    ADD_FAILURE() << "the restore did not stop";
  } catch (const RestoreError& e) {
    EXPECT_EQ(e.engineMessage(), valueCountMessage(1, 2));
    EXPECT_EQ(e.line(), 4);
  }
}

TEST_F(RestoreTest, AFileCutInTheMiddleOfALineIsRefusedWhole) {
  add("平成１４年１１月０５日", "山田　一郎");
  const auto before = contentOf(*estimates);
  const std::string h = cp("作成日,氏名,備考") + "\r\n";
  struct Case {
    const char* name;
    std::string content;
    int line;
  } cases[] = {
      {"the last line without its line end", h + cp(",佐藤,\r\n,鈴木,"), 3},
      {"the last line ends after its CR", h + cp(",佐藤,\r\n,鈴木,\r"), 3},
      {"a quoted value left open", h + cp(",佐藤,\"下取り\r\n"), 2},
      {"a split file is not added to either", h + cp(",佐藤,\r\n,鈴"), 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The split case needs a file name marking it as split, so it is appended rather than
    // replacing the table; either way nothing may be stored.
    const std::string file = std::string(c.name).find("split") != std::string::npos ? "cut分割.CSV" : "cut.CSV";
    try {
      restore(write(file, c.content));
      ADD_FAILURE() << "the restore did not stop";
    } catch (const RestoreError& e) {
      // The message is CP932, so it is shown through toUtf8Display when the check fails.
      EXPECT_NE(e.engineMessage().find(cp("の最後の行が途中で切れています")), std::string::npos)
          << sjis::toUtf8Display(e.what());
      // The path appears in the message as CP932 too, hence the lossy conversion before searching
      // for it.
      EXPECT_NE(e.engineMessage().find(sjis::fromUtf8Lossy(dir.file(file))), std::string::npos) << sjis::toUtf8Display(e.what());
      EXPECT_EQ(e.line(), c.line);
    }
    // A cut file is refused before anything is written, so the one estimate added above is still
    // the whole table.
    EXPECT_EQ(contentOf(*estimates), before);
  }
}

TEST_F(RestoreTest, LinesEndWithCrLfLfOrCr) {
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::string> names;
  } cases[] = {
      {"CR LF", cp("氏名,備考\r\n山田,a\r\n佐藤,b\r\n"), {cp("佐藤"), cp("山田")}},
      {"LF", cp("氏名,備考\n山田,a\n佐藤,b\n"), {cp("佐藤"), cp("山田")}},
      {"CR", cp("氏名,備考\r山田,a\r佐藤,b\r"), {cp("佐藤"), cp("山田")}},
      {"CR, with a quoted line break", cp("氏名,備考\r山田,\"a\r\nb\"\r佐藤,b\r"), {cp("佐藤"), cp("山田")}},
  };
  // The same two names come back whatever the line end. In a file whose lines end in CR LF a final
  // lone CR counts as cut (see the cut-file test), whereas in a CR file it ends the line.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(restore(write("eol.CSV", c.content)), RestoreOutcome::Done);
    EXPECT_EQ(report.stored, 2);
    EXPECT_EQ(names(*estimates), c.names);
  }
  // The last case leaves its quoted CR LF in the note intact, though the file's lines end in bare
  // CR.
  ASSERT_TRUE(estimates->locate(cp("氏名"), cp("山田")));
  EXPECT_EQ(estimates->text(cp("備考")), "a\r\nb");
}

TEST_F(RestoreTest, AFileThatIsNoRegularFileOrTooLargeIsRefusedBeforeItIsRead) {
  add("平成１４年１１月０５日", "山田　一郎");
  // A symlink to /dev/zero would never end if read; the check must refuse it by kind before
  // opening it for data.
  ASSERT_EQ(::symlink("/dev/zero", dir.file("zero.CSV").c_str()), 0);
  ASSERT_EQ(::mkdir(dir.file("folder.CSV").c_str(), 0700), 0);
  write("huge.CSV", cp("氏名") + "\r\n");
  // truncate makes the file one byte over the limit without writing that much data, so the size
  // check is reached cheaply.
  ASSERT_EQ(::truncate(dir.file("huge.CSV").c_str(), static_cast<off_t>(kRestoreFileLimit) + 1), 0);
  struct Case {
    const char* file;
    const char* words;
  } cases[] = {
      {"zero.CSV", "は通常のファイルではありません"},
      {"folder.CSV", "は通常のファイルではありません"},
      {"huge.CSV", "は大きすぎます"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    try {
      restore(dir.file(c.file));
      ADD_FAILURE() << "the file was read";
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find(cp(c.words)), std::string::npos) << sjis::toUtf8Display(e.what());
    }
    // Each refusal leaves the single estimate added above.
    EXPECT_EQ(names(*estimates), std::vector<std::string>{cp("山田　一郎")});
  }
  // A line longer than any estimate needs is refused by its line, not held in memory.
  write("long.CSV", cp("氏名") + "\r\n" + std::string(kRestoreLineLimit + 1, 'x') + "\r\n");
  try {
    restore(dir.file("long.CSV"));
    ADD_FAILURE() << "the line was read";
  } catch (const RestoreError& e) {
    EXPECT_EQ(e.line(), 2);
    EXPECT_NE(e.engineMessage().find(cp("長すぎます")), std::string::npos) << sjis::toUtf8Display(e.what());
  }
  EXPECT_EQ(names(*estimates), std::vector<std::string>{cp("山田　一郎")});
}

TEST_F(RestoreTest, TheHeaderMapsColumnsByName) {
  // Columns appear in another order than the table's; each value lands by its header name.
  write("turned.CSV", cp("氏名,備考,作成日\r\n山田　一郎,下取りあり,平成１４年１１月０５日\r\n"));
  ASSERT_EQ(restore(dir.file("turned.CSV")), RestoreOutcome::Done);
  ASSERT_EQ(estimates->recordCount(), 1);
  EXPECT_EQ(estimates->text(cp("氏名")), cp("山田　一郎"));
  EXPECT_EQ(estimates->text(cp("備考")), cp("下取りあり"));
  // Heisei 14 is 2002, so a created date of 平成１４年１１月０５日 yields 20021105.
  EXPECT_EQ(estimates->integer(cp("項番")), 20021105);  // derived again before the estimate is stored
}

TEST_F(RestoreTest, LinesBecomeEstimatesByTheirLineFeeds) {
  const std::string h = cp("作成日,氏名,備考") + "\r\n";
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::string> names;  // 氏名 of the estimates stored, in byte order
    int stored;
  } cases[] = {
      {"a CR anywhere is dropped", h + cp(",山\r田,\r\n"), {cp("山田")}, 1},
      {"a line feed alone ends a line", h + cp(",山田,\n,佐藤,\n"), {cp("佐藤"), cp("山田")}, 2},
      {"the backup of an empty view", backupHeader() + "\r\n" + std::string(121, ',') + "\r\n", {""}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(restore(write("lines.CSV", c.content)), RestoreOutcome::Done);
    EXPECT_EQ(report.stored, c.stored);
    EXPECT_EQ(names(*estimates), c.names);
  }
  // A file of one column has lines of one value, blank ones included.
  ASSERT_EQ(restore(write("lines.CSV", cp("氏名") + "\r\n" + cp("山田") + "\r\n\r\n")), RestoreOutcome::Done);
  EXPECT_EQ(names(*estimates), (std::vector<std::string>{"", cp("山田")}));
}

TEST_F(RestoreTest, AStoppedRestoreLeavesTheTableAsItWasAndNamesTheLine) {
  add("平成１４年１１月０５日", "山田　一郎");
  add("平成１４年１２月０１日", "佐藤　花子");
  estimates->setIndex(book::descendingIndexName());
  estimates->setFilter(cp("(氏名 = '佐藤　花子')"));
  estimates->setFiltered(true);
  // contentOf clears the filter and index, so they are set again on the next lines before the
  // restores.
  auto before = contentOf(*estimates);
  estimates->setIndex(book::descendingIndexName());
  estimates->setFiltered(true);

  const std::string h = cp("作成日,氏名,見積金額") + "\r\n";
  struct Case {
    const char* name;
    const char* file;
    std::string content;
    std::string message;
    int line;
  } cases[] = {
      {"a value with a comma makes a line of more values", "a.CSV",
       h + cp("平成１５年０１月０１日,鈴木,100\r\n平成１５年０１月０２日,田中,200,300\r\n"), valueCountMessage(4, 3), 3},
      {"a value with a line break makes two lines of fewer values", "e.CSV",
       h + cp("平成１５年０１月０１日,鈴木,100\r\n平成１５年０１月０２日,上\r\n下,200\r\n"), valueCountMessage(2, 3), 3},
      {"a blank line", "f.CSV", h + cp("平成１５年０１月０１日,鈴木,100\r\n\r\n"), valueCountMessage(1, 3), 3},

      {"letters in a number field", "b.CSV", h + cp("平成１５年０１月０１日,鈴木,百円\r\n"),
       cp("'百円' は項目 '見積金額' に適した整数値ではありません"), 2},
      {"a header naming a field the table lacks", "c.CSV", cp("作成日,車名\r\n平成１５年０１月０１日,カローラ\r\n"),
       cp("項目 '車名' が見つかりません"), 2},
      {"appending to the table stops the same way", "d分割.CSV", h + cp("平成１５年０１月０１日,鈴木,x\r\n"),
       cp("'x' は項目 '見積金額' に適した整数値ではありません"), 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      restore(write(c.file, c.content));
      ADD_FAILURE() << "the restore did not stop";
    } catch (const RestoreError& e) {
      EXPECT_EQ(e.engineMessage(), c.message);
      EXPECT_EQ(e.line(), c.line);
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos);
      EXPECT_NE(std::string(e.what()).find(std::to_string(c.line) + cp(" 行目")), std::string::npos);
    }
    // The view is as it was, and so is the table.
    EXPECT_EQ(estimates->state(), table::Cursor::State::Browse);
    EXPECT_TRUE(estimates->filtered());
    EXPECT_EQ(estimates->indexName(), book::descendingIndexName());
    EXPECT_EQ(estimates->recordCount(), 1);
    EXPECT_EQ(contentOf(*estimates), before);
    // contentOf above cleared the view again, so it is restored before the next case.
    estimates->setIndex(book::descendingIndexName());
    estimates->setFiltered(true);
  }
}

TEST_F(RestoreTest, TheFileNameDecidesWhatIsRead) {
  add("平成１４年１１月０５日", "山田　一郎");
  const std::string line = cp("作成日,氏名\r\n平成１５年０１月０１日,鈴木\r\n");
  write("data.CSV", line);
  write("顧客住所録.CSV", line);
  write("見積分割平成14年12月05日.CSV", line);
  struct Case {
    const char* name;
    std::string chosen;
    RestoreOutcome outcome;
    int estimatesAfter;
  } cases[] = {
      {"an address book is refused", dir.file("顧客住所録.CSV"), RestoreOutcome::AddressBook, 1},
      {"another extension reads the .CSV file", dir.file("data.TXT"), RestoreOutcome::Done, 1},
      {"no .CSV file: nothing happens", dir.file("none.TXT"), RestoreOutcome::Missing, 1},
      {"a split file is added to the table", dir.file("見積分割平成14年12月05日.CSV"), RestoreOutcome::Done, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share the table: data.TXT reads data.CSV and replaces 山田 with 鈴木 (still one), and
    // then the split file appends its line, giving two.
    EXPECT_EQ(restore(c.chosen), c.outcome);
    EXPECT_EQ(estimates->recordCount(), c.estimatesAfter);
  }
  write("empty.CSV", "");
  write("oneline.CSV", cp("作成日,氏名"));
  // An empty file or one with only a header has no data line, so nothing is replaced and the two
  // estimates stay.
  EXPECT_EQ(restore(dir.file("empty.CSV")), RestoreOutcome::NoLine);
  EXPECT_EQ(restore(dir.file("oneline.CSV")), RestoreOutcome::NoLine);
  EXPECT_EQ(estimates->recordCount(), 2);
}

TEST_F(RestoreTest, AFileWithoutHeaderIsMappedByThePattern) {
  add("平成１４年１１月０５日", "山田　一郎");
  const std::string pattern3 = cp("佐藤,東京都,03-1111\r\n鈴木,大阪府,06-2222\r\n");
  write("plain.CSV", pattern3);
  std::vector<std::string> pattern = {cp("氏名"), cp("住所"), cp("電話番号")};

  // A headerless file with no pattern is refused before anything is changed.
  EXPECT_EQ(restore(dir.file("plain.CSV")), RestoreOutcome::NoPattern);
  EXPECT_EQ(names(*estimates), std::vector<std::string>{cp("山田　一郎")});

  // With the pattern the file replaces the table, so only its two estimates remain.
  ASSERT_EQ(restore(dir.file("plain.CSV"), pattern), RestoreOutcome::Done);
  EXPECT_EQ(report.stored, 2);
  EXPECT_TRUE(estimates->locate(cp("氏名"), cp("鈴木")));
  EXPECT_EQ(estimates->text(cp("住所")), cp("大阪府"));
  EXPECT_EQ(estimates->text(cp("電話番号")), "06-2222");

  // A fourth value goes to the field named by the first line's fourth value, which names none.
  write("four.CSV", cp("佐藤,東京都,03-1111,男\r\n鈴木,大阪府,06-2222,女\r\n"));
  try {
    restore(dir.file("four.CSV"), pattern);
    ADD_FAILURE() << "the restore did not stop";
  } catch (const RestoreError& e) {
    EXPECT_EQ(e.engineMessage(), cp("項目 '男' が見つかりません"));
    EXPECT_EQ(e.line(), 1);
  }
  // Nothing from four.CSV is stored, and the two from plain.CSV are still there.
  EXPECT_EQ(report.stored, 0);
  EXPECT_EQ(estimates->recordCount(), 2);
}

TEST_F(RestoreTest, RefusedEstimatesAreDroppedAndNotedWhileTheRestGoesOn) {
  int afterPosts = 0;
  estimates->afterPost = [&](table::Cursor&) { ++afterPosts; };
  // Names equal to 拒否 throw from beforePost; other lines still get their item number derived as a
  // normal post would.
  estimates->beforePost = [](table::Cursor& c) {
    if (c.text(book::kNameField) == sjis::lit("拒否")) throw table::TableError("refused");
    book::deriveItemNumber(c);
  };
  write("r.CSV", cp("氏名\r\n山田\r\n拒否\r\n佐藤\r\n拒否\r\n"));
  ASSERT_EQ(restore(dir.file("r.CSV")), RestoreOutcome::Done);
  EXPECT_EQ(report.stored, 2);
  EXPECT_EQ(report.droppedLines, (std::vector<int>{3, 5}));
  EXPECT_EQ(names(*estimates), (std::vector<std::string>{cp("佐藤"), cp("山田")}));
  EXPECT_NE(droppedNotice(report).find(cp("3行目、5行目")), std::string::npos);
  // Nothing that hangs on every save ran once per line.
  EXPECT_EQ(afterPosts, 0);
  // The hook is installed again once the restore is over, though it never ran while lines were
  // stored.
  ASSERT_TRUE(estimates->afterPost);
}

TEST_F(RestoreTest, TheSampleEstimatesRestore) {
  // VENDARO_SAMPLES_DIR comes from the build; the sample file must restore all 30 estimates
  // without a dropped line.
  ASSERT_EQ(restore(VENDARO_SAMPLES_DIR "/estimates.csv"), RestoreOutcome::Done);
  EXPECT_EQ(report.stored, 30);
  EXPECT_TRUE(report.droppedLines.empty());
  EXPECT_EQ(estimates->recordCount(), 30);
}

}  // namespace
}  // namespace vendaro::maintenance
