/*
 * Builds the form-printing windows for the main form and hooks them to its menu. A layout editor,
 * a printer-settings dialog and two selection dialogs are made with the form as parent and handed
 * together to one FormPrinting object, which fills the ten Print menu items. Before the print menu
 * is first built, a new book may be given the plain-paper estimate layout. Two steps queued on the
 * form's first tick then read the installed printers and, for a book begun before that layout
 * existed, ask once whether to add it, rebuilding the layout list and print menu when it is added.
 */
#include "app/ui/FormPrintWindows.h"

#include <QPrinterInfo>

#include "app/ui/EstimateForm.h"
#include "formprint/ui/CarPrtForm.h"
#include "formprint/ui/FieldSelectDlg.h"
#include "formprint/ui/FormPrinting.h"
#include "formprint/ui/PlainEstimateForm.h"
#include "formprint/plain_estimate.h"
#include "platform/settings_file.h"
#include "platform/table/cursor.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qtext.h"
#include "formprint/ui/PrintSelectDlg.h"
#include "formprint/ui/ToolEdit.h"
#include "prefs/ui/RestorePos.h"

namespace vendaro::app::ui {

using namespace vendaro::formprint::ui;

void createFormPrintWindows(TEstimateDataForm& form, const std::string& programDirectory,
                            const std::string& cardataDirectory) {
  auto* editor = new TCarPrintForm(programDirectory, cardataDirectory, form.estimates(), form.companyFields(), &form);
  prefs::ui::TRestorePos::attach(editor, prefs::PlacedWindow::LayoutEditor);
  auto* printerSettings = new TToolEditForm(programDirectory, &form);
  editor->setPrinterSettingsDialog(printerSettings);
  auto* printName = new TSelectDlg(programDirectory, &form);
  auto* printOrder = new TPrintSlctDlg(programDirectory, &form);

  // A new book starts with the estimate on plain paper, before the print menu is built from the list.
  try {
    // A failure in the layout tables is shown to the dealer instead of stopping start-up; the
    // print menu is then built from whatever list the editor holds.
    if (formprint::givePlainEstimateToNewBook(editor->tables(), programDirectory)) editor->rereadLayoutList();
  } catch (const std::exception& e) {
    vendaro::ui::dialogs().message(&form, vendaro::ui::toQ(e.what()));
  }

  std::array<QAction*, 10> printMenu{};
  // Print1 to Print10 fill slots 0 to 9; for example k = 3 looks up "Print3" and stores it in
  // printMenu[2].
  for (int k = 1; k <= 10; ++k) printMenu[std::size_t(k - 1)] = form.menuItem(QStringLiteral("Print%1").arg(k));
  auto* printing = new FormPrinting(&form, form.dataSource(), form.companyFields(), programDirectory,
                                    {editor, printerSettings, printName, printOrder}, printMenu);
  printing->setObjectName(QStringLiteral("FormPrinting"));
  printing->buildPrintMenu();
  QAction* settings = form.menuItem(QStringLiteral("PrintS1"));
  settings->setEnabled(true);
  // The lambda is bound to printing as its context object, so the connection goes away if printing
  // is destroyed.
  QObject::connect(settings, &QAction::triggered, printing, [printing] { printing->PrintS1Click(); });
  QAction* order = form.menuItem(QStringLiteral("PrintS2"));
  order->setEnabled(true);
  QObject::connect(order, &QAction::triggered, printing, [printing] { printing->PrintS2Click(); });

  // On the first tick, after the steps before it: several printers offer the printer choices.
  form.firstTickSteps.push_back([printerSettings] {
    // Printer names are read on the first tick, after the steps already queued before this one,
    // not while the windows are being built.
    printerSettings->detectPrinters(QPrinterInfo::availablePrinterNames());
    return true;
  });
  // A book begun before the estimate on plain paper came is offered it once; its own layouts stay.
  TEstimateDataForm* main = &form;
  // programDirectory is captured by copy, so the step still has it after this function has
  // returned and the caller's string is gone.
  form.firstTickSteps.push_back([main, editor, printing, programDirectory] {
    try {
      if (!formprint::shouldOfferPlainEstimate(programDirectory)) return true;
      if (!vendaro::ui::dialogs().confirm(main, vendaro::ui::toQ(formprint::plainEstimateQuestion()))) {
        // A no is recorded so that shouldOfferPlainEstimate stops offering it on later starts.
        formprint::rememberPlainEstimateDeclined(programDirectory);
        return true;
      }
      formprint::installPlainEstimate(editor->tables(), programDirectory, formprint::plainEstimateFormJpeg());
      // Both the editor's layout list and the print menu are reread so the added layout can be
      // printed at once.
      editor->rereadLayoutList();
      printing->buildPrintMenu();
    } catch (const std::exception& e) {
      vendaro::ui::dialogs().message(main, vendaro::ui::toQ(e.what()));
    }
    return true;
  });
}

}  // namespace vendaro::app::ui
