// The pricing settings files: the consumption-tax rate, the pick lists and the width files of the
// reference table windows.
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/settings_file.h"
#include "platform/sjis.h"
#include "pricing/pick_lists.h"
#include "pricing/reference_tables.h"
#include "pricing/tax_rate.h"
#include "support/failing_disk.h"
#include "support/temp_dir.h"

namespace vendaro::pricing {
namespace {

std::string f(const char* utf8) { return sjis::lit(utf8); }

// Binary mode keeps the CRLF line ends byte for byte. A missing file reads as an empty string.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
// Writes the exact bytes, with no newline translation, so each case controls the file as stored.
void put(const std::string& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }

// With no file and with an empty file the rate is 10. Otherwise the leading integer of the first
// line counts: "\r\n" and "abc" give 0, "  -3x" gives -3 and ignores the second line, and a value
// too large for int32 is held at INT32_MAX.
TEST(TaxRateFile, IsReadByTheLeadingIntegerReading) {
  struct Case {
    const char* content;  // null: no file
    int32_t rate;
  } cases[] = {
      // A new installation quotes at today's 10 %; a file of no bytes keeps that, a file that says
      // something is read as it stands.
      {nullptr, 10}, {"", 10}, {"5\r\n", 5}, {"8\r\n", 8}, {"\r\n", 0}, {"8%\r\n", 8}, {"  -3x\r\n10\r\n", -3},
      {"abc\r\n", 0},
      {"99999999999\r\n", INT32_MAX},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content ? c.content : "(none)");
    test::TempDir dir;
    if (c.content) put(dir.file("Zei.INI"), c.content);
    EXPECT_EQ(loadTaxRate(dir.path()), c.rate);
  }
}

// The rate is written as one CRLF-ended line and read back unchanged, including 0 and negative
// rates.
TEST(TaxRateFile, IsWrittenAsOneLineOfDigits) {
  test::TempDir dir;
  for (int32_t rate : {8, 0, -2}) {
    saveTaxRate(dir.path(), rate);
    EXPECT_EQ(slurp(dir.file("Zei.INI")), std::to_string(rate) + "\r\n");
    EXPECT_EQ(loadTaxRate(dir.path()), rate);
  }
  // Saving into a directory that does not exist throws FileError instead of failing silently.
  EXPECT_THROW(saveTaxRate(dir.file("missing"), 5), FileError);
}

// The rounding comes from an optional second line. With no file, no second line, an empty second
// line or an unknown name, the rounding is Down.
TEST(TaxRateFile, ASecondLineNamesTheRoundingAndOldFilesTruncate) {
  struct Case {
    const char* name;
    std::string content;  // empty: no file
    int32_t rate;
    TaxRounding rounding;
  } cases[] = {
      {"no file", "", 10, TaxRounding::Down},
      {"a file written before the choice", "8\r\n", 8, TaxRounding::Down},
      {"rounded half up", "10\r\n" + f("四捨五入") + "\r\n", 10, TaxRounding::Nearest},
      {"rounded up", "10\r\n" + f("切り上げ") + "\r\n", 10, TaxRounding::Up},
      {"truncated by name", "10\r\n" + f("切り捨て") + "\r\n", 10, TaxRounding::Down},
      {"a name it does not know", "10\r\n" + f("切上げ") + "\r\n", 10, TaxRounding::Down},
      {"an empty second line", "10\r\n\r\n", 10, TaxRounding::Down},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    if (!c.content.empty()) put(dir.file("Zei.INI"), c.content);
    EXPECT_EQ(loadTaxRate(dir.path()), c.rate);
    EXPECT_EQ(loadTaxRounding(dir.path()), c.rounding);
  }
}

// Down writes the one-line form, so the file is the same as a file written before the rounding
// choice existed.
TEST(TaxRateFile, TheRoundingIsWrittenOnlyWhenItIsNotTruncation) {
  struct Case {
    TaxRounding rounding;
    std::string content;
  } cases[] = {
      {TaxRounding::Nearest, "8\r\n" + f("四捨五入") + "\r\n"},
      {TaxRounding::Up, "8\r\n" + f("切り上げ") + "\r\n"},
      {TaxRounding::Down, "8\r\n"},
  };
  test::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(sjis::toUtf8(taxRoundingName(c.rounding)));
    saveTaxRate(dir.path(), 8, c.rounding);
    EXPECT_EQ(slurp(dir.file("Zei.INI")), c.content);
    EXPECT_EQ(loadTaxRounding(dir.path()), c.rounding);
  }
}

// Text typed for the rate is stricter than the file: "8%" gives 0 here, while the same text in the
// file gives 8.
TEST(TaxRateText, OnlyAWholeNumberCounts) {
  EXPECT_EQ(taxRateFromText("8"), 8);
  EXPECT_EQ(taxRateFromText("-1"), -1);
  EXPECT_EQ(taxRateFromText("8%"), 0);
  EXPECT_EQ(taxRateFromText(""), 0);
}

// The headings are built from the lists, and the last list feeds two boxes from CarPlan.INI.
TEST(PickLists, EightListsFeedTheirBoxesInOrder) {
  const auto& lists = pickLists();
  ASSERT_EQ(lists.size(), 8u);
  EXPECT_EQ(pickListHeading(lists[0]), f("”ミッション”の修正"));
  EXPECT_EQ(pickListHeading(lists[7]), f("”プラン”の修正"));
  EXPECT_EQ(std::string(lists[7].file), "CarPlan.INI");
  EXPECT_EQ(std::vector<std::string>(lists[7].boxes.begin(), lists[7].boxes.end()),
            (std::vector<std::string>{"DBComboBox12", "DBComboBox13"}));
}

TEST(PickLists, FilesHoldOneEntryPerLine) {
  test::TempDir dir;
  const PickList& carPrice = pickLists()[1];
  // A missing file gives no value, unlike an empty file, which gives an empty list.
  EXPECT_FALSE(loadPickList(dir.path(), carPrice).has_value());
  put(dir.file("CarPrice.INI"), "");
  EXPECT_EQ(loadPickList(dir.path(), carPrice), std::vector<std::string>{});
  // An empty entry is kept as a blank line, and every entry ends with CRLF, including the last.
  savePickList(dir.path(), carPrice, {f("値引き"), "", f("下取り")});
  EXPECT_EQ(slurp(dir.file("CarPrice.INI")), f("値引き") + "\r\n\r\n" + f("下取り") + "\r\n");
  EXPECT_EQ(loadPickList(dir.path(), carPrice), (std::vector<std::string>{f("値引き"), "", f("下取り")}));
}

// The save runs in a child process on a full disk, and the outcome comes back as a string. The old
// contents must survive and no temporary file may be left in the directory.
TEST(PickLists, AFileThatCannotBeWrittenKeepsItsOldContents) {
  test::TempDir dir;
  const PickList& mission = pickLists()[0];
  savePickList(dir.path(), mission, {"A"});
  // On a disk without room the new list cannot be written.
  const std::string outcome = test::inChild(test::Disk::Full, [&]() -> std::string {
    try {
      savePickList(dir.path(), mission, {"B"});
    } catch (const FileError&) {
      return "refused";
    }
    return "written";
  });
  EXPECT_EQ(outcome, "refused");
  EXPECT_EQ(slurp(dir.file("Mission.INI")), "A\r\n");
  EXPECT_EQ(test::namesIn(dir.path()), std::vector<std::string>{"Mission.INI"});
}

// A final line end adds no entry, but a single "\n" gives one empty entry. A CR before a line end
// is dropped.
TEST(PickLists, MemoTextBecomesOneEntryPerLine) {
  struct Case {
    const char* text;
    std::vector<std::string> entries;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\nb", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\n\nb", {"a", "", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"\n", {""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(entriesOfText(c.text), c.entries);
  }
}

// Both tables are opened in the same CARDATA directory and are told apart by file name.
TEST(ReferenceTables, AreCreatedWithTheVehicleTypeFirst) {
  test::TempDir dir;
  auto tax = openCarTaxTable(dir.file("CARDATA"));
  auto insure = openCarInsureTable(dir.file("CARDATA"));
  EXPECT_EQ(tax->schema().field(0).name, f("車種"));
  EXPECT_EQ(insure->schema().field(0).name, f("車種"));
  EXPECT_EQ(tax->schema().fileName(), "CarTax.db");
  EXPECT_EQ(insure->schema().fileName(), "CarInSure.db");
  for (int i = 1; i < insure->schema().fieldCount(); ++i)
    EXPECT_EQ(insure->schema().field(i).type, table::FieldType::Integer);
  tax->append();
  tax->setText(f("車種"), f("軽自動車"));
  tax->setText(f("年税額"), "10800");
  tax->post();
  // Non-numeric text in an integer field throws TableError. Reopening the table shows that the one
  // posted record was kept.
  EXPECT_THROW(tax->setText(f("年税額"), "abc"), table::TableError);
  tax.reset();
  tax = openCarTaxTable(dir.file("CARDATA"));
  EXPECT_EQ(tax->recordCount(), 1);
  EXPECT_EQ(tax->integer(f("年税額")), 10800);
}

// At 12 months the 年税額 is offered, which is why B counts there. At other months 月割額 times the
// months is offered: C's 2,147,483,647 fits at 1 month, overflows at 5 and is dropped. 13 months
// offers nothing.
TEST(ReferenceTables, OfferEachFilledAmountWithItsMonths) {
  // Figures made up for the test; the tables hold whatever the dealer enters.
  test::TempDir dir;
  auto tax = openCarTaxTable(dir.path());
  const struct {
    const char* kind;
    const char* detail;
    const char* yearly;
    const char* monthly;
  } taxRows[] = {{"乗用A", "1L以下", "12000", "1000"}, {"乗用B", "", "24000", ""}, {"乗用C", "", "", "2147483647"}};
  for (const auto& r : taxRows) {
    tax->append();
    tax->setText(f("車種"), f(r.kind));
    tax->setText(f("排気量"), f(r.detail));
    tax->setText(f("年税額"), r.yearly);
    tax->setText(f("月割額"), r.monthly);
    tax->post();
  }
  const struct {
    int months;
    std::vector<ReferenceChoice> choices;
  } taxCases[] = {
      {12, {{f("乗用A"), f("1L以下"), 12, 12000}, {f("乗用B"), "", 12, 24000}}},
      {5, {{f("乗用A"), f("1L以下"), 5, 5000}}},          // no 月割額 for B; C's product is too large
      {1, {{f("乗用A"), f("1L以下"), 1, 1000}, {f("乗用C"), "", 1, 2147483647}}},
      {13, {}},
  };
  for (const auto& c : taxCases) {
    SCOPED_TRACE(c.months);
    EXPECT_EQ(taxChoices(*tax, c.months), c.choices);
  }

  // An empty table offers nothing. Each filled 保険料N column gives a choice of N months.
  auto insure = openCarInsureTable(dir.path());
  EXPECT_TRUE(insuranceChoices(*insure).empty());
  insure->append();
  insure->setText(f("車種"), f("乗用A"));
  insure->setText(f("保険料24"), "20000");
  insure->setText(f("保険料37"), "30000");
  insure->post();
  EXPECT_EQ(insuranceChoices(*insure),
            (std::vector<ReferenceChoice>{{f("乗用A"), "", 24, 20000}, {f("乗用A"), "", 37, 30000}}));
}

TEST(ColumnWidthFiles, PairsOutsideTheColumnsAreIgnored) {
  test::TempDir dir;
  auto tax = openCarTaxTable(dir.path());
  const int defaultWidth = tax->displayWidth(1);
  // Lines are read as pairs of a 1-based column number and a width, and the unpaired last line is
  // dropped. Pair (1, 30) sets index 0, and pair (3, -4) leaves index 2 at 1.
  put(dir.file("EsTaxLen.INI"), "1\r\n30\r\n0\r\n9\r\n5\r\n9\r\n-1\r\n9\r\n3\r\n-4\r\n2\r\n");
  auto widths = loadColumnWidths(dir.file("EsTaxLen.INI"));
  EXPECT_EQ(widths, (std::vector<ColumnWidth>{{1, 30}, {0, 9}, {5, 9}, {-1, 9}, {3, -4}}));  // last line alone
  applyColumnWidths(*tax, widths);
  EXPECT_EQ(tax->displayWidth(0), 30);
  EXPECT_EQ(tax->displayWidth(1), defaultWidth);
  EXPECT_EQ(tax->displayWidth(2), 1);
  EXPECT_TRUE(loadColumnWidths(dir.file("EsInsLen.INI")).empty());
  // Widths are written back as pairs of lines, each ended with CRLF.
  saveColumnWidths(dir.file("EsInsLen.INI"), {{1, 24}, {2, 12}});
  EXPECT_EQ(slurp(dir.file("EsInsLen.INI")), "1\r\n24\r\n2\r\n12\r\n");
}

}  // namespace
}  // namespace vendaro::pricing
