/*
 * Turns layout positions into device positions and runs one form print through a SheetDevice.
 * devicePosition applies the pitch shift, the set's A/B scale and its offsets; formRect and
 * placeItems both go through it, so the form image and the text move together. printForms reads
 * the form image once, then for each sheet draws the image and freshly evaluated items. For a
 * continuous layout it steps the estimates cursor between sheets and calls finish once after the
 * loop.
 */
#include "formprint/print_run.h"

#include <cstdint>
#include <limits>

#include "platform/settings_file.h"
#include "platform/sjis.h"

namespace vendaro::formprint {
namespace {

// Saturates rather than wraps: a product past the int32 range lands on its edge when narrowed to
// int.
int to32(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int>(v);
}

/// v × A div B, truncating toward zero (C++ division does).
int64_t scaled(int64_t v, const AdjustmentSet& set) {
  // A denominator of 0 is read as 1 so the division cannot trap; sets read by loadPrinterSettings
  // are already held at 1 or more.
  const int64_t b = set.denominator == 0 ? 1 : set.denominator;
  return v * set.numerator / b;
}

}  // namespace

DevicePoint devicePosition(int x, int y, int shift, int points, const AdjustmentSet& set) {
  // The shift is in layout units, rounded at the hundredths: 3 cells at pitch 50 and 10 points
  // give (3×50×10+50)/100 = 15.
  const int64_t shiftUnits = (int64_t{shift} * set.pitch * points + 50) / 100;
  const int64_t hOffset = horizontalOffsetDots(set);
  const int64_t vOffset = verticalOffsetDots(set);
  // The shift joins x before scaling, and the offsets, already in device units, are added after
  // it. With the default set (1000/267, H 1 mm) and x 100 with no shift: 100000/267 = 374, plus
  // 3×1000/267 = 11, gives X 385.
  return {to32(scaled(x + shiftUnits, set) + hOffset), to32(scaled(y, set) + vOffset)};
}

DeviceRect formRect(int paperWidthMm, int paperHeightMm, const AdjustmentSet& set) {
  return {devicePosition(0, 0, 0, 0, set),
          devicePosition(mmToLayoutUnits(paperWidthMm), mmToLayoutUnits(paperHeightMm), 0, 0, set)};
}

std::vector<PlacedText> placeItems(LayoutTables& layout, const ItemEvaluator& evaluator, const AdjustmentSet& set) {
  std::vector<PlacedText> placed;
  // Items are placed in item-number order, so the vector follows numbers 1 to kItemCount.
  for (int k = 1; k <= kItemCount; ++k) {
    const std::string expression = layout.item(k);
    if (expression.empty()) continue;
    // Print mode is used here, and value.number becomes the item's shift in cells.
    ItemValue value = evaluator.menuTextCheck(expression, EvalMode::Print);
    if (value.text.empty()) continue;
    const int points = layout.itemSize(k);
    const int x = layout.itemX(k), y = layout.itemY(k);
    PlacedText item{std::move(value.text), points, devicePosition(x, y, value.number, points, set), std::nullopt};
    // The edge is the same x shifted by fieldWidth cells; e.g. 8 cells at pitch 50 and 10 points
    // lie 40 layout units to the right before scaling.
    if (value.fieldWidth != 0) item.rightEdge = devicePosition(x, y, value.fieldWidth, points, set).x;
    placed.push_back(std::move(item));
  }
  return placed;
}

std::string findFormImage(const std::string& programDirectory, const std::string& formName) {
  if (formName.empty()) return {};
  // Form names are CP932 like every stored text; the file system spells them in UTF-8.
  const std::string base = joinPath(programDirectory, sjis::toUtf8(formName));
  // ".jpg" is tried first, so it wins when both files exist.
  for (const char* extension : {".jpg", ".bmp"})
    if (fileExists(base + extension)) return base + extension;
  return {};
}

int printForms(SheetDevice& device, LayoutTables& layout, table::Cursor& estimates, const ItemEvaluator& evaluator,
               const RunSettings& settings) {
  std::string image;
  if (layout.printForm()) image = findFormImage(settings.programDirectory, layout.formName());
  // Loading happens before the first beginSheet, so a throw here leaves no sheet begun and finish
  // is never called.
  if (!image.empty()) device.loadForm(image);
  const DeviceRect form = formRect(layout.paperWidth(), layout.paperHeight(), settings.set);
  const bool continuous = settings.sheets == RunSettings::Sheets::AsLayout ? layout.continuous()
                                                                           : settings.sheets == RunSettings::Sheets::All;
  // A single-sheet run prints whatever estimate the cursor is on, without moving it.
  if (continuous) estimates.first();
  int sheets = 0;
  for (;;) {
    device.beginSheet();
    if (!image.empty()) device.drawForm(form);
    // Items are re-evaluated on every sheet, so each sheet shows the values of the estimate then
    // current.
    for (const PlacedText& item : placeItems(layout, evaluator, settings.set)) device.drawText(item, settings.face);
    device.endSheet();
    ++sheets;
    if (!continuous) break;
    // eof is tested only after next, so the first sheet always prints and the cursor stays where
    // next last left it.
    estimates.next();
    if (estimates.eof()) break;
  }
  device.finish();
  return sheets;
}

}  // namespace vendaro::formprint
