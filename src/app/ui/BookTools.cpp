/*
 * Builds the display-pattern and copy-pattern dialogs as children of the main form and wires their
 * entry points. The display dialog applies its stored column layout to DBGrid1 at once, opens from
 * menu item List1, and on acceptance records the chosen order through chooseColumnOrder. The copy
 * dialog opens from menu item N3 and the CopySpeed button.
 */
#include "app/ui/BookTools.h"

#include <QAbstractButton>
#include <QAction>

#include "app/ui/EstimateForm.h"
#include "book/copy_estimate.h"
#include "book/display_pattern.h"
#include "book/ui/FieldListChooser.h"
#include "book/ui/CopyPatternDlg.h"
#include "book/ui/DsplayPatternDlg.h"
#include "platform/settings_file.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qtext.h"

namespace vendaro::app::ui {

using vendaro::ui::dialogs;
using vendaro::ui::toQ;

book::ui::TDspPatDlg* createDisplayPattern(TEstimateDataForm& form) {
  auto* dialog = new book::ui::TDspPatDlg(form.programDirectory(), &form);
  // A file error while applying the stored layout is only shown as a message; the dialog is still
  // wired into the menu.
  try {
    dialog->applyTo(*form.DBGrid1);
  } catch (const FileError& e) {
    dialogs().message(&form, toQ(e.what()));
  }
  QAction* item = form.menuItem(QStringLiteral("List1"));
  item->setEnabled(true);
  QObject::connect(item, &QAction::triggered, dialog, [dialog] { dialogs().exec(*dialog); });
  // The order just chosen is the one the next start shows, not the one the grid shows now.
  TEstimateDataForm* f = &form;
  QObject::connect(dialog, &QDialog::accepted, f,
                   [f, dialog] { f->chooseColumnOrder(book::shownOrder(dialog->Chooser->chosen())); });
  return dialog;
}

void copyCurrentEstimate(TEstimateDataForm& form, book::ui::TCopyPatDlg& dialog) {
  try {
    // A file error here stops the command before the dialog opens.
    dialog.FormShow();
  } catch (const FileError& e) {
    dialogs().message(&form, toQ(e.what()));
    return;
  }
  // Cancelling, or accepting with no field ticked, leaves the current estimate untouched.
  if (dialogs().exec(dialog) != QDialog::Accepted) return;
  std::vector<std::string> names = dialog.copiedFields();
  if (names.empty()) return;
  form.dataSource().run([&](table::Cursor& c) { book::copyEstimate(c, names); });
}

book::ui::TCopyPatDlg* createCopyPattern(TEstimateDataForm& form) {
  auto* dialog = new book::ui::TCopyPatDlg(form.programDirectory(), &form);
  TEstimateDataForm* f = &form;
  // One command serves both the menu item and the tool button, which starts disabled until this
  // point.
  auto command = [f, dialog] { copyCurrentEstimate(*f, *dialog); };
  QAction* item = form.menuItem(QStringLiteral("N3"));
  item->setEnabled(true);
  QObject::connect(item, &QAction::triggered, dialog, command);
  form.CopySpeed->setEnabled(true);
  QObject::connect(form.CopySpeed, &QAbstractButton::clicked, dialog, command);
  return dialog;
}

}  // namespace vendaro::app::ui
