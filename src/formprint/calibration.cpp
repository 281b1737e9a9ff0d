/*
 * Builds a calibration sheet as lists of lines and texts, all placed through the same mapping from
 * millimetres to device positions that the set implies. The sheet holds the paper's frame,
 * millimetre rulers along the top and left edges, a block describing the set, and a table of
 * offsets to type for measured lengths from 99.0 to 101.0 mm. offsetToType turns a measurement
 * into the offset that would bring the "100" tick to 100 mm.
 */
#include "formprint/calibration.h"

#include "platform/sjis.h"

namespace vendaro::formprint {
namespace {

double scale(const AdjustmentSet& set) {
  // A denominator of 0 is read as 1, so a blank scale prints at A/1 instead of dividing by zero.
  return static_cast<double>(set.numerator) / (set.denominator == 0 ? 1 : set.denominator);
}

// There are 96 layout units per inch, about 3.78 per millimetre.
constexpr double kUnitsPerMm = 96.0 / 25.4;

}  // namespace

std::string tenthsText(int tenths) {
  // Works on the absolute value so the sign is written once: -42 gives "-4.2" and 5 gives "0.5".
  const int a = tenths < 0 ? -tenths : tenths;
  return (tenths < 0 ? "-" : "") + std::to_string(a / 10) + "." + std::to_string(a % 10);
}

int offsetToType(int currentTenths, int measuredTenths) {
  // For a current offset of 15 (1.5 mm) and a measurement of 1003 (100.3 mm), this gives 15 + 1000
  // - 1003 = 12, that is 1.2 mm. The result is clamped to the offsets' range.
  return kOffsetTenthsRange.clamp(currentTenths + 1000 - measuredTenths);
}

double calibrationDeviceX(double mm, const AdjustmentSet& set) {
  // With scale 1 and no offset, 100 mm lands at about 377.95.
  return mm * kUnitsPerMm * scale(set) + static_cast<double>(horizontalOffsetDots(set));
}

double calibrationDeviceY(double mm, const AdjustmentSet& set) {
  return mm * kUnitsPerMm * scale(set) + static_cast<double>(verticalOffsetDots(set));
}

CalibrationSheet calibrationSheet(double paperWidthMm, double paperHeightMm, const AdjustmentSet& set,
                                  const std::string& printerName, int dotsPerInch) {
  CalibrationSheet sheet;
  auto x = [&set](double mm) { return calibrationDeviceX(mm, set); };
  auto y = [&set](double mm) { return calibrationDeviceY(mm, set); };
  // The paper's edges.
  sheet.lines.push_back({x(0), y(0), x(paperWidthMm), y(0)});
  sheet.lines.push_back({x(paperWidthMm), y(0), x(paperWidthMm), y(paperHeightMm)});
  sheet.lines.push_back({x(paperWidthMm), y(paperHeightMm), x(0), y(paperHeightMm)});
  sheet.lines.push_back({x(0), y(paperHeightMm), x(0), y(0)});
  // The rulers along the top and the left edge.
  auto tick = [](int mm) { return mm % 10 == 0 ? 8.0 : mm % 5 == 0 ? 5.0 : 3.0; };
  for (int mm = 1; mm < paperWidthMm; ++mm) {
    sheet.lines.push_back({x(mm), y(0), x(mm), y(tick(mm))});
    if (mm % 10 == 0) sheet.texts.push_back({std::to_string(mm), x(mm + 0.5), y(5.5), 7});
  }
  for (int mm = 1; mm < paperHeightMm; ++mm) {
    sheet.lines.push_back({x(0), y(mm), x(tick(mm)), y(mm)});
    // The left ruler numbers start at 20; 10 gets a tick but no number.
    if (mm % 10 == 0 && mm > 10) sheet.texts.push_back({std::to_string(mm), x(5.5), y(mm + 0.5), 7});
  }
  // The set in words, and how to read the sheet.
  const std::string name = printerName.empty() ? sjis::lit("（PDF 出力）") : printerName;
  // Without a tenths value, the whole-millimetre field is used times ten.
  const int v = set.verticalTenths.value_or(set.vertical * 10);
  const int h = set.horizontalTenths.value_or(set.horizontal * 10);
  const std::string lines[] = {
      sjis::lit("印刷位置の調整用紙"),
      sjis::lit("プリンタ名：") + name,
      sjis::lit("解像度：") + std::to_string(dotsPerInch) + " dpi",
      sjis::lit("プリンタ尺度：") + std::to_string(set.numerator) + sjis::lit("／") + std::to_string(set.denominator),
      sjis::lit("印字位置縦：") + tenthsText(v) + sjis::lit("mm　横：") + tenthsText(h) + "mm",
      sjis::lit("用紙の左端から上の目盛りの「100」の線までを測り、下の表のその長さの行の「横」の値を"),
      sjis::lit("印字位置の横に入れます。縦は用紙の上端から左の目盛りの「100」の線までを測り、「縦」の値を"),
      sjis::lit("入れます（0.1mm 単位）。目盛りの 0 から 100 までが 100mm でなければ、先にプリンタ尺度の"),
      sjis::lit("左側を変えてください。"),
  };
  // The nine lines of text run from 30 mm down in 6 mm steps, so the table header lands at 86 mm
  // after the extra 2 mm.
  double top = 30;
  for (const std::string& line : lines) {
    sheet.texts.push_back({line, x(25), y(top), 9});
    top += 6;
  }
  // What to type for each length measured, 99.0 to 101.0 mm.
  top += 2;
  sheet.texts.push_back({sjis::lit("測った長さ"), x(25), y(top), 8});
  sheet.texts.push_back({sjis::lit("横に入れる値"), x(55), y(top), 8});
  sheet.texts.push_back({sjis::lit("縦に入れる値"), x(85), y(top), 8});
  // There are 21 rows at 4.2 mm each, so the last row sits at 86 + 21 × 4.2 = 174.2 mm from the
  // top.
  for (int measured = 990; measured <= 1010; measured += 1) {
    top += 4.2;
    sheet.texts.push_back({tenthsText(measured) + "mm", x(25), y(top), 8});
    sheet.texts.push_back({tenthsText(offsetToType(h, measured)), x(55), y(top), 8});
    sheet.texts.push_back({tenthsText(offsetToType(v, measured)), x(85), y(top), 8});
  }
  return sheet;
}

}  // namespace vendaro::formprint
