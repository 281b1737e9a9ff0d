#pragma once
// The credit plan dialog: the amount financed, the annual percentage rate and two instalment
// plans, their payments shown as they are typed; OK puts them into the estimate's plan fields.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>
#include <string>

#include "pricing/credit.h"

namespace vendaro::pricing::ui {

class TCreditDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TCreditDlg(QWidget* parent = nullptr);

  /// The controls of one plan.
  struct PlanBoxes {
    QGroupBox* group = nullptr;
    QCheckBox* fill = nullptr;         ///< 見積に記入する
    QComboBox* payments = nullptr;     ///< 2, 6, 12, 24, 36
    QComboBox* bonuses = nullptr;      ///< なし, 年1回, 年2回
    QLineEdit* bonusPart = nullptr;    ///< the part paid by bonuses
    QLabel* result = nullptr;          ///< the payments, or why there are none
  };

  /// Puts the estimate's quoted amount into the amount box (each time the dialog is opened for an
  /// estimate); the button "お見積金額" puts it back after another figure was typed.
  void setQuote(int64_t quoted);

  /// Plan 1 or 2 as the boxes stand; nothing, with the reason in `why`, when its figures give none.
  std::optional<CreditPlan> planFor(int plan, QString* why = nullptr) const;
  /// Bonus payments a year of plan 1 or 2 (0 for なし).
  int bonusesPerYear(int plan) const;
  /// Whether OK is to put plan 1 or 2 into the estimate.
  bool fills(int plan) const;

  QLineEdit* FinancedEdit = nullptr;
  QPushButton* QuoteBtn = nullptr;
  QDoubleSpinBox* RateEdit = nullptr;
  PlanBoxes Plan[2];
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

 private:
  void buildPlan(int plan, int payments);
  void showPlans();
  void OKBtnClick();
  int64_t quote_ = 0;
};

}  // namespace vendaro::pricing::ui
