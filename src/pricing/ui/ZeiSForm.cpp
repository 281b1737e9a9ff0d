/*
 * Edits the consumption-tax rate and its rounding, loading both from the program directory when
 * built and saving them on OK. rate() and rounding() read the boxes directly, so the boxes
 * themselves hold the values in effect. keptValue_ and keptRounding_ hold the last accepted pair,
 * so reject() can put the boxes back.
 */
#include "pricing/ui/ZeiSForm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <climits>
#include <iterator>

#include "platform/settings_file.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qtext.h"
#include "pricing/tax_rate.h"
#include "platform/ui/buttons.h"

namespace vendaro::pricing::ui {

using vendaro::ui::addCentredButtons;
using vendaro::ui::namedButton;
using vendaro::ui::u8;

TZeiSetForm::TZeiSetForm(const std::string& programDirectory, QWidget* parent)
    : QDialog(parent), programDirectory_(programDirectory) {
  setObjectName(QStringLiteral("ZeiSetForm"));
  setWindowTitle(u8("消費税"));
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(this);
  group->setObjectName(QStringLiteral("GroupBox1"));
  auto* row = new QHBoxLayout(group);
  auto* label = new QLabel(u8("消　費　税　："), group);
  label->setObjectName(QStringLiteral("Label1"));
  SpinEdit1 = new QSpinBox(group);
  SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
  SpinEdit1->setRange(INT_MIN, INT_MAX);  // the rate box has no bounds
  SpinEdit1->setValue(kDefaultTaxRate);
  SpinEdit1->setSingleStep(1);
  SpinEdit1->setAlignment(Qt::AlignRight);
  SpinEdit1->setMinimumWidth(80);
  SpinEdit1->setAttribute(Qt::WA_InputMethodEnabled, false);
  row->addWidget(label);
  row->addWidget(SpinEdit1);
  row->addWidget(new QLabel(QStringLiteral("%"), group));
  layout->addWidget(group);
  // How each line's tax is rounded to the yen; quotes already made keep their figures.
  auto* roundingRow = new QHBoxLayout;
  auto* roundingLabel = new QLabel(u8("端数処理："), this);
  roundingLabel->setObjectName(QStringLiteral("Label2"));
  RoundingBox = new QComboBox(this);
  RoundingBox->setObjectName(QStringLiteral("RoundingBox"));
  // The items follow kTaxRoundings, and the load below turns the enum straight into an index, so
  // each enum value must equal its position in kTaxRoundings for rounding() to give it back.
  for (TaxRounding r : kTaxRoundings) RoundingBox->addItem(vendaro::ui::toQ(taxRoundingName(r)));
  roundingLabel->setBuddy(RoundingBox);
  roundingRow->addWidget(roundingLabel);
  roundingRow->addWidget(RoundingBox, 1);
  layout->addLayout(roundingRow);
  OKBtn = namedButton(QStringLiteral("OK"), "OKBtn", this, true);
  CancelBtn = namedButton(u8("ｷｬﾝｾﾙ"), "CancelBtn", this);
  addCentredButtons(layout, {OKBtn, CancelBtn});
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
  setFixedSize(sizeHint());

  // If the rate loads but the rounding load throws, the loaded rate stays and the rounding box
  // keeps its first item. The message goes to the parent, since this dialog is not shown yet.
  try {
    SpinEdit1->setValue(loadTaxRate(programDirectory_));
    RoundingBox->setCurrentIndex(static_cast<int>(loadTaxRounding(programDirectory_)));
  } catch (const FileError& e) {
    vendaro::ui::dialogs().message(parent, vendaro::ui::toQ(e.what()));
  }
  // Taken after the load, so that cancelling the first opening restores the loaded values.
  keptValue_ = SpinEdit1->value();
  keptRounding_ = RoundingBox->currentIndex();
}

// Reads the box's text rather than value(), so digits typed but not yet interpreted already count.
int32_t TZeiSetForm::rate() const { return taxRateFromText(SpinEdit1->text().toStdString()); }

TaxRounding TZeiSetForm::rounding() const {
  const int index = RoundingBox->currentIndex();
  // An index outside the list, such as −1 for an empty box, gives Down.
  return index >= 0 && index < static_cast<int>(std::size(kTaxRoundings)) ? kTaxRoundings[index] : TaxRounding::Down;
}

void TZeiSetForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  SpinEdit1->setFocus();
  // With the whole text selected, a typed rate replaces the old one.
  SpinEdit1->selectAll();
}

void TZeiSetForm::OKBtnClick() {
  // Commits the typed text into value() before it is saved and kept.
  SpinEdit1->interpretText();
  try {
    saveTaxRate(programDirectory_, SpinEdit1->value(), rounding());
  } catch (const FileError& e) {
    // The rate in the box stays in effect for the run.
    vendaro::ui::dialogs().message(this, vendaro::ui::toQ(e.what()));
  }
  keptValue_ = SpinEdit1->value();
  keptRounding_ = RoundingBox->currentIndex();
  accept();
}

void TZeiSetForm::CancelBtnClick() { reject(); }

// QDialog sends Esc and the window's close button through reject() too, so every way out without
// OK restores the kept values.
void TZeiSetForm::reject() {
  // Closing without OK keeps the rate that was in effect before.
  SpinEdit1->setValue(keptValue_);
  RoundingBox->setCurrentIndex(keptRounding_);
  QDialog::reject();
}

}  // namespace vendaro::pricing::ui
