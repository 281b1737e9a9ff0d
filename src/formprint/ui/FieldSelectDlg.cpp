/*
 * A modal dialog for choosing or typing a layout name. It has a framed heading, an editable combo
 * box and OK/Cancel buttons. Each time it is shown it reads the layout list from the program
 * directory again and refills the box from it. After it closes, the caller reads list() and
 * selectedEntry(), which turns the box's state back into a 1-based list position, or 0 for a typed
 * name.
 */
#include "formprint/ui/FieldSelectDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/settings_file.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qtext.h"
#include "platform/ui/buttons.h"

namespace vendaro::formprint::ui {

using vendaro::ui::toQ;
using vendaro::ui::addCentredButtons;
using vendaro::ui::namedButton;
using vendaro::ui::u8;

TSelectDlg::TSelectDlg(const std::string& programDirectory, QWidget* parent)
    : QDialog(parent), programDirectory_(programDirectory) {
  setObjectName(QStringLiteral("SelectDlg"));
  setWindowTitle(u8("印刷名"));
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(u8("印刷名を指定して下さい。"), this);
  heading->setObjectName(QStringLiteral("Panel1"));
  heading->setFrameShape(QFrame::Panel);
  heading->setAlignment(Qt::AlignCenter);
  heading->setMinimumHeight(32);
  layout->addWidget(heading);
  FindComboBox = new QComboBox(this);
  FindComboBox->setObjectName(QStringLiteral("FindComboBox"));
  FindComboBox->setEditable(true);
  // With NoInsert, typed text never becomes an item, so item indexes stay equal to positions in
  // list_.entries().
  FindComboBox->setInsertPolicy(QComboBox::NoInsert);
  // The box holds newLayoutName's text until showEvent refills it from a list that reads.
  FindComboBox->setEditText(toQ(newLayoutName()));
  layout->addWidget(FindComboBox);
  OKBtn = namedButton(QStringLiteral("OK"), "OKBtn", this, true);
  CancelBtn = namedButton(u8("ｷｬﾝｾﾙ"), "CancelBtn", this);
  addCentredButtons(layout, {OKBtn, CancelBtn});
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  setFixedSize(sizeHint().expandedTo(QSize(300, 130)));
}

void TSelectDlg::showEvent(QShowEvent* event) {
  try {
    // The items are replaced only when read returns true; otherwise the box keeps its items. A
    // FileError is shown in a message box, and the dialog opens anyway.
    if (list_.read(programDirectory_)) {
      FindComboBox->clear();
      for (const auto& e : list_.entries()) FindComboBox->addItem(toQ(e.name));
      // The first layout is offered, so that OK opens it rather than making a new one; with no
      // layout yet, the only entry is 新規追加.
      FindComboBox->setCurrentIndex(0);
    }
  } catch (const FileError& e) {
    vendaro::ui::dialogs().message(this, toQ(e.what()));
  }
  // The base handler runs last, after the box is filled or the error has been shown.
  QDialog::showEvent(event);
}

int TSelectDlg::selectedEntry() const {
  const int i = FindComboBox->currentIndex();
  // An index can stay current while the user edits the text, so the item text is compared with the
  // edit text. With items "A" and "B": index 1 showing "B" gives 2, "Bx" gives 0, and no current
  // item (-1) gives 0.
  if (i < 0 || FindComboBox->itemText(i) != FindComboBox->currentText()) return 0;
  return i + 1;
}

}  // namespace vendaro::formprint::ui
