/*
 * Tests the built-in plain-paper estimate in three ways. First, its sheet geometry: every item box
 * lies inside 5 mm A4 margins, boxes do not overlap, amounts and the longest usual values fit, and
 * ruled lines avoid the boxes. Second, installing it into a layout book: the record number it
 * gets, the seat's layout list in EsPrintName.INI, the copied form image and the remembered
 * refusal. Third, printing one estimate record through ItemEvaluator and placeItems, keyed by the
 * printed text. Sheet boxes are in tenths of a millimetre and item positions in layout units, so
 * every comparison first converts a box with tenthsToLayoutUnits.
 */
#include "formprint/plain_estimate.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>

#include "book/estimate_table.h"
#include "formprint/print_run.h"
#include "platform/settings_file.h"
#include "platform/sjis.h"
#include "support/temp_dir.h"

namespace vendaro::formprint {
namespace {

// Converts a UTF-8 literal with sjis::lit so expressions and field values match the stored
// encoding.
std::string cp(const std::string& utf8) { return sjis::lit(utf8); }

/// Points to layout units: a point is 0.3528 mm, a millimetre 3.79 units.
int64_t unitsOf(int64_t hundredthsOfAPoint) { return hundredthsOfAPoint * 3528 * 379 / 100000000; }

/// The field width of a right-aligned amount: the number after its "$".
int cellsOf(const SheetItem& item) { return std::stoi(item.expression.substr(item.expression.rfind('$') + 1)); }

// In tenths of a millimetre. A4 is 2100 by 2970 tenths, so 50 is 5 mm in from each edge.
const SheetBox kWithinMargins{50, 50, 2050, 2920};  // 5 mm from every edge of A4

TEST(PlainEstimateSheet, EveryItemPrintsInABoxOfItsOwnWithinTheMargins) {
  const PlainEstimateSheet& sheet = plainEstimateSheet();
  ASSERT_LE(sheet.items.size(), std::size_t(kItemCount));
  for (std::size_t i = 0; i < sheet.items.size(); ++i) {
    const SheetItem& item = sheet.items[i];
    SCOPED_TRACE(item.expression);
    EXPECT_TRUE(kWithinMargins.contains(item.box));
    EXPECT_GE(item.x, tenthsToLayoutUnits(item.box.left));
    EXPECT_GE(item.y, tenthsToLayoutUnits(item.box.top));
    // The text's height at its size (the face's line, 1.45 em) stays inside the box.
    EXPECT_LE(item.y + unitsOf(int64_t{item.points} * 145), tenthsToLayoutUnits(item.box.bottom));
    if (item.rightAligned) {
      // The end of the amount's field, where the print run puts the end of the text.
      const int end = item.x + (cellsOf(item) * 50 * item.points + 50) / 100;
      EXPECT_LE(end, tenthsToLayoutUnits(item.box.right));
      // The widest amount its field takes, in half-width cells of half an em, fits to the left of it.
      EXPECT_GE(end - unitsOf(int64_t{cellsOf(item)} * item.points * 50), tenthsToLayoutUnits(item.box.left));
    }
    // Starting j after i checks each pair of boxes exactly once.
    for (std::size_t j = i + 1; j < sheet.items.size(); ++j) {
      SCOPED_TRACE(sheet.items[j].expression);
      EXPECT_FALSE(item.box.overlaps(sheet.items[j].box));
    }
  }
}

TEST(PlainEstimateSheet, TheLongestUsualValuesFitTheirBoxes) {
  // Bytes of a value that must fit at the item's size: a half-width byte is half an em wide.
  struct Case {
    const char* expression;
    int bytes;
  };
  const Case cases[] = {
      {"氏名　様", 42},       {"^住所,　,前,52", 52}, {"^住所,　,後,52", 52}, {"自社名", 46},
      {"自住所", 46},         {"車種", 26},           {"車体色", 16},          {"登録番号", 18},
      {"コメント", 18},       {"オプション項目1", 40}, {"付属品項目1", 40},     {"#販売費用7\\0<販売項目7", 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    const auto& items = plainEstimateSheet().items;
    const auto item = std::find_if(items.begin(), items.end(), [&](const SheetItem& i) { return i.expression == c.expression; });
    ASSERT_NE(item, items.end());
    // Text is checked from the item's left x, so the whole value must end before the box's right
    // edge.
    EXPECT_LE(item->x + unitsOf(int64_t{c.bytes} * item->points * 50), tenthsToLayoutUnits(item->box.right));
  }
}

TEST(PlainEstimateSheet, NoRuledLineRunsThroughAnItemsBoxOrOutsideTheMargins) {
  const PlainEstimateSheet& sheet = plainEstimateSheet();
  for (const RuledLine& l : sheet.lines) {
    SCOPED_TRACE(::testing::Message() << l.x1 << "," << l.y1 << "-" << l.x2 << "," << l.y2);
    EXPECT_TRUE(kWithinMargins.contains({std::min(l.x1, l.x2), std::min(l.y1, l.y2), std::max(l.x1, l.x2),
                                         std::max(l.y1, l.y2)}));
    for (const SheetItem& item : sheet.items) {
      const SheetBox& b = item.box;
      // A line with y1 == y2 is treated as horizontal and any other line as vertical at x1. The
      // strict comparisons let a line touch a box edge but not pass through its inside.
      const bool crosses = l.y1 == l.y2 ? b.top < l.y1 && l.y1 < b.bottom && std::min(l.x1, l.x2) < b.right &&
                                              b.left < std::max(l.x1, l.x2)
                                        : b.left < l.x1 && l.x1 < b.right && std::min(l.y1, l.y2) < b.bottom &&
                                              b.top < std::max(l.y1, l.y2);
      EXPECT_FALSE(crosses) << item.expression;
    }
  }
}

// The list file holds name/record-number pairs in display order, ending with the new-layout entry.
std::vector<std::string> listLines(const test::TempDir& dir) {
  return SettingsLines::load(dir.file("EsPrintName.INI")).lines();
}

TEST(PlainEstimateInstall, ANewBookGetsItAsItsFirstLayoutWithItsFormAndSwitches) {
  test::TempDir dir;
  auto tables = LayoutTables::open(dir.file("CARDATA"));
  ASSERT_TRUE(isNewLayoutBook(*tables, dir.path()));
  // Returns the record number the sheet was stored as.
  EXPECT_EQ(installPlainEstimate(*tables, dir.path(), "form bytes"), 1);
  EXPECT_FALSE(isNewLayoutBook(*tables, dir.path()));
  // The closing entry's number is one past the last layout record.
  EXPECT_EQ(listLines(dir), (std::vector<std::string>{plainEstimateName(), "1", cp("新規追加"), "2"}));
  tables->openLayout(1);
  EXPECT_EQ(tables->printName(), plainEstimateName());
  EXPECT_EQ(tables->formName(), plainEstimateName());
  EXPECT_TRUE(tables->printForm());
  EXPECT_TRUE(tables->showDateUnits());
  EXPECT_FALSE(tables->continuous());
  EXPECT_EQ(tables->paperWidth(), 210);
  EXPECT_EQ(tables->paperHeight(), 297);
  const PlainEstimateSheet& sheet = plainEstimateSheet();
  // Checks the first and last sheet items, which covers both ends of the item numbering.
  for (int k : {1, int(sheet.items.size())}) {
    const SheetItem& item = sheet.items[std::size_t(k - 1)];
    EXPECT_EQ(tables->item(k), cp(item.expression));
    EXPECT_EQ(tables->itemX(k), item.x);
    EXPECT_EQ(tables->itemY(k), item.y);
    EXPECT_EQ(tables->itemSize(k), item.points);
  }
  EXPECT_EQ(tables->item(int(sheet.items.size()) + 1), "");
  std::ifstream image(dir.file(plainEstimateFormFileName()), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(image), {}), "form bytes");
  // findFormImage locates the copied image from the layout's form name alone.
  EXPECT_EQ(findFormImage(dir.path(), tables->formName()), dir.file(plainEstimateFormFileName()));
}

TEST(PlainEstimateInstall, ABookWithLayoutsKeepsThemAndItsOrderAndGetsItAfterThem) {
  test::TempDir dir;
  auto tables = LayoutTables::open(dir.file("CARDATA"));
  tables->ensureLayout(2);
  for (int n : {1, 2}) {
    tables->openLayout(n);
    tables->data().edit();
    tables->data().setText(kPrintNameField, cp(n == 1 ? "注文書" : "車庫証明"));
    tables->data().post();
  }
  // The list order differs from the record order, to show the install keeps the list order and
  // only appends.
  writeLayoutOrder(dir.path(), {{cp("車庫証明"), "2"}, {cp("注文書"), "1"}});
  {
    // An image already present under the form's file name is kept, not overwritten by the given
    // bytes.
    std::ofstream own(dir.file(plainEstimateFormFileName()));
    own << "the dealer's own";
  }
  const LayoutTables::Snapshot before = tables->snapshot();
  EXPECT_FALSE(isNewLayoutBook(*tables, dir.path()));

  EXPECT_EQ(installPlainEstimate(*tables, dir.path(), "form bytes"), 3);
  EXPECT_EQ(listLines(dir), (std::vector<std::string>{cp("車庫証明"), "2", cp("注文書"), "1", plainEstimateName(), "3",
                                                      cp("新規追加"), "4"}));
  const LayoutTables::Snapshot after = tables->snapshot();
  ASSERT_EQ(after.data.size(), 3u);
  for (std::size_t n = 0; n < 2; ++n) {
    SCOPED_TRACE(n + 1);
    EXPECT_EQ(after.data[n].size(), before.data[n].size());
    for (std::size_t f = 0; f < before.data[n].size(); ++f) EXPECT_EQ(after.data[n][f].text, before.data[n][f].text);
    // The attribute tables also grow to three records for the added layout.
    for (const auto* rows : {&after.posX, &after.posY, &after.size}) EXPECT_EQ((*rows).size(), 3u);
  }
  std::ifstream image(dir.file(plainEstimateFormFileName()));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(image), {}), "the dealer's own");
}

TEST(PlainEstimateInstall, ABookThatHoldsItAlreadyOnlyListsIt) {
  // A second seat of a shared book: the tables have it, this seat's list does not.
  test::TempDir seat1, seat2, book;
  auto tables = LayoutTables::open(book.path());
  installPlainEstimate(*tables, seat1.path(), "form bytes");
  // plainEstimateRecord finds the installed layout in the shared tables.
  EXPECT_EQ(plainEstimateRecord(*tables), 1);
  // The second seat gets the existing record back and no new record is added, but its own list is
  // still written.
  EXPECT_EQ(installPlainEstimate(*tables, seat2.path(), "form bytes"), 1);
  EXPECT_EQ(tables->layoutCount(), 1);
  EXPECT_EQ(listLines(seat2), (std::vector<std::string>{plainEstimateName(), "1", cp("新規追加"), "2"}));
}

TEST(PlainEstimateInstall, ARefusalIsRemembered) {
  test::TempDir dir;
  // The refusal is stored per directory and read back by plainEstimateDeclined.
  EXPECT_FALSE(plainEstimateDeclined(dir.path()));
  rememberPlainEstimateDeclined(dir.path());
  EXPECT_TRUE(plainEstimateDeclined(dir.path()));
}

/// The plain-paper estimate printed for one estimate: every text with its place.
class PlainEstimatePrint : public ::testing::Test {
 protected:
  void SetUp() override {
    // The estimate table and the layouts share one CARDATA directory. The install gets empty form
    // bytes, and one blank estimate is appended for set() to fill.
    estimates = book::openEstimateTable(dir.file("CARDATA"));
    tables = LayoutTables::open(dir.file("CARDATA"));
    installPlainEstimate(*tables, dir.path(), "");
    estimates->append();
  }
  void set(std::initializer_list<std::pair<const char*, const char*>> fields) {
    for (const auto& [f, v] : fields) estimates->setText(cp(f), cp(v));
  }
  std::map<std::string, PlacedText> printed() {
    // The final callback accepts every name it is given.
    const ItemEvaluator evaluator(*estimates, company, *tables, [](const std::string&) { return true; });
    std::map<std::string, PlacedText> out;
    for (const PlacedText& t : placeItems(*tables, evaluator, AdjustmentSet{}))
      out.emplace(sjis::toUtf8(t.text), t);
    return out;
  }
  test::TempDir dir;
  std::unique_ptr<table::Cursor> estimates;
  std::unique_ptr<LayoutTables> tables;
  CompanyLines company{{cp("東京都中央区日本橋１－１－１"), cp("ベンダロ自動車株式会社"), cp("日本橋店"),
                        cp("03-1234-5678"), cp("営業時間 10時～19時"), cp("定休日 水曜日"), cp("担当 佐藤")}};
};

TEST_F(PlainEstimatePrint, LinesWithAnAmountPrintTheirCaptionAndAmountAndEmptyLinesPrintNothing) {
  set({{"氏名", "山田太郎"}, {"住所", "東京都中央区日本橋１－１－１"}, {"作成日", "令和０７年０５月１０日"},
       {"車両価格1", "2750000"}, {"車両項目2", "値引き"}, {"車両価格2", "-50000"}, {"販売費用4", "3400"},
       {"税金1", "30500"}, {"税金月数", "11"}, {"販売項目8", "コーティング"}, {"販売費用8", "0"},
       {"見積金額", "2733900"}});
  const auto p = printed();
  // Amounts print with thousands separators, and a month count prints as a number followed by a
  // separate unit text.
  for (const char* shown : {"山田太郎　様", "東京都中央区日本橋１－１－１", "令和０７年０５月１０日", "車両本体価格",
                            "2,750,000", "値引き", "-50,000", "納車費用", "3,400", "自動車税", "30,500", "11", "ヶ月",
                            "お見積金額", "2,733,900", "ベンダロ自動車株式会社", "担当 佐藤"}) {
    SCOPED_TRACE(shown);
    EXPECT_EQ(p.count(shown), 1u);
  }
  // Captions of lines that hold nothing, their zeros, and the free caption of a zero line.
  for (const char* hidden : {"検査登録手続代行費用", "コーティング", "0", "自賠責保険", "メーカーオプション", "頭金合計"}) {
    SCOPED_TRACE(hidden);
    EXPECT_EQ(p.count(hidden), 0u);
  }
  // Amounts of one column end at one edge, whatever their digits.
  ASSERT_TRUE(p.at("2,750,000").rightEdge && p.at("3,400").rightEdge && p.at("-50,000").rightEdge);
  EXPECT_EQ(*p.at("2,750,000").rightEdge, *p.at("3,400").rightEdge);
  EXPECT_EQ(*p.at("2,750,000").rightEdge, *p.at("-50,000").rightEdge);
}

TEST_F(PlainEstimatePrint, ALongAddressGoesOnTwoLinesAtItsFirstBlank) {
  set({{"住所", "北海道札幌市中央区北一条西二丁目１番地２３　ベンダロマンション札幌駅前１０２号室"}});
  const auto p = printed();
  ASSERT_EQ(p.count("北海道札幌市中央区北一条西二丁目１番地２３"), 1u);
  ASSERT_EQ(p.count("ベンダロマンション札幌駅前１０２号室"), 1u);
  // The second part is placed lower on the sheet than the first.
  EXPECT_GT(p.at("ベンダロマンション札幌駅前１０２号室").at.y, p.at("北海道札幌市中央区北一条西二丁目１番地２３").at.y);
}

}  // namespace
}  // namespace vendaro::formprint
