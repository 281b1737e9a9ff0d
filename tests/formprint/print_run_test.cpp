/*
 * Tests map layout positions to device dots through an adjustment set, size the form image to the
 * paper, and drive a whole print run against a recording device. devicePosition and formRect are
 * checked against traced numbers. The PrintRun fixture builds an estimate table and a layout in a
 * temporary folder, places items by number, and runs printForms with the default adjustment set
 * and the face 明朝. It then compares the device's call log line by line, and also checks where the
 * estimate cursor is left and how many questions the evaluator was asked.
 */
#include "formprint/print_run.h"

#include <algorithm>
#include <gtest/gtest.h>

#include "book/estimate_fields.h"
#include "book/estimate_table.h"
#include "formprint/jpeg_image.h"
#include "platform/sjis.h"
#include "support/temp_dir.h"

namespace vendaro::formprint {
namespace {

// Converts a readable UTF-8 literal into the Shift JIS bytes the tables and device calls carry, so
// expectations can be written as plain text.
std::string cp(const std::string& utf8) { return sjis::lit(utf8); }

// The default set is 1000/267 dots per layout unit, 0 mm down, 1 mm across and P 50. Worked: x 379
// gives 379 × 1000 div 267 = 1419, and the 1 mm across is 3 layout units, which is 11 dots, for
// 1430. A shift moves the item by shift × points × P, plus 50, div 100 layout units before
// scaling.
TEST(DevicePosition, LayoutUnitsBecomeDeviceUnitsByTheAdjustmentSet) {
  struct Case {
    int x, y, shift, points;
    AdjustmentSet set;
    DevicePoint expected;
  };
  const AdjustmentSet d;
  // In the fifth row, 100 units at 1000/267 is 374, and -2 mm across and -3 mm down come to -26
  // and -41 dots. The last row checks that a result past int range stops at INT_MAX.
  const Case cases[] = {
      {379, 0, 0, 10, d, {1430, 0}},               // 100 mm: 1419, plus 1 mm across: 3 units, 11 dots
      {0, 379, 0, 10, d, {11, 1419}},
      {379, 0, 1, 10, d, {1449, 0}},               // one cell of 10 points at P 50: 5 units
      {379, 0, -4, 10, d, {1359, 0}},              // (-2000 + 50) div 100 = -19 units: 360 × 1000 div 267 + 11
      {100, 100, 0, 10, AdjustmentSet{1000, 267, -3, -2, 50}, {374 - 26, 374 - 41}},
      {100, 100, 2, 12, AdjustmentSet{1, 1, 0, 0, 0}, {100, 100}},  // P 0: no shift
      {2000000000, 2000000000, 0, 10, AdjustmentSet{1000, 1, 0, 0, 50}, {2147483647, 2147483647}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " shift " << c.shift);
    const DevicePoint p = devicePosition(c.x, c.y, c.shift, c.points, c.set);
    EXPECT_EQ(p.x, c.expected.x);
    EXPECT_EQ(p.y, c.expected.y);
  }
}

TEST(DevicePosition, TheFormImageCoversThePaperAsTheItemsSeeIt) {
  // The image's corners are layout positions (0, 0) and the paper's far corner, placed by the
  // same rule as the items, offsets included: what lines up on the preview lines up on paper.
  struct Case {
    AdjustmentSet set;
    DeviceRect expected;
  };
  // 210 × 297 mm is 795 × 1125 layout units, as the devicePosition check below shows. With the
  // default set, 795 × 1000 div 267 = 2977, plus the 11-dot offset, gives 2988. In the second row,
  // 25/2 dots per unit and -4 mm on both axes move every corner by -187 dots.
  const Case cases[] = {
      {AdjustmentSet{}, {{11, 0}, {795 * 1000 / 267 + 11, 1125 * 1000 / 267}}},
      {AdjustmentSet{25, 2, -4, -4, 50}, {{-187, -187}, {9937 - 187, 14062 - 187}}},
      {AdjustmentSet{15, 4, 0, 0, 50}, {{0, 0}, {2981, 4218}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.set.numerator << "/" << c.set.denominator);
    const DeviceRect r = formRect(210, 297, c.set);
    EXPECT_EQ(r.topLeft, c.expected.topLeft);
    EXPECT_EQ(r.bottomRight, c.expected.bottomRight);
    // Both corners must equal the item formula's result for the same layout points, which ties the
    // image to the items.
    EXPECT_EQ(r.topLeft, devicePosition(0, 0, 0, 10, c.set));
    EXPECT_EQ(r.bottomRight, devicePosition(795, 1125, 0, 10, c.set));
  }
}

/// What a device was asked to do, as one line per call.
class RecordingDevice : public SheetDevice {
 public:
  std::vector<std::string> calls;
  void loadForm(const std::string& path) override { calls.push_back("load " + path); }
  void beginSheet() override { calls.push_back("begin"); }
  void drawForm(const DeviceRect& r) override {
    calls.push_back("form " + std::to_string(r.topLeft.x) + "," + std::to_string(r.topLeft.y) + "-" +
                    std::to_string(r.bottomRight.x) + "," + std::to_string(r.bottomRight.y));
  }
  // Text is turned back into UTF-8 so the log can be compared with readable strings. The end
  // position appears only when the placed text carries a right edge.
  void drawText(const PlacedText& t, const std::string& face) override {
    calls.push_back(sjis::toUtf8(t.text) + " " + std::to_string(t.points) + "pt " + sjis::toUtf8(face) + " @" +
                    std::to_string(t.at.x) + "," + std::to_string(t.at.y) +
                    (t.rightEdge ? " ends " + std::to_string(*t.rightEdge) : std::string()));
  }
  void endSheet() override { calls.push_back("end"); }
  void finish() override { calls.push_back("finish"); }
};

/// A layout on estimates named as given, with every question recorded and answered yes.
class PrintRun : public ::testing::Test {
 protected:
  // The descending index makes record number 2 a fixed estimate. Layout 1 is created if missing
  // and then opened, and every setter below edits that layout.
  void SetUp() override {
    estimates = book::openEstimateTable(dir.path());
    estimates->setIndex(book::descendingIndexName());
    layout = LayoutTables::open(dir.path());
    layout->ensureLayout(1);
    layout->openLayout(1);
  }
  void addEstimates(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      estimates->append();
      estimates->setText(cp("氏名"), cp(name));
      estimates->setText(cp("見積金額"), "1234567");
      estimates->post();
    }
  }
  void setLayout(std::initializer_list<std::pair<const char*, const char*>> fields) {
    layout->data().edit();
    for (const auto& [f, v] : fields) layout->data().setText(cp(f), cp(v));
    layout->data().post();
  }
  // An item's expression lives in field kFirstItemField + k - 1 of the layout's data record. Its
  // x, y and size sit in slot k - 1 of three separate cursors, each edited and posted on its own.
  void setItem(int k, const char* expression, int x, int y, int size) {
    layout->data().edit();
    layout->data().setText(kFirstItemField + k - 1, cp(expression));
    layout->data().post();
    for (auto [cursor, v] : {std::pair{&layout->posX(), x}, {&layout->posY(), y}, {&layout->size(), size}}) {
      cursor->edit();
      cursor->setInteger(k - 1, v);
      cursor->post();
    }
  }
  // A fresh device and evaluator are built on each call, so repeated runs in one test never share
  // a call log. The evaluator records every question in UTF-8 and answers yes.
  std::vector<std::string> run() {
    RecordingDevice device;
    const ItemEvaluator evaluator(*estimates, company, *layout, [this](const std::string& q) {
      questions.push_back(sjis::toUtf8(q));
      return true;
    });
    printForms(device, *layout, *estimates, evaluator, RunSettings{AdjustmentSet{}, dir.path(), cp("明朝")});
    return device.calls;
  }

  test::TempDir dir;
  std::unique_ptr<table::Cursor> estimates;
  std::unique_ptr<LayoutTables> layout;
  // The second company line is what the 自社名 item prints in the first run below.
  CompanyLines company{{cp("東京都"), cp("ベンダロ自動車")}};
  std::vector<std::string> questions;
};

// Item 2 at 379,100 shifts one cell of 5 units: (379 + 5) × 1000 div 267 + 11 = 1449. Its field
// end at 429 units gives 1606 + 11 = 1617. Item 4's 9 bytes in 5 cells shift it -4 cells, landing
// at -60 dots, and its field end at 25 units gives 104. Item 240 shows that the highest item
// number is drawn too, with its leading @ dropped.
TEST_F(PrintRun, OneSheetPlacesEveryItemWithTextAndLeavesTheEstimateWhereItWas) {
  addEstimates({"佐藤", "鈴木"});
  setLayout({{"日付の表示", "True"}});
  setItem(1, "氏名　様", 379, 0, 10);
  setItem(2, "見積金額$10", 379, 100, 10);  // 9 bytes in 10 cells: shift 1
  setItem(3, "", 50, 50, 10);                // empty: never drawn
  setItem(4, "見積金額$5", 0, 200, 10);      // longer than its field: still ends where the field does
  setItem(5, "自社名", 0, 0, 12);
  setItem(240, "@end", 10, 20, 8);
  estimates->setRecNo(2);
  // The name is read back rather than written out, so the expectation holds whichever estimate the
  // index puts second.
  const std::string name = sjis::toUtf8(estimates->text(cp("氏名")));
  // The amount's field of 10 cells of 5 units ends 50 units right of its place: 429 units.
  EXPECT_EQ(run(), (std::vector<std::string>{"begin", name + "　様 10pt 明朝 @1430,0",
                                             "1,234,567 10pt 明朝 @1449,374 ends 1617",
                                             "1,234,567 10pt 明朝 @-60,749 ends 104",
                                             "ベンダロ自動車 12pt 明朝 @11,0", "end 8pt 明朝 @48,74", "end", "finish"}));
  // The run must return the cursor to the estimate it started on.
  EXPECT_EQ(estimates->recNo(), 2);
}

// Three estimates in view give one sheet each and one question each. Unlike a single sheet, this
// run leaves the cursor on the last estimate instead of restoring it.
TEST_F(PrintRun, AContinuousLayoutPrintsEveryEstimateInViewAndAsksEachTime) {
  addEstimates({"一", "二", "三"});
  setLayout({{"連続印刷", "True"}, {"日付の表示", "True"}});
  setItem(1, "!氏名", 0, 0, 10);
  estimates->setRecNo(2);
  const auto calls = run();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "begin"), 3);
  EXPECT_EQ(questions.size(), 3u);
  EXPECT_EQ(calls.back(), "finish");
  EXPECT_EQ(estimates->recNo(), 3);  // left on the last
}

// With no estimate, one sheet is still printed. The literal item is drawn, while the 氏名 item has
// nothing to draw and is skipped.
TEST_F(PrintRun, AContinuousLayoutOverAnEmptyViewStillPrintsOneSheet) {
  setLayout({{"連続印刷", "True"}});
  setItem(1, "@見積書", 0, 0, 10);
  setItem(2, "氏名", 0, 40, 10);
  EXPECT_EQ(run(), (std::vector<std::string>{"begin", "見積書 10pt 明朝 @11,0", "end", "finish"}));
}

// Only the .bmp name exists, although it holds JPEG data. When the image is asked for and found,
// it is loaded before the first sheet begins and drawn over the 210 × 297 mm paper. Turning
// printing off, naming a missing image or leaving the name empty each skip both the load and the
// draw.
TEST_F(PrintRun, TheFormImageIsReadFirstAndDrawnOnlyWhenAskedForAndFound) {
  addEstimates({"佐藤"});
  writeWhiteJpeg(dir.file("注文書.bmp"), 8, 8);  // only the .bmp exists
  struct Case {
    const char* printForm;
    const char* form;
    std::vector<std::string> calls;
  };
  const std::string bmp = dir.file("注文書.bmp");
  const Case cases[] = {
      {"True", "注文書", {"load " + bmp, "begin", "form 11,0-2988,4213", "end", "finish"}},
      {"False", "注文書", {"begin", "end", "finish"}},
      {"True", "ない", {"begin", "end", "finish"}},
      {"True", "", {"begin", "end", "finish"}},
  };
  // The same layout record is overwritten for each case, so every case sets all four fields it
  // depends on.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.printForm) + " " + c.form);
    setLayout({{"印刷フォームの印刷", c.printForm}, {"印刷フォーム", c.form}, {"印刷サイズＸ", "210"}, {"印刷サイズＹ", "297"}});
    EXPECT_EQ(run(), c.calls);
  }
  writeWhiteJpeg(dir.file("注文書.jpg"), 8, 8);  // the JPEG is looked for first
  EXPECT_EQ(findFormImage(dir.path(), cp("注文書")), dir.file("注文書.jpg"));
}

}  // namespace
}  // namespace vendaro::formprint
