/*
 * Lists the rows of the tax or insurance table as choices and lets one be picked for the estimate.
 * The constructor builds the month box only for the tax table. fill() then asks taxChoices or
 * insuranceChoices for the rows, keeps them in choices_ and copies them into the read-only grid,
 * and each month change calls fill() again. chosen() maps the grid's current row back into
 * choices_, so the grid and choices_ must stay in the same order.
 */
#include "pricing/ui/RefSelectDlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "platform/ui/buttons.h"
#include "platform/ui/qtext.h"
#include "pricing/amounts.h"

namespace vendaro::pricing::ui {

using vendaro::ui::toQ;
using vendaro::ui::u8;

QString referenceSourceNote(TRefSelectDlg::Table which) {
  // Every value other than Tax gets the insurance text.
  if (which == TRefSelectDlg::Table::Tax)
    return u8("この表は販売店で入力します（最初は空です）。税額は、お客様の住所の都道府県が自動車税（種別割）の"
              "ページで公表している額を、その適用開始日とともに確かめて入れてください。月割額には1か月分の額を入れます"
              "（12か月は年税額、それより短いときは月割額×月数が見積に入ります）。");
  return u8("この表は販売店で入力します（最初は空です）。保険料は、損害保険料率算出機構と国土交通省の自賠責保険の"
            "ページで公表されている額を、その適用開始日とともに確かめて入れてください。保険料の欄の数字は月数です。");
}

TRefSelectDlg::TRefSelectDlg(Table which, table::Cursor& table, int months, QWidget* parent)
    : QDialog(parent), which_(which), table_(table) {
  const bool tax = which == Table::Tax;
  setObjectName(QStringLiteral("RefSelectDlg"));
  setWindowTitle(tax ? u8("自動車税の選択") : u8("自賠責保険料の選択"));
  auto* layout = new QVBoxLayout(this);
  NoteLabel = new QLabel(referenceSourceNote(which), this);
  NoteLabel->setObjectName(QStringLiteral("NoteLabel"));
  NoteLabel->setWordWrap(true);
  layout->addWidget(NoteLabel);
  if (tax) {
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(u8("月数"), this);
    MonthBox = new QComboBox(this);
    MonthBox->setObjectName(QStringLiteral("MonthBox"));
    MonthBox->setMinimumWidth(80);
    MonthBox->setMaxVisibleItems(12);
    for (int m = 1; m <= 12; ++m) MonthBox->addItem(QString::number(m));
    // Out-of-range months fall back to 12: 5 selects index 4 ("5"), while 0 or 13 select index 11
    // ("12"). This runs before the connect below, so it does not call fill() while ChoiceGrid is
    // still null.
    MonthBox->setCurrentIndex((months >= 1 && months <= 12 ? months : 12) - 1);
    label->setBuddy(MonthBox);
    MonthBox->setAccessibleDescription(u8("月数"));
    row->addWidget(label);
    row->addWidget(MonthBox);
    row->addStretch(1);
    layout->addLayout(row);
    connect(MonthBox, &QComboBox::currentIndexChanged, this, [this] { fill(); });
  }
  ChoiceGrid = new QTableWidget(this);
  ChoiceGrid->setObjectName(QStringLiteral("ChoiceGrid"));
  ChoiceGrid->setAccessibleName(tax ? u8("自動車税") : u8("自賠責保険料"));
  ChoiceGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ChoiceGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  ChoiceGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  ChoiceGrid->verticalHeader()->hide();
  ChoiceGrid->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(ChoiceGrid, 1);
  OKBtn = vendaro::ui::namedButton(QStringLiteral("OK"), "OKBtn", this, true);
  CancelBtn = vendaro::ui::namedButton(u8("ｷｬﾝｾﾙ"), "CancelBtn", this);
  vendaro::ui::addCentredButtons(layout, {OKBtn, CancelBtn});
  // OK closes only when a row is current, so an empty table keeps the dialog open.
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    if (chosen()) accept();
  });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(ChoiceGrid, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });
  resize(520, 360);
  fill();
}

void TRefSelectDlg::fill() {
  const bool tax = which_ == Table::Tax;
  // MonthBox is used only for the tax table, the only case in which it exists.
  choices_ = tax ? taxChoices(table_, MonthBox->currentIndex() + 1) : insuranceChoices(table_);
  QStringList headings{u8("車種")};
  if (tax) headings << u8("排気量");
  headings << u8("月数") << u8("金額");
  // clear() drops the old items and headings, so the column count and headings are set again on
  // each refill.
  ChoiceGrid->clear();
  ChoiceGrid->setColumnCount(static_cast<int>(headings.size()));
  ChoiceGrid->setHorizontalHeaderLabels(headings);
  ChoiceGrid->setRowCount(static_cast<int>(choices_.size()));
  for (int r = 0; r < static_cast<int>(choices_.size()); ++r) {
    const ReferenceChoice& c = choices_[static_cast<std::size_t>(r)];
    QStringList cells{toQ(c.kind)};
    if (tax) cells << toQ(c.detail);
    cells << u8("%1ヶ月").arg(c.months) << toQ(shownAmount(std::to_string(c.amount)));
    for (int col = 0; col < cells.size(); ++col) {
      auto* item = new QTableWidgetItem(cells[col]);
      // The last two columns, months and amount, are right-aligned: columns 2 and 3 of the four
      // tax columns, or columns 1 and 2 of the three insurance columns.
      if (col >= cells.size() - 2) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      ChoiceGrid->setItem(r, col, item);
    }
  }
  ChoiceGrid->resizeColumnsToContents();
  // Selecting the first row lets OK work without a click. With no rows nothing is current, and
  // chosen() gives nothing.
  if (!choices_.empty()) ChoiceGrid->selectRow(0);
}

std::optional<ReferenceChoice> TRefSelectDlg::chosen() const {
  const int r = ChoiceGrid->currentRow();
  // currentRow is −1 when no row is current; the upper bound also covers a grid that has more rows
  // than choices_.
  if (r < 0 || r >= static_cast<int>(choices_.size())) return std::nullopt;
  return choices_[static_cast<std::size_t>(r)];
}

}  // namespace vendaro::pricing::ui
