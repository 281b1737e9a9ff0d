// The two date fields of the estimate sheet: a double-click opens the date dialog on the field's
// date and writes the picked date back as an era date text; a date typed by hand is written in
// that form when the box is left, and text that is no date is refused.

#include "app/ui/EstimateForm.h"
#include "book/eradate.h"
#include "book/estimate_table.h"
#include "book/ui/DateSetDlg.h"
#include "platform/sjis.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qtext.h"

namespace vendaro::app::ui {

using vendaro::ui::toQ;
using vendaro::ui::u8;

void TEstimateDataForm::editDate(const char* fieldUtf8) {
  if (!dateDialog_) return;
  const std::string field = sjis::lit(fieldUtf8);
  if (!source_->updateRecord()) return;
  dateDialog_->setDate(era::charToDate(cursor_->text(field)));
  vendaro::ui::dialogs().exec(*dateDialog_);
  std::string picked = dateDialog_->resultText();
  if (picked.empty()) return;
  era::changeChar(picked);
  source_->run([&](table::Cursor& c) {
    if (c.state() == table::Cursor::State::Browse) c.edit();
    c.setText(field, picked);
  });
}

void TEstimateDataForm::bindDateBox(vendaro::ui::DBMemo* box, const char* captionUtf8) {
  // Typed as people write dates (2026/12/24, 12/24, R8.12.24, ...), stored as an era date text.
  // Text that is no date is refused with a message and the focus stays in the box.
  box->readTyped = [](const std::string& typed) { return book::dateToStore(typed, today()); };
  box->caption = [captionUtf8] { return u8(captionUtf8); };
}

void TEstimateDataForm::refuseUnreadableDatesOnSave() {
  // Whatever way the edit came (a box, the list page's grid, a copy), it is not saved with a date
  // that is no date. Bulk work in one transaction (a restore) stores what its file holds.
  auto before = cursor_->beforePost;
  cursor_->beforePost = [before](table::Cursor& c) {
    if (!c.inTransaction()) book::refuseUnreadableDates(c);
    if (before) before(c);
  };
}

}  // namespace vendaro::app::ui
