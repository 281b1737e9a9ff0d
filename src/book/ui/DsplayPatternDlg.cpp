/*
 * A modal dialog in which the list columns to show are chosen, together with the code that applies
 * that choice to a grid. The OK button writes the chooser's lists to EsDsplay.INI. applyTo is
 * called separately: it reads that file back into the same chooser, hides the columns not chosen,
 * and orders and sizes the rest using EstimateLen.INI. Saving and applying are independent, so a
 * saved change reaches a grid only when applyTo runs again.
 */
#include "book/ui/DsplayPatternDlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "book/display_pattern.h"
#include "book/ui/FieldListChooser.h"
#include "platform/settings_file.h"
#include "platform/ui/binding.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qtext.h"
#include "platform/ui/buttons.h"

namespace vendaro::book::ui {

using vendaro::ui::toQ;
using vendaro::ui::addCentredButtons;
using vendaro::ui::namedButton;
using vendaro::ui::u8;

TDspPatDlg::TDspPatDlg(const std::string& programDirectory, QWidget* parent)
    : QDialog(parent), programDirectory_(programDirectory) {
  setObjectName(QStringLiteral("DspPatDlg"));
  setWindowTitle(u8("一覧表示設定"));
  // No resize grip; the layout's SetFixedSize below also keeps the dialog at its content's size.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);

  GroupBox1 = new QGroupBox(u8("一覧の表示指定"), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  Chooser = new FieldListChooser("表示しない項目", "表示する項目", false, GroupBox1);
  // The chooser starts with every display entry in its first list and nothing chosen; readFile in
  // applyTo later loads the saved choice.
  Chooser->setLists(displayEntries(), {});
  // The captions over the two lists carry this dialog's names; Label1 is the panel's note.
  Label2 = Chooser->Label1;
  Label2->setObjectName(QStringLiteral("Label2"));
  Label3 = Chooser->Label2;
  Label3->setObjectName(QStringLiteral("Label3"));
  auto* groupLayout = new QVBoxLayout(GroupBox1);
  groupLayout->addWidget(Chooser);

  auto* panel = new QFrame(this);
  Panel1 = panel;
  panel->setObjectName(QStringLiteral("Panel1"));
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Label4 = new QLabel(u8("一覧に表示する項目を指定してください。"), panel);
  Label4->setObjectName(QStringLiteral("Label4"));
  Label4->setAlignment(Qt::AlignCenter);
  Label1 = new QLabel(u8("注）この変更は、再起動時に行われます。"), panel);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setAlignment(Qt::AlignCenter);
  auto* panelLayout = new QVBoxLayout(panel);
  panelLayout->setContentsMargins(4, 4, 4, 4);
  panelLayout->addWidget(Label4);
  panelLayout->addWidget(Label1);

  // はい is the default button; いいえ only rejects and leaves EsDsplay.INI as it was.
  OKBtn = namedButton(u8("はい(&Y)"), "OKBtn", this, true);
  CancelBtn = namedButton(u8("いいえ"), "CancelBtn", this);
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(GroupBox1);
  layout->addWidget(panel);
  addCentredButtons(layout, {OKBtn, CancelBtn});
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TDspPatDlg::applyTo(vendaro::ui::DBGrid& grid) {
  // When the file cannot be read, the grid is left as it is.
  if (!Chooser->readFile(joinPath(programDirectory_, "EsDsplay.INI"))) return;
  std::vector<bool> shown = shownFields(Chooser->chosen());
  // shown is indexed by field number, 1 to kLastDisplayField; each of those columns is hidden
  // exactly when its field was not chosen.
  for (int n = kLastDisplayField; n >= 1; --n) grid.setColumnHidden(n, !shown[static_cast<std::size_t>(n)]);
  // The shown list's order is the columns' order, where the stored layout does not say otherwise.
  auto pairs = readColumnPairs(joinPath(programDirectory_, "EstimateLen.INI"));
  // When EstimateLen.INI gives no pairs, an empty list is used, so the order comes from the chosen
  // list alone.
  ColumnLayout layout = placeColumns(shown, pairs.value_or(std::vector<ColumnPair>{}), shownOrder(Chooser->chosen()));
  QHeaderView* header = grid.horizontalHeader();
  for (std::size_t v = 0; v < layout.order.size(); ++v)
    header->moveSection(header->visualIndex(layout.order[v]), static_cast<int>(v));
  for (const auto& [field, width] : layout.widths) grid.setDisplayWidth(field, width);
}

void TDspPatDlg::OKBtnClick() {
  try {
    // A failed write shows the error and closes the dialog as rejected, so the caller sees the
    // same result as いいえ.
    Chooser->writeFile(joinPath(programDirectory_, "EsDsplay.INI"));
  } catch (const FileError& e) {
    vendaro::ui::dialogs().message(this, toQ(e.what()));
    reject();
    return;
  }
  accept();
}

}  // namespace vendaro::book::ui
