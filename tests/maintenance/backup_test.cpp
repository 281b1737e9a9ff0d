/*
 * Tests the CSV backup of estimates and the helpers around it. writeBackup writes a header of
 * field names 1 to 122 and one CR LF line per estimate in index order, quoting values where
 * needed, and reports how many value lines it wrote. runRestore reads such a file back. Further
 * tests cover the backup file's mode, the proposed name and .CSV path, where a split backup
 * starts, FilterKeeper, and the period filters built from month tabs. The fixture fixes today's
 * date for each test and clears it afterwards.
 */
#include "maintenance/backup.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "book/estimate_fields.h"
#include "book/estimate_table.h"
#include "book/month_tabs.h"
#include "maintenance/file_names.h"
#include "maintenance/period.h"
#include "maintenance/restore.h"
#include "platform/settings_file.h"
#include "platform/sjis.h"
#include "support/temp_dir.h"

namespace vendaro::maintenance {
namespace {

// value() throws if a literal has no conversion, so a bad literal stops the test rather than
// comparing against nothing.
std::string cp(const char* utf8) { return sjis::fromUtf8(utf8).value(); }

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Splits on CR LF only, and a trailing fragment without CR LF fails the check.
std::vector<std::string> linesOf(const std::string& content) {
  std::vector<std::string> lines;
  std::size_t start = 0, end;
  while ((end = content.find("\r\n", start)) != std::string::npos) {
    lines.push_back(content.substr(start, end - start));
    start = end + 2;
  }
  EXPECT_EQ(start, content.size()) << "the file does not end with CR LF";
  return lines;
}

class BackupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Today is fixed so that dates derived from it stay the same between runs. TearDown must clear
    // it, or later tests would see this date too.
    setToday(Date{2003, 7, 4});
    estimates = book::openEstimateTable(dir.file("CARDATA"));
  }
  void TearDown() override { setToday(std::nullopt); }

  // Every estimate gets the amount -1200, so a line can be checked for a plain signed number.
  void add(const char* created, const char* name, const char* remark = "") {
    estimates->append();
    estimates->setText(cp("作成日"), cp(created));
    estimates->setText(cp("氏名"), cp(name));
    estimates->setText(cp("備考"), cp(remark));
    estimates->setInteger(cp("見積金額"), -1200);
    estimates->post();
  }

  test::TempDir dir;
  std::unique_ptr<table::Cursor> estimates;
};

// The descending index puts the newest creation date first. Each line has 121 commas because
// fields 1 to 122 are written and field 0 is not.
TEST_F(BackupTest, WritesTheHeaderAndOneLineOfValuesPerEstimateInTheCurrentOrder) {
  add("平成１４年１１月０５日", "山田　一郎");
  add("平成１５年０２月２８日", "佐藤　花子");
  add("平成１４年１２月１０日", "鈴木　健太");
  estimates->setIndex(book::descendingIndexName());
  BackupReport report = writeBackup(*estimates, dir.file("all.CSV"), false);
  EXPECT_EQ(report.estimates, 3);

  auto lines = linesOf(slurp(dir.file("all.CSV")));
  ASSERT_EQ(lines.size(), 4u);
  std::string header;
  for (int i = 1; i < 123; ++i) header += (i > 1 ? "," : "") + book::estimateFieldName(i);
  EXPECT_EQ(lines[0], header);
  const char* newestFirst[] = {"佐藤　花子", "鈴木　健太", "山田　一郎"};
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), ','), 121);
    EXPECT_NE(lines[i].find("," + cp(newestFirst[i - 1]) + ","), std::string::npos);
    EXPECT_NE(lines[i].find(",-1200,"), std::string::npos);  // plain decimal with its sign
  }
}

// The filter matches no estimate, yet the backup still writes one line of empty values and counts
// it as one.
TEST_F(BackupTest, AnEmptyViewGivesOneLineOfEmptyValues) {
  add("平成１４年１１月０５日", "山田　一郎");
  estimates->setFilter(cp("(作成日 = '令和*')"));
  estimates->setFiltered(true);
  BackupReport report = writeBackup(*estimates, dir.file("p.CSV"), true);
  auto lines = linesOf(slurp(dir.file("p.CSV")));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], std::string(121, ','));
  EXPECT_EQ(report.estimates, 1);
}

// The filter selects the four December estimates, but with the third argument false the backup
// lifts it, so an ordinary name writes all five. A name holding 分割 starts at the current estimate
// and writes two here. A name that also holds ～ writes all five again. Filter and position are set
// afresh in each case, so every case starts from the same view.
TEST_F(BackupTest, WithoutPeriodLimitTheFilterIsLiftedAndASplitNameStartsAtTheCurrentEstimate) {
  for (const char* d : {"平成１４年１２月０１日", "平成１４年１２月０２日", "平成１４年１２月０３日", "平成１４年１２月０４日",
                        "平成１５年０１月０１日"})
    add(d, "山田　一郎");
  estimates->setIndex(book::descendingIndexName());
  estimates->setFilter(cp("(作成日 = '平成１４年１２月*')"));
  estimates->setFiltered(true);
  struct Case {
    const char* name;
    const char* file;
    int expected;
  } cases[] = {
      {"ordinary name: every estimate", "見積.CSV", 5},
      {"split name: from the third of the month on", "見積分割.CSV", 2},
      {"split name with a period mark: every estimate", "見積分割～.CSV", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    estimates->setFilter(cp("(作成日 = '平成１４年１２月*')"));
    estimates->setFiltered(true);
    estimates->setRecNo(3);
    BackupReport report = writeBackup(*estimates, dir.file(c.file), false);
    EXPECT_EQ(report.estimates, c.expected);
    EXPECT_EQ(linesOf(slurp(report.path)).size(), static_cast<std::size_t>(c.expected) + 1);
  }
}

// 備考 is the last field, so its written form ends the line. A value is quoted when it holds a
// comma, a double quote, CR or LF, or begins with a quote, and quotes inside are doubled.
// Restoring must give back the exact bytes.
TEST_F(BackupTest, ValuesWithACommaQuoteOrLineBreakAreQuotedAndReadBack) {
  struct Case {
    const char* name;
    std::string value;    // 備考
    std::string written;  // as it stands in the file, at the end of the line
  } cases[] = {
      {"a plain value as it stands", cp("普通"), cp("普通")},
      {"a comma", cp("値引き 50,000円"), "\"" + cp("値引き 50,000円") + "\""},
      {"a double quote, doubled", "O'Brien \"Jr\"", "\"O'Brien \"\"Jr\"\"\""},
      {"a memo line break", "A\r\nB", "\"A\r\nB\""},
      {"a lone line feed", "A\nB", "\"A\nB\""},
      {"a value that begins with a quote", "\"x", "\"\"\"x\""},
      {"a character cut in half before a comma", std::string("\x82,", 2), std::string("\"\x82,\"", 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    estimates->setFiltered(false);
    // The filter is switched off before removing, so each case starts from exactly one estimate.
    estimates->removeAll();
    add("平成１４年１１月０５日", "山田　一郎");
    estimates->first();
    estimates->edit();
    estimates->setText(cp("備考"), c.value);
    estimates->post();
    writeBackup(*estimates, dir.file("b.CSV"), false);
    const std::string content = slurp(dir.file("b.CSV"));
    const std::string ending = "," + c.written + "\r\n";
    ASSERT_GE(content.size(), ending.size());
    EXPECT_EQ(content.substr(content.size() - ending.size()), ending);

    RestoreReport restored;
    ASSERT_EQ(runRestore(*estimates, dir.file("b.CSV"), nullptr, restored), RestoreOutcome::Done);
    EXPECT_EQ(restored.stored, 1);
    estimates->first();
    EXPECT_EQ(estimates->text(cp("備考")), c.value);
    EXPECT_EQ(estimates->text(cp("氏名")), cp("山田　一郎"));
  }
}

// An existing file is replaced by a new one with mode 0600, even when the old one was 0644. Over a
// symbolic link, a regular file takes the link's place, and the target keeps its content and mode.
// modeOf uses lstat so a link reports itself, and 07777 marks a failed call.
TEST_F(BackupTest, ABackupIsAlwaysANewFileOfTheOwnerAlone) {
  add("平成１４年１１月０５日", "山田　一郎");
  auto modeOf = [](const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 07777u;
  };
  // An older backup readable by everyone.
  std::ofstream(dir.file("old.CSV"), std::ios::binary) << "old";
  ::chmod(dir.file("old.CSV").c_str(), 0644);
  writeBackup(*estimates, dir.file("old.CSV"), false);
  EXPECT_EQ(modeOf(dir.file("old.CSV")), 0600u);

  // A link planted in a shared folder, pointing at a file everyone may write: the link is replaced
  // by the backup, and the file it pointed at is not touched.
  std::ofstream(dir.file("planted"), std::ios::binary) << "planted";
  ::chmod(dir.file("planted").c_str(), 0666);
  ASSERT_EQ(::symlink(dir.file("planted").c_str(), dir.file("link.CSV").c_str()), 0);
  writeBackup(*estimates, dir.file("link.CSV"), false);
  struct stat st {};
  ASSERT_EQ(::lstat(dir.file("link.CSV").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(modeOf(dir.file("link.CSV")), 0600u);
  EXPECT_EQ(slurp(dir.file("planted")), "planted");
  EXPECT_EQ(modeOf(dir.file("planted")), 0666u);
}

TEST_F(BackupTest, AFileThatCannotBeCreatedIsTheGeneralFileError) {
  add("平成１４年１１月０５日", "山田　一郎");
  EXPECT_THROW(writeBackup(*estimates, dir.file("no-such-dir/x.CSV"), false), FileError);
}

// The keeper records the filter text and the filtered switch when constructed, and puts both back
// when its scope ends.
TEST_F(BackupTest, TheFilterKeeperPutsFilterTextAndSwitchBack) {
  estimates->setFilter(cp("(氏名 = 'x')"));
  estimates->setFiltered(false);
  {
    FilterKeeper keep(*estimates);
    estimates->setFilter(cp("(作成日 >= 'a')"));
    estimates->setFiltered(true);
  }
  EXPECT_EQ(estimates->filter(), cp("(氏名 = 'x')"));
  EXPECT_FALSE(estimates->filtered());
}

// The proposed name joins folder, prefix, name part and suffix, then adds .CSV. csvPath replaces
// only the file name's last extension and leaves dots in folder names alone. It adds .CSV when
// there is no extension, and it reuses an existing file whose name differs only in letter case.
TEST(BackupNames, ProposedNameAndTheFileActuallyWritten) {
  EXPECT_EQ(proposedBackupName("", cp("見積"), todayNamePart(Date{2002, 12, 5}), ""), cp("見積平成14年12月05日.CSV"));
  EXPECT_EQ(proposedBackupName(cp("D:\\BACK\\"), cp("見積"), cp("平成１３年０４月～平成１４年０３月"), "_a"),
            cp("D:\\BACK\\見積平成１３年０４月～平成１４年０３月_a.CSV"));

  test::TempDir dir;
  std::ofstream(dir.file("old.csv")) << "x";
  struct Case {
    std::string chosen;
    std::string written;
  } cases[] = {
      {dir.file("backup.txt"), dir.file("backup.CSV")},
      {dir.file("backup"), dir.file("backup.CSV")},
      {dir.file("a.b.txt"), dir.file("a.b.CSV")},
      {"/tmp/x.d/name", "/tmp/x.d/name.CSV"},
      {dir.file("old.txt"), dir.file("old.csv")},  // the file there in other letters is the one meant
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    EXPECT_EQ(csvPath(c.chosen), c.written);
  }
}

// Only the file name is searched for 分割, and a name that also holds the period mark ～ starts from
// the first estimate.
TEST(BackupNames, WhereASplitBackupStarts) {
  struct Case {
    const char* path;
    bool fromCurrent;
  } cases[] = {
      {"/d/見積分割.CSV", true},
      {"/d/見積分割平成14年12月05日.txt", true},
      {"/d/見積平成１３年０４月～平成１４年０３月分割.CSV", false},
      {"/d/見積.CSV", false},
      {"/分割/見積.CSV", false},  // only the file name counts
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(backupFromCurrent(c.path), c.fromCurrent);
  }
  // "ｕｪ" holds the bytes of "分" across its two characters, which is no match.
  EXPECT_EQ(cp("ｕｪ").find(cp("分")), 1u);
  EXPECT_FALSE(containsText(cp("ｕｪ"), cp("分")));
  EXPECT_TRUE(containsText(cp("ｕ分"), cp("分")));
}

// The text filter compares 作成日 strings from the first month's start to the last month's end day.
// The date filter compares 項番 as an eight-digit date and requires a non-empty 作成日. With settlement
// day 20, the January 2003 tab runs from 21 December to 20 January.
TEST(BackupPeriod, FiltersAndNamePartsOfASpanOfMonths) {
  auto monthEnd = book::buildMonthTabs(Date{2001, 4, 10}, Date{2002, 3, 2}, 0);
  auto day20 = book::buildMonthTabs(Date{2002, 11, 5}, Date{2003, 2, 28}, 20);
  struct Case {
    const char* name;
    const std::vector<book::MonthTab>* tabs;
    int settlement;
    MonthSpan span;
    const char* text;
    const char* filter;
    const char* dateFilter;  // the backup's: by the date's value
  } cases[] = {
      {"month end, the whole span", &monthEnd, 0, wholeSpan(monthEnd), "平成１３年０４月～平成１４年０３月",
       "(作成日 >= '平成１３年０４月') and (作成日 <= '平成１４年０３月３１日')",
       "(項番 >= '20010401') and (項番 <= '20020331') and (作成日 > '')"},
      {"settlement day 20, one month", &day20, 20, MonthSpan{2, 2}, "平成１５年０１月～平成１５年０１月",
       "(作成日 >= '平成１４年１２月２１日') and  (作成日 <= '平成１５年０１月２０日')",
       "(項番 >= '20021221') and (項番 <= '20030120') and (作成日 > '')"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(periodText(*c.tabs, c.span), cp(c.text));
    EXPECT_EQ(periodFilter(*c.tabs, c.span, c.settlement), cp(c.filter));
    EXPECT_EQ(periodDateFilter(*c.tabs, c.span, c.settlement), cp(c.dateFilter));
  }
  // With no tabs, wholeSpan starts at -1 and the period text is only the mark.
  std::vector<book::MonthTab> none;
  EXPECT_EQ(wholeSpan(none).from, -1);
  EXPECT_EQ(periodText(none, wholeSpan(none)), cp("～"));
}

// The filter for a span with no months selects nothing, including an estimate with no date or an
// ASCII date.
TEST_F(BackupTest, APeriodWithoutMonthsSelectsNoEstimate) {
  add("", "作成日なし");
  add("2003/01/01", "ASCIIの日付");
  std::vector<book::MonthTab> none;
  estimates->setFilter(periodFilter(none, wholeSpan(none), 0));
  estimates->setFiltered(true);
  EXPECT_EQ(estimates->recordCount(), 0);
}

}  // namespace
}  // namespace vendaro::maintenance
