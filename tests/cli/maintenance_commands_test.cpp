// vendaro-cli backup and restore, run as a user would in a program directory.
#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "book/estimate_table.h"
#include "platform/sjis.h"
#include "support/cli_run.h"
#include "support/held_elsewhere.h"
#include "support/temp_dir.h"

namespace vendaro {
namespace {

// Runs the CLI in dir with no extra environment.
test::CliRun cli(const std::string& dir, const std::string& args) { return test::runCli(dir, args); }

// Counts newline bytes, so a file that cannot be opened reads as empty and counts 0.
std::size_t lineCount(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string content(std::istreambuf_iterator<char>(in), {});
  return static_cast<std::size_t>(std::count(content.begin(), content.end(), '\n'));
}

// The sample CSV restores 30 estimates, and a full backup writes the header plus 30 lines. The
// file name's extension is replaced by .CSV, so all.txt is written as all.CSV. A period backup
// takes month tab labels. A month without a tab, a reversed span or only one end of the span is a
// usage error with status 2 and writes no file.
TEST(MaintenanceCommands, RestoreThenBackUpAllOrSomeMonths) {
  test::TempDir dir;
  test::CliRun restored = cli(dir.path(), "restore '" VENDARO_SAMPLES_DIR "/estimates.csv'");
  ASSERT_EQ(restored.status, 0) << restored.out;
  EXPECT_NE(restored.out.find("30 estimates restored"), std::string::npos);

  struct Case {
    const char* name;
    std::string args;
    int status;
    std::size_t lines;  // lines of the file written, header included
  } cases[] = {
      {"the whole table", "backup all.txt", 0, 31},
      {"a span of months", "backup part --from 令和０７年０１月 --to 令和０７年０３月", 0, 3},
      {"a month that has no tab", "backup none --from 令和０１年０１月 --to 令和０７年０３月", 2, 0},
      {"start after end", "backup none --from 令和０７年０３月 --to 令和０７年０１月", 2, 0},
      {"only one end of the span", "backup none --from 令和０７年０１月", 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::CliRun run = cli(dir.path(), c.args);
    EXPECT_EQ(run.status, c.status) << run.out;
  }
  EXPECT_EQ(lineCount(dir.file("all.CSV")), 31u);
  EXPECT_EQ(lineCount(dir.file("part.CSV")), 3u);
  EXPECT_FALSE(std::ifstream(dir.file("none.CSV")).good());
}

// The 令和０８年０１月 span selects estimates whose creation date falls in that month, with full-width or
// ASCII digits. The estimate with an empty date is left out even though its item number 20260115
// is in January, so the file holds the header plus two rows.
TEST(MaintenanceCommands, APeriodBackupFindsEstimatesByTheirDateWhateverTheWidthOfItsDigits) {
  test::TempDir dir;
  // Saved on 2026-01-15: an estimate without a creation date carries that day only as its item number.
  const std::string savedInJanuary = "VENDARO_TODAY=2026-01-15";
  for (const char* created : {"令和０８年０１月２０日", "令和08年01月10日", "令和０８年０２月０３日", "令和０７年１２月３１日", ""})
    ASSERT_EQ(test::runCli(dir.path(), std::string("add '作成日=") + created + "' 氏名=x", savedInJanuary).status, 0);
  test::CliRun run = cli(dir.path(), "backup january --from 令和０８年０１月 --to 令和０８年０１月");
  ASSERT_EQ(run.status, 0) << run.out;
  std::ifstream in(dir.file("january.CSV"), std::ios::binary);
  std::string content(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), 3) << sjis::toUtf8Display(content);
  EXPECT_NE(content.find(sjis::lit("令和08年01月10日")), std::string::npos);
  EXPECT_NE(content.find(sjis::lit("令和０８年０１月２０日")), std::string::npos);
}

// HeldElsewhere opens the table in another process. backup and dump still read it, while add,
// which writes, exits 1 with a message naming Estimate.DB as in use. After release a new open sees
// just the two estimates.
TEST(MaintenanceCommands, TheNightlyBackupRunsWhileTheProgramHasTheBookOpen) {
  test::TempDir dir;
  for (const char* name : {"山田", "佐藤"}) ASSERT_EQ(cli(dir.path(), std::string("add 氏名=") + name).status, 0);
  // The book held as the desktop program holds it, in a process of its own.
  test::HeldElsewhere program([&] { return std::shared_ptr<void>(book::openEstimateTable(dir.file("CARDATA"))); });
  ASSERT_TRUE(program.held());

  test::CliRun backup = cli(dir.path(), "backup nightly");
  EXPECT_EQ(backup.status, 0) << backup.out;
  EXPECT_EQ(lineCount(dir.file("nightly.CSV")), 3u);
  test::CliRun dump = cli(dir.path(), "dump");
  EXPECT_EQ(dump.status, 0) << dump.out;
  EXPECT_NE(dump.out.find("佐藤"), std::string::npos) << dump.out;
  // A writer is still refused.
  test::CliRun add = cli(dir.path(), "add 氏名=鈴木");
  EXPECT_EQ(add.status, 1) << add.out;
  EXPECT_NE(add.out.find("Estimate.DB"), std::string::npos) << add.out;
  EXPECT_NE(add.out.find("は他のプログラムが使用中です"), std::string::npos) << add.out;

  program.release();
  EXPECT_EQ(book::openEstimateTable(dir.file("CARDATA"))->recordCount(), 2);
}

// Without a header the columns cannot be named, so restore needs --pattern to give the field of
// each column. Without it the status is 2.
TEST(MaintenanceCommands, AFileWithoutHeaderNeedsThePattern) {
  test::TempDir dir;
  std::ofstream(dir.file("plain.CSV"), std::ios::binary) << sjis::lit("山田,東京都\r\n佐藤,大阪府\r\n");
  test::CliRun without = cli(dir.path(), "restore plain.CSV");
  EXPECT_EQ(without.status, 2) << without.out;
  test::CliRun with = cli(dir.path(), "restore plain.CSV --pattern 氏名,住所");
  EXPECT_EQ(with.status, 0) << with.out;
  auto estimates = book::openEstimateTable(dir.file("CARDATA"));
  EXPECT_EQ(estimates->recordCount(), 2);
}

TEST(MaintenanceCommands, AStoppedRestoreSaysWhereAndChangesNothing) {
  test::TempDir dir;
  std::ofstream(dir.file("bad.CSV"), std::ios::binary) << sjis::lit("氏名,見積金額\r\n山田,100\r\n佐藤,百\r\n");
  ASSERT_EQ(cli(dir.path(), "restore '" VENDARO_SAMPLES_DIR "/estimates.csv'").status, 0);
  test::CliRun run = cli(dir.path(), "restore bad.CSV");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("'百' は項目 '見積金額' に適した整数値ではありません"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("3 行目"), std::string::npos) << run.out;
  auto estimates = book::openEstimateTable(dir.file("CARDATA"));
  EXPECT_EQ(estimates->recordCount(), 30);
}


// Commas, quotes and a CR LF in values must come through backup and restore byte for byte. The
// shell's $(printf …) puts a real CR LF into 備考. Restore reports that it deleted the three
// existing estimates first, and the dump afterwards must equal the one before.
TEST(MaintenanceCommands, EveryValueSurvivesItsBackupAndRestore) {
  test::TempDir dir;
  // What a dealer's week put in the book: a mileage, a comment and an address with commas, a
  // remark with quotes and a memo line break. Each on its own day, so that the dump's order is
  // the same before and after.
  for (const char* args :
       {"add 作成日=令和０８年１２月０１日 氏名=山田 走行距離=42,300km 'コメント=値引き 50,000円' '住所=東京都港区芝1-2-3, ベンダロ101'",
        "add 作成日=令和０８年１２月０２日 氏名=佐藤 '備考=\"特価\" と書く\"'\"$(printf 'A\\r\\nB')\"", "add 作成日=令和０８年１２月０３日 氏名=鈴木 '備考=\"'"}) {
    const test::CliRun run = cli(dir.path(), args);
    ASSERT_EQ(run.status, 0) << args << ": " << run.out;
  }
  const test::CliRun before = test::runCli(dir.path(), "dump", "", "");
  ASSERT_NE(before.out.find("42,300km"), std::string::npos) << before.out;
  ASSERT_NE(before.out.find("A\r\nB"), std::string::npos) << before.out;

  const test::CliRun backup = cli(dir.path(), "backup week.CSV");
  ASSERT_EQ(backup.status, 0) << backup.out;
  EXPECT_EQ(backup.out, "3 estimates written to week.CSV\n");
  const test::CliRun restore = cli(dir.path(), "restore week.CSV");
  ASSERT_EQ(restore.status, 0) << restore.out;
  EXPECT_EQ(restore.out, "3 estimates restored, 3 deleted before\n");
  EXPECT_EQ(test::runCli(dir.path(), "dump", "", "").out, before.out);
}

TEST(MaintenanceCommands, AFileCutInTheMiddleOfALineIsRefusedAndTheBookStays) {
  test::TempDir dir;
  ASSERT_EQ(cli(dir.path(), "restore '" VENDARO_SAMPLES_DIR "/estimates.csv'").status, 0);
  const std::string before = test::runCli(dir.path(), "dump", "", "").out;
  std::ifstream in(VENDARO_SAMPLES_DIR "/estimates.csv", std::ios::binary);
  std::string content(std::istreambuf_iterator<char>(in), {});
  content.resize(content.size() - 40);  // a copy that stopped within the last estimate
  std::ofstream(dir.file("cut.CSV"), std::ios::binary) << content;

  const test::CliRun run = cli(dir.path(), "restore cut.CSV");
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(run.out.find("cut.CSV の最後の行が途中で切れています"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("31 行目"), std::string::npos) << run.out;
  EXPECT_EQ(test::runCli(dir.path(), "dump", "", "").out, before);
}

// Each command's standard output goes to /dev/full, where every write fails. The command must exit
// 1 and report the failure on standard error, which the redirection sends to the captured output.
TEST(MaintenanceCommands, OutputThatCannotBeWrittenIsAFailure) {
  test::TempDir dir;
  ASSERT_EQ(cli(dir.path(), "restore '" VENDARO_SAMPLES_DIR "/estimates.csv'").status, 0);
  const char* commands[] = {
      "dump",
      "backup b.CSV",
      "postal address 105",
      "postal lookup 東京都港区芝２丁目",
      "date format 2019-04-30",
      "kana ﾗｰﾒﾝ",
      "eval 氏名",
#ifdef VENDARO_CLI_PRINTS
      "print list --text",
#endif
  };
  for (const char* args : commands) {
    SCOPED_TRACE(args);
    // Standard error to the test, standard output to a full disk.
    const test::CliRun run = test::runCli(dir.path(), args, "", " 2>&1 >/dev/full");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("標準出力に書き込めません"), std::string::npos) << run.out;
  }
}

}  // namespace
}  // namespace vendaro
