/*
 * Decides when a book gets the plain-paper estimate layout, and builds the question that offers
 * it. A new book, or a book whose tables hold the record but whose list lacks it, gets the layout
 * installed without being asked. Otherwise the question is asked only while the list lacks the
 * layout and it was not declined before.
 */
#include "formprint/ui/PlainEstimateForm.h"

#include "formprint/layout_list.h"
#include "formprint/plain_estimate.h"
#include "platform/sjis.h"

namespace vendaro::formprint {

bool givePlainEstimateToNewBook(LayoutTables& tables, const std::string& programDirectory) {
  if (!isNewLayoutBook(tables, programDirectory)) {
    // A seat of a shared book that another seat gave it: listed here too, without asking.
    LayoutList list;
    list.read(programDirectory);
    // The function installs nothing and returns false when the list already has the layout or the
    // tables hold no record of it.
    if (listHasPlainEstimate(list) || !plainEstimateRecord(tables)) return false;
  }
  installPlainEstimate(tables, programDirectory, plainEstimateFormJpeg());
  return true;
}

bool shouldOfferPlainEstimate(const std::string& programDirectory) {
  LayoutList list;
  list.read(programDirectory);
  return !listHasPlainEstimate(list) && !plainEstimateDeclined(programDirectory);
}

std::string plainEstimateQuestion() {
  return sjis::lit("普通紙（Ａ４）にそのまま印刷できる見積書「") + plainEstimateName() +
         sjis::lit("」を印刷メニューに追加しますか？\n今あるレイアウトはそのまま残ります。"
                   "「いいえ」を選ぶと、次からはお尋ねしません。");
}

}  // namespace vendaro::formprint
