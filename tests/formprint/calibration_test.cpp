#include "formprint/calibration.h"

#include <algorithm>
#include <gtest/gtest.h>

#include "platform/sjis.h"

namespace vendaro::formprint {
namespace {

TEST(CalibrationSheet, SaysWhichOffsetToTypeForWhatIsMeasured) {
  struct Case {
    int current, measured, typed;
  };
  const Case cases[] = {
      {0, 1000, 0},       // the ruler's 100 lies at 100 mm: nothing to change
      {-40, 996, -36},    // everything 0.4 mm up and left: the offset grows by 0.4
      {-40, 1004, -44},   // 0.4 mm too far: it shrinks by 0.4
      {10, 990, 20},
      {95, 990, 100},     // held within 10 mm
      {-95, 1010, -100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.current << " measured " << c.measured);
    EXPECT_EQ(offsetToType(c.current, c.measured), c.typed);
  }
  for (auto [tenths, text] : {std::pair{-42, "-4.2"}, {0, "0.0"}, {5, "0.5"}, {-5, "-0.5"}, {100, "10.0"}})
    EXPECT_EQ(tenthsText(tenths), text);

  // The sheet of a set with offsets in 0.1 mm: its rulers moved by them, the table's row for a
  // length measured as 99.6 mm giving the value to type on each side.
  const AdjustmentSet set{25, 2, -4, -4, 50, -42, -35};
  const CalibrationSheet sheet = calibrationSheet(210, 297, set, "P", 1200);
  EXPECT_NEAR(calibrationDeviceX(100, set), 100 / 25.4 * 1200 + offsetDots(0, -35, set), 1e-6);
  EXPECT_NEAR(calibrationDeviceY(0, set), static_cast<double>(offsetDots(0, -42, set)), 1e-6);
  auto row = [&sheet](const std::string& first) {
    std::vector<std::string> cells;
    for (std::size_t i = 0; i < sheet.texts.size(); ++i)
      if (sheet.texts[i].text == first)
        for (std::size_t j = i; j < std::min(i + 3, sheet.texts.size()); ++j) cells.push_back(sheet.texts[j].text);
    return cells;
  };
  EXPECT_EQ(row("99.6mm"), (std::vector<std::string>{"99.6mm", "-3.1", "-3.8"}));
  const auto said = std::find_if(sheet.texts.begin(), sheet.texts.end(), [](const SheetText& t) {
    return t.text == sjis::lit("印字位置縦：-4.2mm　横：-3.5mm");
  });
  EXPECT_NE(said, sheet.texts.end());
}

}  // namespace
}  // namespace vendaro::formprint
