#pragma once
// Finding an estimate by a text that one of its fields contains, in the order and filter of the
// current view.

#include <string>
#include <string_view>
#include <vector>

#include "platform/table/cursor.h"

namespace vendaro::book {

/// The fields offered for finding when "EsFind.INI" gives none, in CP932.
std::vector<std::string> defaultFindFields();

/// The field list of the find dialog: the lines of "EsFind.INI" in the program directory, or the
/// default list when the file is missing or has no lines.
std::vector<std::string> loadFindFields(const std::string& programDirectory);

/// How a field's text is compared with the text to find.
enum class FindMatch {
  Exact,   ///< the field holds the bytes of the text
  AsRead,  ///< the same once both are folded (width, hiragana and katakana, blanks and hyphens alike)
};

/// Searches the view from record `from` forwards (or backwards) for the first estimate whose
/// field contains `text`, and moves there. When there is none, it returns false and the current
/// record stays current (after a find next, the last match stays on the sheet). A `from` beyond
/// the view finds nothing; so does a text that folds to nothing (only blanks and hyphens).
/// Throws TableError for a field the table does not have.
bool findInView(table::Cursor& estimates, std::string_view field, std::string_view text, int from, bool forward,
                FindMatch match = FindMatch::Exact);

/// "<field> の <text>は、見つかりませんでした。"
std::string notFoundMessage(std::string_view field, std::string_view text);

}  // namespace vendaro::book
