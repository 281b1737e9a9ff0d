/*
 * Tests reading, writing, choosing and deriving the three printer adjustment sets. ToolEdit.INI
 * holds five lines per set: numerator, denominator, vertical and horizontal whole millimetres, and
 * printer name. ToolEdit1.INI holds one P value per set, and ToolEditPos.INI holds vertical and
 * horizontal tenths of a millimetre per set. A missing or short file leaves the remaining values
 * at their defaults. The values are traced through clamping, round trips and the stored flags, and
 * through devicePosition to show where items land on paper.
 */
#include "formprint/printer_settings.h"

#include "formprint/print_run.h"

#include <fstream>
#include <optional>
#include <gtest/gtest.h>

#include "platform/settings_file.h"
#include "platform/sjis.h"
#include "support/temp_dir.h"

namespace vendaro::formprint {
namespace {

// Reads the file as raw bytes so CR LF endings and Shift JIS names compare exactly.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(PrinterSettings, FilesAreReadIntoRangeAndShortFilesFillWhatTheyHave) {
  struct Case {
    const char* name;
    std::vector<std::string> toolEdit;   // empty: no file
    std::vector<std::string> toolEdit1;  // empty: no file
    std::array<AdjustmentSet, 3> sets;
    std::array<std::string, 3> printers;
  };
  const AdjustmentSet d;
  // In the second row, numerator 2000 clamps to 1000, denominator 0 becomes 1, and the offsets -15
  // and 11 clamp to -10 and 10. " 900x" reads as 900, "abc" ends up as the denominator 1, and "+3"
  // reads as 3. The P values 1001 and -1 clamp to 1000 and 0. Set 3 gets only its P of 75, because
  // ToolEdit.INI stops after set 2.
  const Case cases[] = {
      {"no files: defaults", {}, {}, {d, d, d}, {"", "", ""}},
      {"out of range and not numbers",
       {"2000", "0", "-15", "11", "PrinterA", " 900x", "abc", "+3", "-4", "PrinterB"},
       {"1001", "-1", "75"},
       {AdjustmentSet{1000, 1, -10, 10, 1000}, AdjustmentSet{900, 1, 3, -4, 0}, AdjustmentSet{d.numerator, d.denominator, 0, 1, 75}},
       {"PrinterA", "PrinterB", ""}},
      {"only set 1's scale", {"950", "250"}, {}, {AdjustmentSet{950, 250, 0, 1, 50}, d, d}, {"", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    if (!c.toolEdit.empty()) writeSettingsLines(dir.file("ToolEdit.INI"), c.toolEdit);
    if (!c.toolEdit1.empty()) writeSettingsLines(dir.file("ToolEdit1.INI"), c.toolEdit1);
    const PrinterSettings s = loadPrinterSettings(dir.path());
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i + 1);
      EXPECT_EQ(s.sets[i], c.sets[i]);
      EXPECT_EQ(s.printers[i], c.printers[i]);
    }
  }
}

// Set 3 was never given, yet it still writes its defaults 1000, 267, 0, 1 and an empty name, so
// ToolEdit.INI gets all 15 lines. The P values go to ToolEdit1.INI in set order.
TEST(PrinterSettings, SavingWritesFifteenAndThreeLinesThatReadBackTheSame) {
  test::TempDir dir;
  PrinterSettings s;
  s.sets[0] = {900, 267, -2, 1, 55};
  s.sets[1] = {1000, 300, 0, 0, 60};
  s.printers = {sjis::lit("事務所"), "PrinterB", ""};
  savePrinterSettings(dir.path(), s);
  EXPECT_EQ(slurp(dir.file("ToolEdit.INI")),
            "900\r\n267\r\n-2\r\n1\r\n" + sjis::lit("事務所") +
                "\r\n1000\r\n300\r\n0\r\n0\r\nPrinterB\r\n1000\r\n267\r\n0\r\n1\r\n\r\n");
  EXPECT_EQ(slurp(dir.file("ToolEdit1.INI")), "55\r\n60\r\n50\r\n");
  const PrinterSettings back = loadPrinterSettings(dir.path());
  EXPECT_EQ(back.sets, s.sets);
  EXPECT_EQ(back.printers, s.printers);
}

// The result is a 0-based set index. With one printer at start it is always 0. With several
// printers, an unnamed set 1 also forces 0. Otherwise set 3 and then set 2 are compared by name,
// and set 1 is the fallback, including for a printer that no set names.
TEST(PrinterSettings, TheSetOfAPrinter) {
  struct Case {
    const char* printer;
    bool multiple;
    std::array<std::string, 3> names;
    int set;
  };
  const Case cases[] = {
      {"B", false, {"A", "B", "C"}, 0},  // one printer at start: set 1 always
      {"B", true, {"", "B", "C"}, 0},    // set 1 unnamed: set 1 for every printer
      {"B", true, {"A", "B", "C"}, 1},
      {"C", true, {"A", "B", "C"}, 2},
      {"B", true, {"A", "B", "B"}, 2},   // set 3 is compared first
      {"A", true, {"A", "B", "C"}, 0},
      {"Z", true, {"A", "B", "C"}, 0},   // a printer no set names
      {"", true, {"A", "", "C"}, 1},     // an unnamed printer matches an unnamed set 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.printer) + (c.multiple ? " multiple" : " single"));
    EXPECT_EQ(chooseAdjustmentSet(c.printer, c.multiple, c.names), c.set);
  }
}

// A set counts as stored once the file reaches its first line. Four lines store set 1 even without
// its name, and a sixth line stores set 2 with only its numerator.
TEST(PrinterSettings, ASetIsStoredOnlyWhereTheFileHoldsIt) {
  struct Case {
    const char* name;
    std::vector<std::string> toolEdit;  // empty: no file
    std::array<bool, 3> stored;
  };
  const Case cases[] = {
      {"no file", {}, {false, false, false}},
      {"set 1 only", {"1000", "267", "0", "1"}, {true, false, false}},
      {"set 1 with its name", {"1000", "267", "0", "1", "P1"}, {true, false, false}},
      {"sets 1 and 2", {"1000", "267", "0", "1", "P1", "900"}, {true, true, false}},
      {"all three", std::vector<std::string>(15, "5"), {true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    if (!c.toolEdit.empty()) writeSettingsLines(dir.file("ToolEdit.INI"), c.toolEdit);
    EXPECT_EQ(loadPrinterSettings(dir.path()).stored, c.stored);
  }
}

// The scale is dots per inch over 96 as a reduced fraction: 1200 gives 25/2, 600 gives 25/4, 360
// gives 15/4 and 300 gives 25/8. The top margin becomes a negative vertical offset and the left
// margin a negative horizontal one, kept in tenths and in whole millimetres rounded from those
// tenths: -46 becomes -5 and -35 becomes -4. Values past the fields clamp, and a resolution of 0
// yields the default set.
TEST(PrinterSettings, ADerivedSetPutsLayoutUnitsOnThePaperAt96PerInch) {
  struct Case {
    const char* name;
    PrinterGeometry printer;
    AdjustmentSet set;
  };
  const AdjustmentSet d;
  const Case cases[] = {
      {"1200 dpi, no margins", {1200, 0, 0}, {25, 2, 0, 0, 50, 0, 0}},
      {"600 dpi, a sixth of an inch all round", {600, 4.23, 4.23}, {25, 4, -4, -4, 50, -42, -42}},
      {"360 dpi, 3 mm left, 5 mm top", {360, 3.0, 5.0}, {15, 4, -5, -3, 50, -50, -30}},
      {"1200 dpi, 3.46 mm left, 4.6 mm top", {1200, 3.46, 4.6}, {25, 2, -5, -4, 50, -46, -35}},
      {"300 dpi", {300, 0, 0}, {25, 8, 0, 0, 50, 0, 0}},
      {"margins past the offsets' range", {600, 25, 12}, {25, 4, -10, -10, 50, -100, -100}},
      {"a resolution past the fields", {200000, 0, 0}, {1000, 1, 0, 0, 50, 0, 0}},
      {"no resolution reported", {0, 4, 4}, d},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(deriveAdjustmentSet(c.printer), c.set);
  }
  // Through the print run's formula: an item 100 layout units (100/96 inch) in lands 100/96 inch
  // from the paper's edge, to within a tenth of a millimetre's rounding of the margin.
  for (const PrinterGeometry& printer : {PrinterGeometry{600, 4.23, 6.0}, PrinterGeometry{1200, 3.46, 4.23}}) {
    SCOPED_TRACE(printer.dotsPerInch);
    const DevicePoint at = devicePosition(100, 100, 0, 10, deriveAdjustmentSet(printer));
    const double dpi = printer.dotsPerInch;
    EXPECT_NEAR(at.x / dpi * 25.4 + printer.leftMarginMm, 100 * 25.4 / 96, 0.1);
    EXPECT_NEAR(at.y / dpi * 25.4 + printer.topMarginMm, 100 * 25.4 / 96, 0.1);
  }
}

// Tenths are kept only while they round to the whole millimetres in ToolEdit.INI. -42 and -38 both
// round to -4 and stand, but a horizontal of -2 drops the -38. Without ToolEdit.INI, the default 0
// and 1 agree with 4 and 12. Empty lines or no file give no tenths, and -150 and 104 clamp to -100
// and 100.
TEST(PrinterSettings, OffsetsInTenthsOfAMillimetreAreKeptBesideTheWholeMillimetres) {
  struct Case {
    const char* name;
    std::vector<std::string> toolEdit;     // empty: no file
    std::vector<std::string> toolEditPos;  // empty: no file
    std::optional<int> vertical, horizontal;
  };
  const Case cases[] = {
      {"both files agree", {"25", "2", "-4", "-4"}, {"-42", "-38"}, -42, -38},
      {"ToolEdit.INI changed since: it rules", {"25", "2", "-4", "-2"}, {"-42", "-38"}, -42, std::nullopt},
      {"no ToolEdit.INI: the default whole millimetres", {}, {"4", "12"}, 4, 12},
      {"empty lines", {"25", "2", "-4", "-4"}, {"", ""}, std::nullopt, std::nullopt},
      {"no ToolEditPos.INI", {"25", "2", "-4", "-4"}, {}, std::nullopt, std::nullopt},
      {"beyond the range", {"25", "2", "-10", "10"}, {"-150", "104"}, -100, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    if (!c.toolEdit.empty()) writeSettingsLines(dir.file("ToolEdit.INI"), c.toolEdit);
    if (!c.toolEditPos.empty()) writeSettingsLines(dir.file("ToolEditPos.INI"), c.toolEditPos);
    const AdjustmentSet set = loadPrinterSettings(dir.path()).sets[0];
    EXPECT_EQ(set.verticalTenths, c.vertical);
    EXPECT_EQ(set.horizontalTenths, c.horizontal);
  }

  // Saved: ToolEdit.INI keeps its 15 lines in whole millimetres, the tenths go beside it.
  test::TempDir dir;
  // Saving writes whole millimetres rounded from the tenths, -16 to -2 and 12 to 1, and puts the
  // tenths in ToolEditPos.INI. Where a set has no tenths, an empty line is written.
  PrinterSettings s;
  s.sets[0] = {900, 267, 0, 0, 55, -16, 12};
  s.sets[2] = {1000, 267, 0, 1, 50, std::nullopt, 5};
  savePrinterSettings(dir.path(), s);
  EXPECT_EQ(slurp(dir.file("ToolEdit.INI")),
            "900\r\n267\r\n-2\r\n1\r\n\r\n1000\r\n267\r\n0\r\n1\r\n\r\n1000\r\n267\r\n0\r\n1\r\n\r\n");
  EXPECT_EQ(slurp(dir.file("ToolEditPos.INI")), "-16\r\n12\r\n\r\n\r\n\r\n5\r\n");
  // Reloading fills the whole millimetres from the rounded tenths, so the expected set must carry
  // -2 and 1.
  s.sets[0].vertical = -2;
  s.sets[0].horizontal = 1;
  EXPECT_EQ(loadPrinterSettings(dir.path()).sets, s.sets);

  // A tenth of a millimetre moves an item by that much: -4.2 mm at 1200 dpi is -198 dots
  // (-4.19 mm), where whole millimetres could only give -4 (-187 dots, 3 layout units a mm).
  struct Offset {
    AdjustmentSet set;
    int dots;
  };
  // With tenths, the offset becomes dots without first stopping at whole layout units. 10 tenths
  // at 1000/267 is 3.78 units and 14 dots, where 1 whole millimetre gives 3 units and 11 dots. 3
  // tenths give 4 dots.
  for (const Offset& o : {Offset{{25, 2, 0, -4, 50, 0, -42}, -198}, Offset{{25, 2, 0, -4, 50}, -187},
                          Offset{{1000, 267, 0, 1, 50}, 11}, Offset{{1000, 267, 0, 1, 50, 0, 10}, 14},
                          Offset{{1000, 267, 0, 0, 50, 0, 3}, 4}}) {
    SCOPED_TRACE(o.dots);
    EXPECT_EQ(devicePosition(0, 0, 0, 10, o.set).x, o.dots);
  }
}

}  // namespace
}  // namespace vendaro::formprint
