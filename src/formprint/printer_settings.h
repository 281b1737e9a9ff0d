#pragma once
// Printer adjustment sets: how layout units become a printer's device units. Up to three sets,
// each tied to a printer by name, kept in "ToolEdit.INI" (scale, offsets and printer name of each
// set, 15 lines) and "ToolEdit1.INI" (the character pitch of each set, 3 lines).

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace vendaro::formprint {

/// One printer adjustment set.
struct AdjustmentSet {
  AdjustmentSet() = default;
  AdjustmentSet(int a, int b, int v, int h, int p, std::optional<int> vTenths = std::nullopt,
                std::optional<int> hTenths = std::nullopt)
      : numerator(a), denominator(b), vertical(v), horizontal(h), pitch(p), verticalTenths(vTenths),
        horizontalTenths(hTenths) {}
  int numerator = 1000;   ///< printer scale A: device units per B layout units
  int denominator = 267;  ///< printer scale B
  int vertical = 0;       ///< vertical offset V, whole mm ("ToolEdit.INI")
  int horizontal = 1;     ///< horizontal offset H, whole mm
  int pitch = 50;         ///< character pitch P, tenths: one cell is P x size / 100 layout units
  /// The offsets in 0.1 mm ("ToolEditPos.INI"), when the set has them; they then win over the
  /// whole millimetres, which are their rounding. A set without them moves by whole millimetres
  /// of 3 layout units each, as it always did.
  std::optional<int> verticalTenths;
  std::optional<int> horizontalTenths;
  bool operator==(const AdjustmentSet& o) const {
    return numerator == o.numerator && denominator == o.denominator && vertical == o.vertical &&
           horizontal == o.horizontal && pitch == o.pitch && verticalTenths == o.verticalTenths &&
           horizontalTenths == o.horizontalTenths;
  }
};

/// The whole millimetres nearest to an offset in 0.1 mm (halves away from zero).
int roundedMm(int tenths);

/// An offset in device units, as the print run moves every item and the form image by it:
/// whole mm × 379 div 100 layout units × A div B, or, for an offset in 0.1 mm, tenths × 379 × A
/// div (1000 × B), truncating toward zero.
int64_t offsetDots(int mm, std::optional<int> tenths, const AdjustmentSet& set);
inline int64_t horizontalOffsetDots(const AdjustmentSet& set) {
  return offsetDots(set.horizontal, set.horizontalTenths, set);
}
inline int64_t verticalOffsetDots(const AdjustmentSet& set) { return offsetDots(set.vertical, set.verticalTenths, set); }

/// The range a value of a set is held in.
struct ValueRange {
  int min;
  int max;
  int clamp(int v) const { return v < min ? min : v > max ? max : v; }
};
constexpr ValueRange kScaleRange{1, 1000};   ///< A and B
constexpr ValueRange kOffsetRange{-10, 10};  ///< V and H
constexpr ValueRange kOffsetTenthsRange{-100, 100};  ///< V and H in 0.1 mm
constexpr ValueRange kPitchRange{0, 1000};   ///< P

/// The three sets and their printer names (CP932; empty for none).
struct PrinterSettings {
  std::array<AdjustmentSet, 3> sets;
  std::array<std::string, 3> printers;
  /// Whether each set's values came from "ToolEdit.INI" (the file holds at least its first line).
  /// A set that was not stored is derived from the printer it prints on.
  std::array<bool, 3> stored{};
};

/// What a printer reports of itself: its resolution, and how far its printable area, where device
/// position (0, 0) is, lies from the paper's left and top edges.
struct PrinterGeometry {
  int dotsPerInch = 0;
  double leftMarginMm = 0;
  double topMarginMm = 0;
};

/// The set for a printer that has none stored: A/B makes one layout unit 1/96 inch on the paper,
/// and V and H put layout position 0 on the paper's edges to 0.1 mm (each held within -10 to
/// 10 mm). The character pitch is the default. A printer reporting no
/// resolution gets the default set.
AdjustmentSet deriveAdjustmentSet(const PrinterGeometry& printer);

/// The set of PDF output: derived from the PDF page itself, with the character pitch of set 1
/// (the pitch follows the face, not the printer). The printers' sets never apply to a PDF file.
AdjustmentSet pdfAdjustmentSet(const PrinterGeometry& pdf, int pitch);

/// Reads "ToolEdit.INI", "ToolEdit1.INI" and "ToolEditPos.INI" (the offsets V and H of sets 1 to
/// 3 in 0.1 mm, six lines) from the program directory. Missing files and the lines a short file
/// lacks keep the defaults; numbers are read as leading integers and brought into range. An
/// offset in 0.1 mm is taken only where it rounds to the whole millimetres of "ToolEdit.INI", so
/// that file, changed by hand or by an older copy of the program, still rules. Throws FileError
/// when a file exists but cannot be read.
PrinterSettings loadPrinterSettings(const std::string& programDirectory);

/// Rewrites the three files whole: "ToolEdit.INI" keeps its 15 lines with the offsets in whole
/// millimetres; the offsets in 0.1 mm go to "ToolEditPos.INI" (an empty line for a set without
/// them). Throws FileError.
void savePrinterSettings(const std::string& programDirectory, const PrinterSettings& settings);

/// The set (0..2) for a printer: set 1 when only one printer was installed at start or set 1 has
/// no printer name; else the first of set 3 and set 2 whose name equals the printer's; else set 1.
int chooseAdjustmentSet(const std::string& printerName, bool multiplePrinters,
                        const std::array<std::string, 3>& printers);

}  // namespace vendaro::formprint
