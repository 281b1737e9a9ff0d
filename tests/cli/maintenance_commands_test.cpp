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
#include "support/temp_dir.h"

namespace vendaro {
namespace {

test::CliRun cli(const std::string& dir, const std::string& args) { return test::runCli(dir, args); }

std::size_t lineCount(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string content(std::istreambuf_iterator<char>(in), {});
  return static_cast<std::size_t>(std::count(content.begin(), content.end(), '\n'));
}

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

TEST(MaintenanceCommands, TheNightlyBackupRunsWhileTheProgramHasTheBookOpen) {
  test::TempDir dir;
  for (const char* name : {"山田", "佐藤"}) ASSERT_EQ(cli(dir.path(), std::string("add 氏名=") + name).status, 0);
  // The book held as the desktop program holds it, in a process of its own.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t program = fork();
  if (program == 0) {
    auto estimates = book::openEstimateTable(dir.file("CARDATA"));
    char ok = 1;
    (void)!write(ready[1], &ok, 1);
    pause();
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);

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

  kill(program, SIGKILL);
  waitpid(program, nullptr, 0);
  EXPECT_EQ(book::openEstimateTable(dir.file("CARDATA"))->recordCount(), 2);
}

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

}  // namespace
}  // namespace vendaro
