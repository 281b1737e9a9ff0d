/*
 * Reads, writes and derives printer adjustment sets. loadPrinterSettings fills three sets from
 * three line files, leaving defaults where lines are missing, and keeps a 0.1 mm offset only when
 * it agrees with that set's whole-millimetre line. savePrinterSettings writes the same layout
 * back, with whole millimetres rounded from the tenths, so a save followed by a load returns the
 * tenths. deriveAdjustmentSet builds a set from a printer's resolution and margins. It searches
 * offsets with offsetDots, the formula the print run moves items by. chooseAdjustmentSet picks a
 * set index from the printer name.
 */
#include "formprint/printer_settings.h"

#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include "platform/settings_file.h"
#include "platform/sjis.h"

namespace vendaro::formprint {
namespace {

const char* kSetsFile = "ToolEdit.INI";
const char* kPitchFile = "ToolEdit1.INI";
const char* kOffsetFile = "ToolEditPos.INI";

// An absent line leaves the value as it was; a present one is read as its leading integer, then
// clamped.
void readNumber(const SettingsLines& file, std::size_t line, ValueRange range, int& value) {
  if (auto text = file.get(line)) value = range.clamp(sjis::leadingInt(*text));
}

}  // namespace

PrinterSettings loadPrinterSettings(const std::string& programDirectory) {
  PrinterSettings s;
  const auto sets = SettingsLines::load(joinPath(programDirectory, kSetsFile));
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t base = i * 5;
    AdjustmentSet& set = s.sets[i];
    readNumber(sets, base + 0, kScaleRange, set.numerator);
    readNumber(sets, base + 1, kScaleRange, set.denominator);
    readNumber(sets, base + 2, kOffsetRange, set.vertical);
    readNumber(sets, base + 3, kOffsetRange, set.horizontal);
    // Only the first line decides whether the set counts as stored, even when its later lines are
    // missing.
    s.stored[i] = sets.get(base + 0).has_value();
    if (auto name = sets.get(base + 4)) s.printers[i] = *name;
  }
  const auto pitches = SettingsLines::load(joinPath(programDirectory, kPitchFile));
  for (std::size_t i = 0; i < 3; ++i) readNumber(pitches, i, kPitchRange, s.sets[i].pitch);
  const auto offsets = SettingsLines::load(joinPath(programDirectory, kOffsetFile));
  auto fine = [&offsets](std::size_t line, int mm) -> std::optional<int> {
    const auto text = offsets.get(line);
    if (!text || text->empty()) return std::nullopt;
    const int tenths = kOffsetTenthsRange.clamp(sjis::leadingInt(*text));
    // E.g. 27 tenths round to 3 mm; when the whole-mm line says 2, the tenths are dropped and the
    // set moves by 2 mm.
    if (roundedMm(tenths) != mm) return std::nullopt;
    return tenths;
  };
  for (std::size_t i = 0; i < 3; ++i) {
    s.sets[i].verticalTenths = fine(i * 2, s.sets[i].vertical);
    s.sets[i].horizontalTenths = fine(i * 2 + 1, s.sets[i].horizontal);
  }
  return s;
}

void savePrinterSettings(const std::string& programDirectory, const PrinterSettings& s) {
  std::vector<std::string> lines, offsets;
  auto mm = [](int whole, std::optional<int> tenths) { return tenths ? roundedMm(*tenths) : whole; };
  auto fine = [](std::optional<int> tenths) { return tenths ? std::to_string(*tenths) : std::string(); };
  for (std::size_t i = 0; i < 3; ++i) {
    const AdjustmentSet& set = s.sets[i];
    for (int v : {set.numerator, set.denominator, mm(set.vertical, set.verticalTenths),
                  mm(set.horizontal, set.horizontalTenths)})
      lines.push_back(std::to_string(v));
    lines.push_back(s.printers[i]);
    offsets.push_back(fine(set.verticalTenths));
    offsets.push_back(fine(set.horizontalTenths));
  }
  writeSettingsLines(joinPath(programDirectory, kSetsFile), lines);
  writeSettingsLines(joinPath(programDirectory, kOffsetFile), offsets);
  writeSettingsLines(joinPath(programDirectory, kPitchFile),
                     {std::to_string(s.sets[0].pitch), std::to_string(s.sets[1].pitch), std::to_string(s.sets[2].pitch)});
}

AdjustmentSet deriveAdjustmentSet(const PrinterGeometry& printer) {
  AdjustmentSet set;
  const int dpi = printer.dotsPerInch;
  // No resolution gives the default-constructed set (1000/267, V 0, H 1, pitch 50).
  if (dpi <= 0) return set;
  // Device dots per layout unit: dpi / 96, as an exact fraction when it fits the fields.
  const int g = std::gcd(dpi, 96);
  set.numerator = dpi / g;
  set.denominator = 96 / g;
  // Only a reduced numerator above 1000 lands here; e.g. 1001 dpi (gcd 1) becomes 1000 over
  // lround(95.9) = 96.
  if (set.numerator > kScaleRange.max) {
    set.numerator = kScaleRange.max;
    set.denominator = kScaleRange.clamp(static_cast<int>(std::lround(96000.0 / dpi)));
  }
  // The offset in 0.1 mm whose device shift, as the print run computes it, comes nearest to
  // moving the printable area's corner back onto the paper's corner.
  auto nearest = [&set, dpi](double marginMm) {
    // The target is the margin in device dots, negative so it pulls back; e.g. a 4.23 mm margin at
    // 600 dpi is about −99.9 dots.
    const double wanted = -marginMm / 25.4 * dpi;
    int best = 0;
    double bestError = 0;
    // Every tenth from −10 to 10 mm is tried through offsetDots, so the truncation matches the
    // print exactly.
    for (int tenths = kOffsetTenthsRange.min; tenths <= kOffsetTenthsRange.max; ++tenths) {
      const double error = std::fabs(static_cast<double>(offsetDots(0, tenths, set)) - wanted);
      // The first candidate seeds the search; equal errors go to the value nearer zero.
      if (tenths == kOffsetTenthsRange.min || error < bestError ||
          (error == bestError && std::abs(tenths) < std::abs(best))) {
        best = tenths;
        bestError = error;
      }
    }
    return best;
  };
  set.horizontalTenths = nearest(printer.leftMarginMm);
  set.verticalTenths = nearest(printer.topMarginMm);
  // The whole millimetres are rounded from the tenths, within ±10, so they fit kOffsetRange and
  // pass the loader's check.
  set.horizontal = roundedMm(*set.horizontalTenths);
  set.vertical = roundedMm(*set.verticalTenths);
  return set;
}

// Halves go away from zero: 25 gives 3, −25 gives −3 and 24 gives 2.
int roundedMm(int tenths) { return (tenths + (tenths < 0 ? -5 : 5)) / 10; }

int64_t offsetDots(int mm, std::optional<int> tenths, const AdjustmentSet& set) {
  const int64_t b = set.denominator == 0 ? 1 : set.denominator;
  // Tenths skip the whole-mm truncation: with the default set, 10 tenths give
  // 10×379×1000/(1000×267) = 14 dots, but 1 whole mm gives 379/100 = 3 units, then 3000/267 = 11
  // dots.
  if (tenths) return int64_t{*tenths} * 379 * set.numerator / (1000 * b);
  return int64_t{mm} * 379 / 100 * set.numerator / b;
}

AdjustmentSet pdfAdjustmentSet(const PrinterGeometry& pdf, int pitch) {
  AdjustmentSet set = deriveAdjustmentSet(pdf);
  set.pitch = pitch;
  return set;
}

int chooseAdjustmentSet(const std::string& printerName, bool multiplePrinters,
                        const std::array<std::string, 3>& printers) {
  // Set 3 is compared before set 2, so it wins when both carry the printer's name.
  if (!multiplePrinters || printers[0].empty()) return 0;
  if (printerName == printers[2]) return 2;
  if (printerName == printers[1]) return 1;
  return 0;
}

}  // namespace vendaro::formprint
