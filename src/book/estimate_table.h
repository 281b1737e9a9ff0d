#pragma once
// The estimate table: opening Estimate.DB and the hook that runs before every save.

#include <memory>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/table/cursor.h"

namespace vendaro::book {

/// The item number of an estimate created on the date the text reads as (what the text lacks is
/// taken from `today`): year × 10000 + month × 100 + day. Throws TableError when that number does
/// not fit a 32-bit integer (a year beyond 214747).
int32_t itemNumberFor(std::string_view created, const Date& today);

/// The before-post hook: writes 項番 from 作成日 against today's date.
void deriveItemNumber(table::Cursor& cursor);

/// What a person is told of a date box whose text is no date (CP932, without the box's caption).
std::string unreadableDateMessage(std::string_view typed);

/// The text a date box stores for what was typed: nothing for nothing, the era date text of a date
/// readable as era::readTypedDate reads it (against `today`). Throws TableError with
/// unreadableDateMessage for any other text.
std::string dateToStore(std::string_view typed, const Date& today);

/// A check before an estimate typed on the sheet is saved: throws TableError, headed by the box's
/// caption, when 作成日 or 見積有効期限 holds text that is no date. An empty date passes.
void refuseUnreadableDates(const table::Cursor& estimate);

/// Opens (creating when missing) Estimate.DB in the CARDATA directory, with deriveItemNumber as its
/// before-post hook. The cursor is in the natural order, on the first record.
std::unique_ptr<table::Cursor> openEstimateTable(const std::string& cardataDirectory);

/// Opens Estimate.DB to read one committed state of it, also while the desktop program has it
/// open (table::Cursor::openForReading): for a backup or a dump. Nothing can be saved through it.
std::unique_ptr<table::Cursor> openEstimateTableForReading(const std::string& cardataDirectory);

}  // namespace vendaro::book
