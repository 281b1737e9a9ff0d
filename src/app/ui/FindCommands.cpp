#include "app/ui/FindCommands.h"

#include <QAbstractButton>
#include <QAction>
#include <QTabBar>

#include "app/ui/EstimateForm.h"
#include "book/find.h"
#include "book/ui/FindFieldDlg.h"
#include "book/ui/GoMonthDlg.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qtext.h"

namespace vendaro::app::ui {
namespace {

/// Runs a search from the first estimate of the view or on from the current one, and says when
/// nothing was found.
void search(TEstimateDataForm& form, book::ui::TFindDlg& dialog, bool forward, bool fromStart) {
  auto field = dialog.field();
  auto text = dialog.text();
  if (!field || !text) {
    vendaro::ui::dialogs().message(&form, vendaro::ui::notShiftJisMessage(QString()));
    return;
  }
  if (text->empty()) return;
  bool found = true;
  bool ran = form.dataSource().run([&](table::Cursor& c) {
    c.checkBrowseMode();  // a pending edit is saved first, which shows every estimate again
    if (fromStart) c.first();
    int from = fromStart ? 1 : c.recNo() + (forward ? 1 : -1);
    found = book::findInView(c, *field, *text, from, forward, dialog.matching());
    // A new search that found nothing went through the whole view and ends on its last estimate;
    // find next and previous leave the estimate shown (the last match) where it was.
    if (!found && fromStart && c.recordCount() > 0) c.last();
  });
  if (ran && !found) vendaro::ui::dialogs().message(&form, vendaro::ui::toQ(book::notFoundMessage(*field, *text)));
}

}  // namespace

void findFirst(TEstimateDataForm& form, book::ui::TFindDlg& dialog) {
  if (vendaro::ui::dialogs().exec(dialog) != QDialog::Accepted) return;
  search(form, dialog, true, true);
}

void findAgain(TEstimateDataForm& form, book::ui::TFindDlg& dialog, bool forward) {
  if (!dialog.lastAccepted()) return;
  search(form, dialog, forward, false);
}

void installFind(TEstimateDataForm& form, book::ui::TFindDlg& dialog) {
  auto wire = [&](const char* item, QAbstractButton* speed, std::function<void()> command) {
    QAction* action = form.menuItem(QString::fromLatin1(item));
    action->setEnabled(true);
    QObject::connect(action, &QAction::triggered, &dialog, command);
    speed->setEnabled(true);
    QObject::connect(speed, &QAbstractButton::clicked, &dialog, command);
  };
  TEstimateDataForm* f = &form;
  book::ui::TFindDlg* d = &dialog;
  wire("Find2", form.FindSpeed, [f, d] { findFirst(*f, *d); });
  wire("FindNext1", form.FindNextSpeed, [f, d] { findAgain(*f, *d, true); });
  wire("FindBack1", form.FindBackSpeed, [f, d] { findAgain(*f, *d, false); });
}

void installGoToMonth(TEstimateDataForm& form, book::ui::TGoMonthDlg& dialog) {
  QAction* action = form.menuItem(QStringLiteral("GoMonth1"));
  action->setEnabled(true);
  TEstimateDataForm* f = &form;
  book::ui::TGoMonthDlg* d = &dialog;
  QObject::connect(action, &QAction::triggered, d, [f, d] {
    // The month tabs follow the two fixed tabs; from a fixed tab the newest month is offered.
    const int open = f->TabBar->currentIndex();
    const auto tab = d->choose(f->monthTabs(), open >= 2 ? static_cast<std::size_t>(open - 2) : 0);
    if (tab) f->TabBar->setCurrentIndex(static_cast<int>(*tab) + 2);
  });
}

}  // namespace vendaro::app::ui
