/*
 * Builds the credit dialog and recomputes both instalment plans on every edit. The constructor
 * lays out the shared amount and rate boxes, then buildPlan creates each plan's group and connects
 * all its boxes to showPlans. showPlans calls planFor for each plan and writes either the payments
 * or the refusal reason into that plan's result label. planFor reads the shared boxes plus the
 * plan's own boxes and hands the terms to creditPlan. OKBtnClick runs planFor again, but only for
 * the plans whose fill box is checked. quote_ keeps the last amount given to setQuote so QuoteBtn
 * can put it back.
 */
#include "pricing/ui/CreditDlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

#include "platform/sjis.h"
#include "platform/ui/buttons.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qtext.h"
#include "pricing/amounts.h"

namespace vendaro::pricing::ui {

using vendaro::ui::namedButton;
using vendaro::ui::toQ;
using vendaro::ui::u8;

namespace {

// Formats a whole-yen figure through shownAmount and appends 円; every figure in the result labels
// goes through it.
QString yen(int64_t v) { return toQ(shownAmount(std::to_string(v))) + u8("円"); }

/// The figure of an amount box: nothing for text that is no amount; an empty box is 0 when `blank`
/// allows it.
std::optional<int64_t> amountIn(const QLineEdit* box, bool blankIsZero) {
  // Surrounding spaces are dropped first, so a box holding only spaces counts as empty: 0 for a
  // bonus part, a refusal for the amount financed.
  const QString text = box->text().trimmed();
  if (text.isEmpty()) return blankIsZero ? std::optional<int64_t>(0) : std::nullopt;
  // Text that fromQ cannot convert, or that readAmount does not take as an amount, gives nothing,
  // and the caller turns that into its refusal message.
  const auto bytes = vendaro::ui::fromQ(text);
  if (!bytes) return std::nullopt;
  const auto amount = readAmount(*bytes);
  if (!amount) return std::nullopt;
  return *amount;
}

// Indexed by plan − 1; used for the group titles and as the prefix of the message OK shows for a
// refused plan.
const char* const kPlanNames[] = {"プラン１", "プラン２"};

}  // namespace

TCreditDlg::TCreditDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CreditDlg"));
  setWindowTitle(u8("クレジット"));
  auto* layout = new QVBoxLayout(this);

  auto* terms = new QFormLayout;
  auto* financedRow = new QHBoxLayout;
  FinancedEdit = new QLineEdit(this);
  FinancedEdit->setObjectName(QStringLiteral("FinancedEdit"));
  FinancedEdit->setAlignment(Qt::AlignRight);
  FinancedEdit->setAttribute(Qt::WA_InputMethodEnabled, false);
  FinancedEdit->setAccessibleName(u8("元金"));
  QuoteBtn = namedButton(u8("お見積金額"), "QuoteBtn", this);
  // Off, so the quote button does not take over Enter as the dialog's default button when it has
  // focus.
  QuoteBtn->setAutoDefault(false);
  financedRow->addWidget(FinancedEdit, 1);
  financedRow->addWidget(new QLabel(u8("円"), this));
  financedRow->addWidget(QuoteBtn);
  terms->addRow(u8("元金："), financedRow);
  RateEdit = new QDoubleSpinBox(this);
  RateEdit->setObjectName(QStringLiteral("RateEdit"));
  // Two decimals, because planFor turns the rate into whole hundredths of a percent.
  RateEdit->setDecimals(2);
  RateEdit->setRange(0, 99.99);
  RateEdit->setSingleStep(0.1);
  RateEdit->setSuffix(QStringLiteral(" %"));
  RateEdit->setAlignment(Qt::AlignRight);
  RateEdit->setAttribute(Qt::WA_InputMethodEnabled, false);
  RateEdit->setAccessibleName(u8("実質年率"));
  terms->addRow(u8("実質年率："), RateEdit);
  layout->addLayout(terms);

  auto* plans = new QHBoxLayout;
  layout->addLayout(plans);
  for (int plan = 1; plan <= 2; ++plan) {
    // Plan 1 starts at 24 payments and plan 2 at 36. buildPlan must run first, since it creates
    // the Plan[plan − 1].group added next.
    buildPlan(plan, plan == 1 ? 24 : 36);
    plans->addWidget(Plan[plan - 1].group);
  }
  auto* note = new QLabel(u8("毎回のお支払いは 1 円未満を切り捨て、端数は初回に加えます。"), this);
  note->setObjectName(QStringLiteral("NoteLabel"));
  layout->addWidget(note);

  OKBtn = namedButton(QStringLiteral("OK"), "OKBtn", this, true);
  CancelBtn = namedButton(u8("ｷｬﾝｾﾙ"), "CancelBtn", this);
  vendaro::ui::addCentredButtons(layout, {OKBtn, CancelBtn});
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(QuoteBtn, &QPushButton::clicked, this, [this] { setQuote(quote_); });
  // A change to the shared amount or rate redraws both plans, because both depend on them.
  connect(FinancedEdit, &QLineEdit::textChanged, this, [this] { showPlans(); });
  connect(RateEdit, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this] { showPlans(); });
  // Fills both result labels before the dialog is shown; with the amount box still empty, planFor
  // refuses and each label asks for the amount.
  showPlans();
}

void TCreditDlg::buildPlan(int plan, int payments) {
  PlanBoxes& p = Plan[plan - 1];
  const QString name = u8(kPlanNames[plan - 1]);
  p.group = new QGroupBox(name, this);
  p.group->setObjectName(QStringLiteral("Plan%1Group").arg(plan));
  auto* form = new QFormLayout(p.group);
  p.fill = new QCheckBox(u8("見積に記入する"), p.group);
  p.fill->setObjectName(QStringLiteral("Plan%1Fill").arg(plan));
  // Both plans start checked, so OK checks both until one is unchecked.
  p.fill->setChecked(true);
  p.fill->setAccessibleName(name + u8("を見積に記入する"));
  form->addRow(p.fill);
  p.payments = new QComboBox(p.group);
  p.payments->setObjectName(QStringLiteral("Plan%1Payments").arg(plan));
  for (int n : kCreditPayments) p.payments->addItem(QString::number(n));
  p.payments->setCurrentText(QString::number(payments));
  p.payments->setAccessibleDescription(name + u8("の支払回数"));
  p.payments->setAccessibleName(name + u8("の支払回数"));
  form->addRow(u8("支払回数："), p.payments);
  p.bonuses = new QComboBox(p.group);
  p.bonuses->setObjectName(QStringLiteral("Plan%1Bonuses").arg(plan));
  // The item order makes the index equal the bonus payments a year (なし 0, 年1回 1, 年2回 2), which
  // bonusesPerYear returns as it is, so this order must be kept.
  p.bonuses->addItems({u8("なし"), u8("年1回"), u8("年2回")});
  p.bonuses->setAccessibleDescription(name + u8("のボーナス払い"));
  p.bonuses->setAccessibleName(name + u8("のボーナス払い"));
  form->addRow(u8("ボーナス払い："), p.bonuses);
  p.bonusPart = new QLineEdit(p.group);
  p.bonusPart->setObjectName(QStringLiteral("Plan%1BonusPart").arg(plan));
  p.bonusPart->setAlignment(Qt::AlignRight);
  p.bonusPart->setAttribute(Qt::WA_InputMethodEnabled, false);
  p.bonusPart->setAccessibleName(name + u8("のボーナス払い分"));
  form->addRow(u8("ボーナス払い分："), p.bonusPart);
  p.result = new QLabel(p.group);
  p.result->setObjectName(QStringLiteral("Plan%1Result").arg(plan));
  p.result->setWordWrap(true);
  // Sized from a sample line holding a ten-digit total, so the widest result line fits without
  // wrapping.
  p.result->setMinimumWidth(fontMetrics().horizontalAdvance(u8("分割支払金合計　2,000,000,000円")));
  p.result->setMinimumHeight(fontMetrics().lineSpacing() * 6);  // five lines at most, with room
  p.result->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  p.result->setTextInteractionFlags(Qt::TextSelectableByMouse);
  form->addRow(p.result);
  // Each control of the plan redraws both plans, not only this one.
  auto show = [this] { showPlans(); };
  connect(p.fill, &QCheckBox::toggled, this, show);
  connect(p.payments, &QComboBox::currentIndexChanged, this, show);
  connect(p.bonuses, &QComboBox::currentIndexChanged, this, show);
  connect(p.bonusPart, &QLineEdit::textChanged, this, show);
}

void TCreditDlg::setQuote(int64_t quoted) {
  quote_ = quoted;
  // A quote of 0 or less leaves the box empty, which planFor then refuses. A positive quote is
  // shown in the formatted form and read back through amountIn.
  FinancedEdit->setText(quoted > 0 ? toQ(shownAmount(std::to_string(quoted))) : QString());
}

int TCreditDlg::bonusesPerYear(int plan) const { return Plan[plan - 1].bonuses->currentIndex(); }

bool TCreditDlg::fills(int plan) const { return Plan[plan - 1].fill->isChecked(); }

// Checks run in a fixed order: the amount financed, then this plan's bonus part, then creditPlan
// itself. The first failure sets why and ends the call.
std::optional<CreditPlan> TCreditDlg::planFor(int plan, QString* why) const {
  const PlanBoxes& p = Plan[plan - 1];
  auto refuse = [why](const QString& reason) {
    if (why) *why = reason;
    return std::nullopt;
  };
  const auto financed = amountIn(FinancedEdit, false);
  if (!financed) return refuse(u8("元金を金額で入れてください。"));
  const auto bonusPart = amountIn(p.bonusPart, true);
  if (!bonusPart) return refuse(u8("ボーナス払い分を金額で入れてください。"));
  CreditTerms terms;
  terms.financed = *financed;
  // The rate box holds a percent with two decimals, and llround turns it into hundredths: 4.90
  // becomes 490, where plain truncation of 4.9 × 100 could give 489.
  terms.annualRate = static_cast<int32_t>(std::llround(RateEdit->value() * 100));
  // The payment count is read back from the item's text, so every entry of kCreditPayments has to
  // be a plain number.
  terms.payments = p.payments->currentText().toInt();
  terms.bonusesPerYear = bonusesPerYear(plan);
  terms.bonusPart = *bonusPart;
  try {
    return creditPlan(terms);
  } catch (const CreditRefused& e) {
    return refuse(toQ(e.what()));
  }
}

void TCreditDlg::showPlans() {
  for (int plan = 1; plan <= 2; ++plan) {
    PlanBoxes& p = Plan[plan - 1];
    QString why;
    const auto computed = planFor(plan, &why);
    if (!computed) {
      p.result->setText(why);
      continue;
    }
    // The first payment is shown apart from the rest, so the monthly count is payments − 1: 24
    // payments show 初回 plus 23 monthly ones.
    QString text = u8("初回　%1\n月々　%2 × %3回\n").arg(yen(computed->first), yen(computed->monthly)).arg(computed->payments - 1);
    // The bonus line appears only when the plan has bonus payments and those payments carry an
    // amount.
    if (computed->bonusCount > 0 && computed->bonus > 0)
      text += u8("ボーナス　%1 × %2回\n").arg(yen(computed->bonus)).arg(computed->bonusCount);
    text += u8("分割支払金合計　%1\n分割手数料　%2").arg(yen(computed->total), yen(computed->charge));
    p.result->setText(text);
  }
}

// Only plans with their fill box checked must give a result. The first refused plan shows its name
// and reason, and the dialog stays open; with both plans unchecked, OK closes at once.
void TCreditDlg::OKBtnClick() {
  for (int plan = 1; plan <= 2; ++plan) {
    QString why;
    if (fills(plan) && !planFor(plan, &why)) {
      vendaro::ui::dialogs().message(this, u8(kPlanNames[plan - 1]) + u8("：") + why);
      return;
    }
  }
  accept();
}

}  // namespace vendaro::pricing::ui
