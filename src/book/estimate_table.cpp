/*
 * Connects estimate dates to the table. It turns a creation-date text into the integer item number
 * and turns typed dates into the stored era text. It opens Estimate.DB in one of two ways: with a
 * before-post hook that rewrites the item number on each save, or read-only without the hook.
 */
#include "book/estimate_table.h"

#include <climits>
#include <utility>

#include "book/eradate.h"
#include "book/estimate_fields.h"
#include "platform/sjis.h"

namespace vendaro::book {

int32_t itemNumberFor(std::string_view created, const Date& today) {
  Date d = era::charToDate(created, today);
  // Computed in 64 bits so that the range check below sees the true value: 2003-03-20 gives
  // 20030320.
  int64_t number = int64_t{d.year} * 10000 + d.month * 100 + d.day;
  if (number > INT32_MAX || number < INT32_MIN)
    throw table::TableError(sjis::lit("作成日 '") + std::string(created) + sjis::lit("' の年が範囲外です"));
  return static_cast<int32_t>(number);
}

void deriveItemNumber(table::Cursor& cursor) {
  // Uses today(), so a creation date that lacks parts takes them from the current date at save
  // time.
  cursor.setInteger(kItemNumberField, itemNumberFor(cursor.text(kCreatedField), today()));
}

std::string unreadableDateMessage(std::string_view typed) {
  return sjis::lit("「") + std::string(typed) +
         sjis::lit("」は日付として読めません。2026/12/24、12/24、R8.12.24 のように入力するか、"
                   "ダブルクリックしてカレンダーから選んでください。");
}

std::string dateToStore(std::string_view typed, const Date& today) {
  // An empty box stores empty text and is never checked.
  if (typed.empty()) return {};
  const auto date = era::readTypedDate(typed, today);
  if (!date) throw table::TableError(unreadableDateMessage(typed));
  // The stored text is always reformatted, so R8.12.24 and 2026/12/24 are both stored as
  // 令和０８年１２月２４日.
  return era::format(*date);
}

void refuseUnreadableDates(const table::Cursor& estimate) {
  static const std::pair<std::string, std::string> dates[] = {
      {sjis::lit("作成日"), sjis::lit("作成日")},
      {sjis::lit("見積有効期限"), sjis::lit("有効期限")},
  };
  for (const auto& [field, caption] : dates) {
    const std::string text = estimate.text(field);
    // Checked against today's date through the one-argument readTypedDate; the caption, not the
    // field name, heads the message.
    if (!text.empty() && !era::readTypedDate(text))
      throw table::TableError(caption + sjis::lit("：") + unreadableDateMessage(text));
  }
}

std::unique_ptr<table::Cursor> openEstimateTable(const std::string& cardataDirectory) {
  // Makes sure the CARDATA directory exists before the cursor is opened in it.
  table::ensureDirectory(cardataDirectory);
  auto cursor = table::Cursor::open(cardataDirectory, estimateSchema());
  // The hook is set only on this cursor, so the reading cursor below never runs it.
  cursor->beforePost = deriveItemNumber;
  return cursor;
}

std::unique_ptr<table::Cursor> openEstimateTableForReading(const std::string& cardataDirectory) {
  table::ensureDirectory(cardataDirectory);
  return table::Cursor::openForReading(cardataDirectory, estimateSchema());
}

}  // namespace vendaro::book
