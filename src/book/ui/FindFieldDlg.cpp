/*
 * The find dialog: the user chooses a field from EsFind.INI's list and types or picks the text to
 * find, with a check box for folded matching. Events on the text box's line edit go through
 * eventFilter. A double click on a date field opens the shared date dialog and writes back its
 * widened result. Leaving the box, or closing the dialog, turns $DATE into today's era date text.
 * Choosing ミッション fills the text box's list from the transmissions callback.
 */
#include "book/ui/FindFieldDlg.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>

#include "book/eradate.h"
#include "book/find.h"
#include "book/ui/DateSetDlg.h"
#include "platform/sjis.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qtext.h"
#include "platform/ui/buttons.h"

namespace vendaro::book::ui {

using vendaro::ui::toQ;
using vendaro::ui::namedButton;
using vendaro::ui::u8;

TFindDlg::TFindDlg(const std::string& programDirectory, std::function<QStringList()> transmissions,
                   TDateSDlg* dateDialog, QWidget* parent)
    : QDialog(parent), transmissions_(std::move(transmissions)), dateDialog_(dateDialog) {
  setObjectName(QStringLiteral("FindDlg"));
  setWindowTitle(u8("検索"));
  auto* grid = new QGridLayout(this);
  Label1 = new QLabel(u8("検索項目"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  FindComboBox = new QComboBox(this);
  FindComboBox->setObjectName(QStringLiteral("FindComboBox"));
  FindComboBox->setEditable(true);
  // With no completer and no insertion, typed text neither autocompletes nor is added to the list.
  FindComboBox->setCompleter(nullptr);
  FindComboBox->setInsertPolicy(QComboBox::NoInsert);
  Label2 = new QLabel(u8("検索内容"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  FindEdit = new QComboBox(this);
  FindEdit->setObjectName(QStringLiteral("FindEdit"));
  FindEdit->setEditable(true);
  FindEdit->setCompleter(nullptr);
  FindEdit->setInsertPolicy(QComboBox::NoInsert);
  // On by default: a dealer reads ﾔﾏﾀﾞ and ヤマダ, 045-987-6543 and 0459876543 as the same.
  CheckBox1 = new QCheckBox(u8("かな・幅・記号を区別しない"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox1->setChecked(true);
  OKBtn = namedButton(QStringLiteral("OK"), "OKBtn", this, true);
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(FindComboBox, 0, 1);
  grid->addWidget(Label2, 1, 0);
  grid->addWidget(FindEdit, 1, 1);
  grid->addWidget(CheckBox1, 2, 1);
  grid->addWidget(OKBtn, 3, 1, Qt::AlignRight);
  grid->setColumnStretch(1, 1);
  // The dialog is at least 309 by 111, and larger if the layout needs it.
  setFixedSize(sizeHint().expandedTo(QSize(309, 111)));

  for (const std::string& name : loadFindFields(programDirectory)) FindComboBox->addItem(toQ(name));
  FindComboBox->setCurrentIndex(0);
  FindEdit->setEditText(QString());
  connect(FindComboBox, &QComboBox::currentTextChanged, this, [this] { FindComboBoxChange(); });
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  // The filter is installed on the line edit itself, since double clicks and focus changes reach
  // it rather than the combo box.
  FindEdit->lineEdit()->installEventFilter(this);
  // Called once so that the list matches the first field before any change signal arrives.
  FindComboBoxChange();
}

// Both accessors return whatever fromQ gives for the current text, including an empty optional.
std::optional<std::string> TFindDlg::field() const { return vendaro::ui::fromQ(FindComboBox->currentText()); }
std::optional<std::string> TFindDlg::text() const { return vendaro::ui::fromQ(FindEdit->currentText()); }

void TFindDlg::done(int result) {
  // Runs first, so a $DATE typed and confirmed without leaving the box is still replaced before
  // the caller reads text().
  FindEditExit();
  // Records whether the last close was an accept.
  lastAccepted_ = result == QDialog::Accepted;
  QDialog::done(result);
}

void TFindDlg::FindComboBoxChange() {
  QString shown = FindEdit->currentText();
  // clear() also empties the edit text, so the typed text is kept beforehand and put back
  // afterwards.
  FindEdit->clear();
  if (FindComboBox->currentText() == u8("ミッション") && transmissions_) FindEdit->addItems(transmissions_());
  FindEdit->setEditText(shown);
}

void TFindDlg::FindEditDblClick() {
  QString fieldName = FindComboBox->currentText();
  if (!dateDialog_ || (fieldName != u8("作成日") && fieldName != u8("見積有効期限"))) return;
  // The date dialog opens on the date the text reads as; empty or partial text takes the missing
  // parts from today.
  dateDialog_->setDate(era::charToDate(vendaro::ui::fromQ(FindEdit->currentText()).value_or(std::string())));
  vendaro::ui::dialogs().exec(*dateDialog_);
  std::string picked = dateDialog_->resultText();
  // An empty result leaves the typed text alone.
  if (picked.empty()) return;
  // The result's single-byte characters are widened, as format does for stored dates.
  era::changeChar(picked);
  FindEdit->setEditText(toQ(picked));
}

void TFindDlg::FindEditExit() {
  if (FindEdit->currentText() == QStringLiteral("$DATE")) FindEdit->setEditText(toQ(era::format(today())));
}

bool TFindDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FindEdit->lineEdit()) {
    if (event->type() == QEvent::MouseButtonDblClick) {
      FindEditDblClick();
      // The event is consumed, so the line edit's own double-click handling does not also run.
      return true;
    }
    // Focus-out is not consumed, so the line edit still receives it.
    if (event->type() == QEvent::FocusOut) FindEditExit();
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace vendaro::book::ui
