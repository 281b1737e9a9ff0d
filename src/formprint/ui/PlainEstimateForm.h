#pragma once
// The plain-paper estimate on a book: given to a new book, offered once to a book without it.

#include <string>
#include <string_view>

namespace vendaro::formprint {

class LayoutTables;

/// The form image of the plain-paper estimate, as the build drew it (JPEG bytes).
std::string_view plainEstimateFormJpeg();

/// Gives a book that never had a layout the plain-paper estimate (tables, list and form image),
/// and lists it where the tables hold it but the list does not (a new seat of a shared book); true
/// when it did. Throws FileError or TableError.
bool givePlainEstimateToNewBook(LayoutTables& tables, const std::string& programDirectory);

/// True when the book should be asked once whether it wants the plain-paper estimate: its layout
/// list lacks it and the dealer has not declined it before.
bool shouldOfferPlainEstimate(const std::string& programDirectory);

/// The question that offers it (CP932).
std::string plainEstimateQuestion();

}  // namespace vendaro::formprint
