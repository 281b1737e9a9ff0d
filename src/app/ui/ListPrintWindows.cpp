/*
 * Builds the list-printing windows and wires three menu items: PrintSB opens the print-settings
 * dialog, S1 the print-width window, and PrintB prints the list with the current settings and
 * widths. Both windows take the form as parent, and the width window has its position kept through
 * TRestorePos. After a print that goes through, the main window shows a hint whose text depends on
 * whether every estimate was printed.
 */
#include "app/ui/ListPrintWindows.h"

#include <QAction>

#include "app/ui/EstimateForm.h"
#include "listprint/ui/InDataLenForm.h"
#include "listprint/ui/ListPrinting.h"
#include "listprint/ui/PrintPatternDlg.h"
#include "platform/ui/qtext.h"
#include "prefs/ui/RestorePos.h"

namespace vendaro::app::ui {

void createListPrintWindows(TEstimateDataForm& form, const std::string& programDirectory,
                            const std::string& cardataDirectory) {
  auto* settings = new listprint::ui::TPrintPatDlg(programDirectory, &form);
  auto* widths = new listprint::ui::TInDTLenForm(cardataDirectory, &form);
  prefs::ui::TRestorePos::attach(widths, prefs::PlacedWindow::PrintWidth);

  QAction* settingsItem = form.menuItem(QStringLiteral("PrintSB"));
  settingsItem->setEnabled(true);
  QObject::connect(settingsItem, &QAction::triggered, settings, [settings] { settings->showSettings(); });
  QAction* widthsItem = form.menuItem(QStringLiteral("S1"));
  widthsItem->setEnabled(true);
  QObject::connect(widthsItem, &QAction::triggered, widths, [widths] { widths->showWidths(); });
  QAction* printItem = form.menuItem(QStringLiteral("PrintB"));
  printItem->setEnabled(true);
  TEstimateDataForm* main = &form;
  QObject::connect(printItem, &QAction::triggered, settings, [main, settings, widths] {
    // When printList returns false the command ends without a hint; widths are read at the moment
    // of printing, so changes made through S1 apply to the next print.
    if (!listprint::ui::printList(main, main->dataSource(), *settings, widths->widths())) return;
    // A list of every estimate leaves the sheet on the last one printed: the dealer is told so.
    main->showHint(settings->settings().count == listprint::OutputCount::All
                       ? vendaro::ui::u8("一覧印刷が終わりました。表示中は最後に印刷した見積です。")
                       : vendaro::ui::u8("一覧印刷が終わりました。"));
  });
}

}  // namespace vendaro::app::ui
