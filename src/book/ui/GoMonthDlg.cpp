/*
 * Builds the go-to-month dialog and runs it. choose() groups the month tabs by year with
 * monthTabsByYear and keeps the result in years_. It fills the year list from years_, and
 * fillMonths refills the month list from years_ for the chosen year. When the dialog closes with
 * OK, the pair of combo indices is mapped back through years_ to a month tab's place. years_ is
 * the state that both methods share, so choose must set it before any year change reaches
 * fillMonths.
 */
#include "book/ui/GoMonthDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include "platform/ui/buttons.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qtext.h"

namespace vendaro::book::ui {

using vendaro::ui::namedButton;
using vendaro::ui::toQ;
using vendaro::ui::u8;

TGoMonthDlg::TGoMonthDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("GoMonthDlg"));
  setWindowTitle(u8("年月へ移動"));
  auto* grid = new QGridLayout(this);
  YearLabel = new QLabel(u8("年(&Y)"), this);
  YearLabel->setObjectName(QStringLiteral("YearLabel"));
  YearComboBox = new QComboBox(this);
  YearComboBox->setObjectName(QStringLiteral("YearComboBox"));
  YearLabel->setBuddy(YearComboBox);
  MonthLabel = new QLabel(u8("月(&M)"), this);
  MonthLabel->setObjectName(QStringLiteral("MonthLabel"));
  MonthComboBox = new QComboBox(this);
  MonthComboBox->setObjectName(QStringLiteral("MonthComboBox"));
  MonthLabel->setBuddy(MonthComboBox);
  OKBtn = namedButton(QStringLiteral("OK"), "OKBtn", this, true);
  CancelBtn = namedButton(u8("ｷｬﾝｾﾙ"), "CancelBtn", this);
  grid->addWidget(YearLabel, 0, 0);
  grid->addWidget(YearComboBox, 0, 1);
  grid->addWidget(MonthLabel, 1, 0);
  grid->addWidget(MonthComboBox, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  grid->addLayout(buttons, 2, 0, 1, 2);
  grid->setColumnStretch(1, 1);
  // Each change of year rebuilds the month list, so the month index always counts within the
  // months of the year on show.
  connect(YearComboBox, &QComboBox::currentIndexChanged, this, [this] { fillMonths(); });
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TGoMonthDlg::fillMonths() {
  MonthComboBox->clear();
  // The year combo's index serves as an index into years_, which holds because choose adds exactly
  // one item per YearChoice, in order; an empty combo (-1) or an index past the end leaves the
  // month list empty.
  const int year = YearComboBox->currentIndex();
  if (year < 0 || static_cast<std::size_t>(year) >= years_.size()) return;
  for (const MonthChoice& m : years_[static_cast<std::size_t>(year)].months) MonthComboBox->addItem(toQ(m.month));
}

std::optional<std::size_t> TGoMonthDlg::choose(const std::vector<MonthTab>& tabs, std::size_t current) {
  years_ = monthTabsByYear(tabs);
  if (years_.empty()) return std::nullopt;
  // A current past the end falls back to 0; a current found in no year also leaves the start at
  // year 0, month 0.
  if (current >= tabs.size()) current = 0;
  // Signals stay blocked while the year list is cleared and refilled so fillMonths does not run
  // for each intermediate index; it runs once below, after the start year is set.
  YearComboBox->blockSignals(true);
  YearComboBox->clear();
  int startYear = 0, startMonth = 0;
  for (std::size_t y = 0; y < years_.size(); ++y) {
    YearComboBox->addItem(toQ(years_[y].year));
    // Finds where current sits: with years [A: tab 0, tab 1] and [B: tab 2], current 2 gives
    // startYear 1 and startMonth 0.
    for (std::size_t m = 0; m < years_[y].months.size(); ++m)
      if (years_[y].months[m].tab == current) startYear = static_cast<int>(y), startMonth = static_cast<int>(m);
  }
  YearComboBox->setCurrentIndex(startYear);
  YearComboBox->blockSignals(false);
  fillMonths();
  // This must come after fillMonths, so that the month list already holds the months of startYear.
  MonthComboBox->setCurrentIndex(startMonth);
  YearComboBox->setFocus(Qt::OtherFocusReason);
  if (vendaro::ui::dialogs().exec(*this) != QDialog::Accepted) return std::nullopt;
  const int year = YearComboBox->currentIndex();
  const int month = MonthComboBox->currentIndex();
  // An index of -1 means nothing is selected, and the result is nothing rather than a negative
  // index.
  if (year < 0 || month < 0) return std::nullopt;
  const auto& months = years_[static_cast<std::size_t>(year)].months;
  if (static_cast<std::size_t>(month) >= months.size()) return std::nullopt;
  return months[static_cast<std::size_t>(month)].tab;
}

}  // namespace vendaro::book::ui
