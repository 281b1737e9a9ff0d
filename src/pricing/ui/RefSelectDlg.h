#pragma once
// Choosing an amount of the automobile tax table or the compulsory insurance table for the
// estimate on the sheet: the rows with their months and amounts, one chosen.

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <optional>
#include <vector>

#include "platform/table/cursor.h"
#include "pricing/reference_tables.h"

namespace vendaro::pricing::ui {

class TRefSelectDlg : public QDialog {
  Q_OBJECT
 public:
  enum class Table { Tax, Insurance };
  /// Lists the amounts of `table` (CarTax.db or CarInSure.db). For the tax table `months` (the
  /// estimate's months, 1 to 12; anything else gives 12) picks the amounts offered first.
  TRefSelectDlg(Table which, table::Cursor& table, int months, QWidget* parent = nullptr);

  /// The amount chosen when the dialog closed with OK.
  std::optional<ReferenceChoice> chosen() const;
  /// The amounts offered now, in the order of the grid.
  const std::vector<ReferenceChoice>& choices() const { return choices_; }

  QLabel* NoteLabel = nullptr;
  QComboBox* MonthBox = nullptr;  // the tax table only
  QTableWidget* ChoiceGrid = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

 private:
  void fill();
  Table which_;
  table::Cursor& table_;
  std::vector<ReferenceChoice> choices_;
};

/// What a table window and the manual say of where the amounts come from: the dealer enters
/// them from the official pages.
QString referenceSourceNote(TRefSelectDlg::Table which);

}  // namespace vendaro::pricing::ui
