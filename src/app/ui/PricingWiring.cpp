#include "app/ui/PricingWiring.h"

#include <QToolButton>
#include <algorithm>
#include <map>
#include <memory>

#include "book/estimate_fields.h"
#include "platform/settings_file.h"
#include "platform/sjis.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qtext.h"
#include "pricing/amounts.h"
#include "pricing/credit.h"
#include "pricing/discount.h"
#include "pricing/pick_lists.h"
#include "pricing/ui/CarTaxListForm.h"
#include "pricing/ui/CreditDlg.h"
#include "pricing/ui/ListEdit.h"
#include "pricing/ui/RefSelectDlg.h"
#include "pricing/ui/ServiceDlg.h"
#include "pricing/ui/ZeiSForm.h"

namespace vendaro::app::ui {

using vendaro::ui::dialogs;
using vendaro::ui::toQ;
using vendaro::ui::u8;

namespace {

QStringList toList(const std::vector<std::string>& entries) {
  QStringList out;
  for (const auto& e : entries) out << toQ(e);
  return out;
}

/// Why an estimate whose totals could not be computed is not saved.
QString staleMessage() {
  return u8("合計が計算できていないため、この見積は登録できません。大きすぎる金額を直してください。");
}

vendaro::ui::DBComboBox* box(TEstimateDataForm& form, const char* name) {
  return form.control<vendaro::ui::DBComboBox>(QString::fromLatin1(name));
}

/// Runs work on the current estimate, the record shown again afterwards. A figure too large is
/// said in a message naming `box` and the figure, and stays in the status bar; any other failure
/// is said in a message box. False when it failed.
bool recalculate(TEstimateDataForm& form, const QString& box, const std::function<void(table::Cursor&)>& work) {
  QString tooLarge;
  bool ok = form.dataSource().run([&](table::Cursor& c) {
    try {
      work(c);
    } catch (const pricing::AmountTooLarge& e) {
      tooLarge = toQ(e.what());
    }
  });
  if (!tooLarge.isEmpty()) {
    form.showFigureHint(tooLarge);
    dialogs().message(&form, u8("「%1」の金額で、%2。").arg(box, tooLarge));
    return false;
  }
  return ok;
}

/// Editing one pick list: the heading, the entries of its first box, the editor, and on OK the
/// new entries into every box and the list file.
void editPickList(TEstimateDataForm& form, pricing::ui::TListEditForm& editor, const pricing::PickList& list) {
  editor.setHeading(toQ(pricing::pickListHeading(list)));
  QStringList entries;
  auto* first = box(form, list.boxes.front());
  for (int i = 0; i < first->count(); ++i) entries << first->itemText(i);
  editor.setEntries(entries);
  if (dialogs().exec(editor) != QDialog::Accepted) return;
  entries = editor.entries();
  std::vector<std::string> lines;
  for (const QString& entry : entries) {
    QString bad;
    auto bytes = vendaro::ui::fromQ(entry, &bad);
    if (!bytes) {
      dialogs().message(&form, vendaro::ui::notShiftJisMessage(bad));
      return;
    }
    lines.push_back(*bytes);
  }
  for (const char* name : list.boxes) box(form, name)->setItems(entries);
  try {
    pricing::savePickList(form.programDirectory(), list, lines);
  } catch (const FileError& e) {
    dialogs().message(&form, toQ(e.what()));  // the boxes keep the new entries for this run
  }
}

/// The discount on the quoted amount.
void DBEdit75DblClick(TEstimateDataForm& form, pricing::ui::TServDlg& dialog, pricing::ui::TZeiSetForm& zei,
                      pricing::Amounts& amounts) {
  if (!form.dataSource().updateRecord()) return;
  table::Cursor& c = form.estimates();
  const std::string quotedField = sjis::lit("見積金額");
  // Each choice reads as what it takes off and the quote it gives.
  const std::vector<std::string> offered = pricing::discountChoices(c.text(quotedField));
  QStringList labels;
  for (const auto& choice : offered) labels << toQ(pricing::discountChoiceLabel(choice, c.integer(quotedField)));
  dialog.setChoices(labels);
  dialogs().exec(dialog);

  std::optional<std::string> choice;
  if (const int picked = dialog.selectedIndex(); picked >= 0 && picked < static_cast<int>(offered.size()))
    choice = offered[static_cast<std::size_t>(picked)];
  // A character without a Shift-JIS form is no amount either.
  const std::string typed = vendaro::ui::fromQ(dialog.Edit1->text()).value_or(std::string("?"));
  std::optional<int64_t> target;
  try {
    const std::string box = vendaro::ui::fromQ(dialog.GroupBox1->title()).value_or(std::string());
    target = pricing::discountTarget(typed, choice, c.integer(quotedField), box);
  } catch (const pricing::DiscountRefused& e) {
    dialogs().message(&form, toQ(e.what()));
    return;
  }
  if (!target) return;
  if (amounts.stale()) {
    dialogs().message(&form, staleMessage());
    return;
  }
  const pricing::TaxRule rule(zei.rate(), zei.rounding());
  QString refused;
  std::optional<pricing::DiscountOutcome> outcome;
  recalculate(form, u8("お見積金額"), [&](table::Cursor& cursor) {
    try {
      outcome = pricing::applyDiscount(cursor, *target, rule);
    } catch (const pricing::DiscountRefused& e) {
      refused = toQ(e.what());
    }
  });
  if (!refused.isEmpty()) dialogs().message(&form, refused);
  if (outcome && !outcome->exact()) form.showFigureHint(toQ(pricing::inexactDiscountHint(*outcome)));
}

/// The credit plans of the current estimate: the dialog opens on its quoted amount, and OK puts
/// the plans chosen into its plan fields; cancel changes nothing.
void N22Click(TEstimateDataForm& form, pricing::ui::TCreditDlg& dialog) {
  if (!form.dataSource().updateRecord()) return;
  table::Cursor& c = form.estimates();
  if (c.state() == table::Cursor::State::Browse && c.eof() && c.bof()) {
    dialogs().message(&form, u8("クレジットを計算する見積がありません。見積を入力してから選んでください。"));
    return;
  }
  dialog.setQuote(c.integer(sjis::lit("見積金額")));
  if (dialogs().exec(dialog) != QDialog::Accepted) return;
  form.dataSource().run([&dialog](table::Cursor& cursor) {
    for (int plan = 1; plan <= 2; ++plan) {
      if (!dialog.fills(plan)) continue;
      if (const auto computed = dialog.planFor(plan)) pricing::fillPlan(cursor, plan, *computed, dialog.bonusesPerYear(plan));
    }
  });
}

}  // namespace

void loadPickLists(TEstimateDataForm& form) {
  for (const auto& list : pricing::pickLists()) {
    try {
      auto entries = pricing::loadPickList(form.programDirectory(), list);
      if (!entries) continue;
      for (const char* name : list.boxes) box(form, name)->setItems(toList(*entries));
    } catch (const FileError& e) {
      dialogs().message(&form, toQ(e.what()));
    }
  }
}

namespace {

/// The button beside 自動車税 or 自賠責保険: a row of the table chosen puts its amount and months
/// into the estimate, which is then recalculated as if the amount had been typed.
void chooseFromTable(TEstimateDataForm& form, pricing::ui::TTableListForm& window, pricing::ui::TRefSelectDlg::Table which,
                     const std::function<void()>& recalculateCosts) {
  const bool tax = which == pricing::ui::TRefSelectDlg::Table::Tax;
  table::Cursor& rows = window.cursor();
  if (rows.recordCount() == 0) {
    dialogs().message(&form, tax ? u8("自動車税の表にはまだ何も入っていません。"
                                      "「編集」→「ﾘｽﾄ修正」→「自動車税表」で、都道府県が公表している税額を入れてください。")
                                 : u8("自賠責の表にはまだ何も入っていません。"
                                      "「編集」→「ﾘｽﾄ修正」→「自賠責表」で、公表されている保険料を入れてください。"));
    return;
  }
  const std::string amountField = sjis::lit(tax ? "税金1" : "保険1");
  const std::string monthsField = sjis::lit(tax ? "税金月数" : "保険月数");
  int months = 12;
  if (!(form.estimates().eof() && form.estimates().bof())) months = form.estimates().integer(monthsField);
  pricing::ui::TRefSelectDlg chooser(which, rows, months, &form);
  if (dialogs().exec(chooser) != QDialog::Accepted) return;
  const auto choice = chooser.chosen();
  if (!choice) return;
  if (!form.dataSource().run([&](table::Cursor& c) {
        if (c.state() == table::Cursor::State::Browse) c.edit();
        c.setInteger(amountField, choice->amount);
        c.setInteger(monthsField, choice->months);
      }))
    return;
  recalculateCosts();
}

}  // namespace

void wirePricing(TEstimateDataForm& form, const PricingWindows& windows) {
  TEstimateDataForm* f = &form;
  // The recalculation behind each amount box by its name, for amounts put in by other means.
  auto recalculationOf = std::make_shared<std::map<std::string, std::function<void()>>>();
  if (auto* zei = windows.zei) {
    // One set of recalculations for the window: it remembers one that failed until the figures fit.
    auto amounts = std::make_shared<pricing::Amounts>(
        form.estimates(), [zei] { return pricing::TaxRule(zei->rate(), zei->rounding()); });
    auto staleHint = std::make_shared<bool>(false);  // the status bar shows a figure too large
    auto settle = [f, amounts, staleHint] {
      if (amounts->stale() || !*staleHint) return;
      *staleHint = false;
      f->showFigureHint(QString());
    };
    // The rates and roundings the taxes of the stored estimate on the sheet were computed by, read
    // while it is shown unchanged; nothing for a new estimate, or once a change has been said.
    auto storedRates = std::make_shared<std::optional<std::vector<pricing::TaxRule>>>();
    // Every amount box recalculates what depends on it when it is left with another value; a
    // click through a box of a quote the customer already has changes nothing.
    for (const auto& [name, handler] : pricing::Amounts::exitHandlers()) {
      auto* edit = form.control<vendaro::ui::DBEdit>(QString::fromStdString(name));
      if (!edit) continue;
      auto run = handler;
      std::function<void()> recalc = [f, edit, zei, amounts, staleHint, settle, run, storedRates] {
        const pricing::TaxRule today(zei->rate(), zei->rounding());
        const std::optional<std::vector<pricing::TaxRule>> before = *storedRates;
        if (!recalculate(*f, edit->caption(), [&](table::Cursor&) { ((*amounts).*run)(); })) {
          if (amounts->stale()) *staleHint = true;
          settle();
          return;
        }
        settle();
        // A quote made at another rate or rounding is recalculated by today's: said, not done
        // silently.
        if (!before) return;
        const auto notice = pricing::recalculatedNotice(*before, today);
        if (!notice) return;
        *storedRates = std::nullopt;
        dialogs().message(f, toQ(*notice));
      };
      (*recalculationOf)[name] = recalc;
      QObject::connect(edit, &vendaro::ui::DBEdit::exit, &form, [edit, recalc] {
        if (edit->changedWhenLeft()) recalc();
      });
    }
    auto readRates = [f, storedRates] {
      switch (f->estimates().state()) {
        case table::Cursor::State::Browse:
          *storedRates = std::nullopt;
          if (f->estimates().eof() && f->estimates().bof()) break;  // no estimate shown
          try {
            *storedRates = pricing::rulesOfStoredTaxes(f->estimates());
          } catch (const std::exception&) {
            // Unreadable figures are not recalculated anyway: there is nothing to say.
          }
          break;
        case table::Cursor::State::Insert:
          *storedRates = std::nullopt;
          break;
        default:
          break;
      }
    };
    readRates();
    QObject::connect(&form.dataSource(), &vendaro::ui::DataSource::changed, &form, readRates);
    // An estimate whose totals could not be computed is not saved; cancelling it or anything else
    // that leaves the edit forgets the failure.
    table::Cursor& estimates = form.estimates();
    auto before = estimates.beforePost;
    estimates.beforePost = [amounts, before](table::Cursor& c) {
      if (amounts->stale()) throw table::TableError(*vendaro::ui::fromQ(staleMessage()));
      if (before) before(c);
    };
    QObject::connect(&form.dataSource(), &vendaro::ui::DataSource::changed, &form, [f, amounts, settle] {
      if (f->estimates().state() == table::Cursor::State::Browse) amounts->forgetStale();
      settle();
    });
    QAction* n8 = form.menuItem(QStringLiteral("N8"));
    n8->setEnabled(true);
    QObject::connect(n8, &QAction::triggered, &form, [zei] { dialogs().exec(*zei); });  // N8Click
    if (auto* serv = windows.serv) {
      QObject::connect(form.control<vendaro::ui::DBEdit>(QStringLiteral("DBEdit75")), &vendaro::ui::DBEdit::doubleClicked,
                       &form, [f, serv, zei, amounts] { DBEdit75DblClick(*f, *serv, *zei, *amounts); });
    }
  }
  if (auto* editor = windows.listEdit) {
    for (const auto& list : pricing::pickLists()) {
      QAction* item = form.menuItem(QString::fromLatin1(list.menuItem));
      item->setEnabled(true);
      const pricing::PickList* l = &list;
      QObject::connect(item, &QAction::triggered, &form, [f, editor, l] { editPickList(*f, *editor, *l); });
    }
  }
  auto costsOf = [recalculationOf](const char* box) {
    return [recalculationOf, box] {
      auto it = recalculationOf->find(box);
      if (it != recalculationOf->end()) it->second();
    };
  };
  if (auto* tax = windows.tax) {
    QAction* n20 = form.menuItem(QStringLiteral("N20"));
    n20->setEnabled(true);
    QObject::connect(n20, &QAction::triggered, &form, [tax] { dialogs().exec(*tax); });
    QObject::connect(form.control<QToolButton>(QStringLiteral("TaxTableBtn")), &QToolButton::clicked, &form,
                     [f, tax, costs = costsOf("DBEdit32")] {
                       chooseFromTable(*f, *tax, pricing::ui::TRefSelectDlg::Table::Tax, costs);
                     });
  }
  if (auto* credit = windows.credit) {
    QAction* n22 = form.menuItem(QStringLiteral("N22"));
    n22->setEnabled(true);
    QObject::connect(n22, &QAction::triggered, &form, [f, credit] { N22Click(*f, *credit); });
  }
  if (auto* insure = windows.insure) {
    QAction* n21 = form.menuItem(QStringLiteral("N21"));
    n21->setEnabled(true);
    QObject::connect(n21, &QAction::triggered, &form, [insure] { dialogs().exec(*insure); });
    QObject::connect(form.control<QToolButton>(QStringLiteral("InsureTableBtn")), &QToolButton::clicked, &form,
                     [f, insure, costs = costsOf("DBEdit37")] {
                       chooseFromTable(*f, *insure, pricing::ui::TRefSelectDlg::Table::Insurance, costs);
                     });
  }
}

}  // namespace vendaro::app::ui
