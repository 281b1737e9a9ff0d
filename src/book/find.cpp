/*
 * Supplies the find dialog's field list and runs a find over the estimates cursor. An exact find
 * uses the cursor's byte search. The other mode folds the wanted text once, folds each stored text
 * as it is visited, and then tests containment. On a match, the cursor moves to the found record.
 */
#include "book/find.h"

#include "platform/settings_file.h"
#include "platform/sjis.h"
#include "platform/text_fold.h"

namespace vendaro::book {

std::vector<std::string> defaultFindFields() {
  std::vector<std::string> out;
  for (const char* name : {"作成日", "見積有効期限", "ふりがな", "氏名", "電話番号", "郵便番号", "住所", "車種", "排気量",
                           "型式", "車体色", "ミッション", "コメント", "年式", "車検満期", "登録番号", "走行距離"})
    out.push_back(sjis::lit(name));
  return out;
}

std::vector<std::string> loadFindFields(const std::string& programDirectory) {
  auto lines = SettingsLines::load(joinPath(programDirectory, "EsFind.INI"));
  // A settings file with no lines is treated the same as a missing one.
  if (lines.size() == 0) return defaultFindFields();
  return lines.lines();
}

bool findInView(table::Cursor& estimates, std::string_view field, std::string_view text, int from, bool forward,
                FindMatch match) {
  int f = estimates.fieldIndex(field);
  int count = estimates.recordCount();
  // An empty view finds nothing, without any search.
  if (count == 0) return false;
  int found = 0;
  if (match == FindMatch::Exact) {
    found = estimates.findContaining(f, text, from, forward);
  } else {
    const std::string wanted = sjis::foldForFind(text);
    // A text that folds to nothing is turned away before any record is visited.
    if (wanted.empty()) return false;
    std::string folded;  // one buffer for every record's text
    found = estimates.findMatching(
        f,
        [&](std::string_view stored) {
          // Folds into the shared buffer, which is reused for each record instead of building a
          // new string.
          sjis::foldForFind(stored, folded);
          return sjis::containsText(folded, wanted);
        },
        from, forward);
  }
  // 0 means no record matched; the current record is left where it was.
  if (found == 0) return false;
  estimates.setRecNo(found);
  return true;
}

std::string notFoundMessage(std::string_view field, std::string_view text) {
  return std::string(field) + sjis::lit(" の ") + std::string(text) + sjis::lit("は、見つかりませんでした。");
}

}  // namespace vendaro::book
