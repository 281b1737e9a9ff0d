#pragma once
// Going to a month: a year and a month chosen from those the month tabs hold, for a book with more
// month tabs than the tab bar can show.

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <optional>
#include <vector>

#include "book/month_tabs.h"

namespace vendaro::book::ui {

class TGoMonthDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TGoMonthDlg(QWidget* parent = nullptr);

  /// Offers the years and months of `tabs`, starting at the month tab `current` (0 is the newest;
  /// any other number starts at the newest), and shows the dialog. Returns the chosen month tab's
  /// place among the month tabs, or nothing when it was cancelled or there is no month tab.
  std::optional<std::size_t> choose(const std::vector<MonthTab>& tabs, std::size_t current);

  QLabel* YearLabel;
  QComboBox* YearComboBox;
  QLabel* MonthLabel;
  QComboBox* MonthComboBox;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

 private:
  void fillMonths();
  std::vector<YearChoice> years_;
};

}  // namespace vendaro::book::ui
