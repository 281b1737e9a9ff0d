#pragma once
// The ready estimate on plain A4 paper: one table of where each part of the sheet goes, from which
// both its print items and its form image (ruled boxes, section captions, the title 御見積書 and a
// box for the seal) are made, so that the text and the lines cannot drift apart. A new book is
// given the layout; an existing one may take it later.

#include <string>
#include <string_view>
#include <vector>

#include "formprint/layout_list.h"
#include "formprint/layout_tables.h"

namespace vendaro::formprint {

/// A box on the sheet in tenths of a millimetre from the paper's top-left corner.
struct SheetBox {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool overlaps(const SheetBox& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
  bool contains(const SheetBox& o) const {
    return left <= o.left && o.right <= right && top <= o.top && o.bottom <= bottom;
  }
};

/// A ruled line of the form image, in tenths of a millimetre; `weight` is its thickness.
struct RuledLine {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int weight = 2;
};

/// A caption drawn into the form image (UTF-8), its top-left corner in tenths of a millimetre.
struct SheetCaption {
  std::string text;
  int x = 0, y = 0;
  int points = 8;
  bool centred = false;  ///< x is the centre of the text
};

/// One print item of the layout: its expression (UTF-8), layout position, size, and the box of the
/// sheet it prints in.
struct SheetItem {
  std::string expression;
  int x = 0, y = 0;  ///< layout units
  int points = 9;
  SheetBox box;
  /// Right-aligned amounts: the box edge, in tenths of a millimetre, their end stays clear of.
  bool rightAligned = false;
};

/// The whole sheet.
struct PlainEstimateSheet {
  std::vector<RuledLine> lines;
  std::vector<SheetCaption> captions;
  std::vector<SheetItem> items;
};

/// The sheet of "見積書（Ａ４普通紙）".
const PlainEstimateSheet& plainEstimateSheet();

/// The layout's name, which is also its form's name: "見積書（Ａ４普通紙）" in CP932.
const std::string& plainEstimateName();
/// The form image's file name as the file system spells it (UTF-8): the name with ".jpg".
std::string plainEstimateFormFileName();

/// Paper of the layout, in millimetres.
constexpr int kPlainPaperWidth = 210;
constexpr int kPlainPaperHeight = 297;
/// The form image is drawn this many pixels to a layout unit, so that a ruled line falls on the
/// same layout position as the items that belong to it.
constexpr int kPlainFormPixelsPerUnit = 2;

/// Tenths of a millimetre to layout units, to the nearest unit.
int tenthsToLayoutUnits(int tenths);

/// True when the layout list names the plain-paper estimate.
bool listHasPlainEstimate(const LayoutList& list);

/// True for a book that was never given a layout: no layout record and no layout list file.
bool isNewLayoutBook(LayoutTables& tables, const std::string& programDirectory);

/// The layout that holds the plain-paper estimate (by its name), or 0.
int plainEstimateRecord(LayoutTables& tables);

/// Adds the plain-paper estimate as one more layout (the book's own layouts keep their numbers
/// and their place in the list, the new one comes after them), writes its form image `formJpeg`
/// into the program directory unless a file of that name is there, and adds it to the layout list
/// "EsPrintName.INI". The four tables change together or not at all. A book whose tables hold it
/// already (another seat of a shared book added it) only has it listed. Returns its layout number.
/// Throws FileError or TableError.
int installPlainEstimate(LayoutTables& tables, const std::string& programDirectory, std::string_view formJpeg);

/// "EsPlainForm.INI": whether the dealer declined the plain-paper estimate when it was offered,
/// so that it is offered only once.
bool plainEstimateDeclined(const std::string& programDirectory);
void rememberPlainEstimateDeclined(const std::string& programDirectory);

}  // namespace vendaro::formprint
