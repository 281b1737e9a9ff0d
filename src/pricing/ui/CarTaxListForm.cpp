/*
 * A dialog base shows one reference table in an editable grid, with a navigator bar and a note
 * above it and an OK button below. Two subclasses choose the car tax or the insurance table and
 * its width file. The form owns the cursor and wraps it in a data source that the grid and the
 * navigators share. Column widths go from the width file onto the cursor before the grid is built,
 * and OK writes the grid's widths back. Every close passes through done, which first stores a row
 * still being edited.
 */
#include "pricing/ui/CarTaxListForm.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "platform/settings_file.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qtext.h"
#include "pricing/reference_tables.h"
#include "pricing/ui/RefSelectDlg.h"
#include "platform/ui/buttons.h"

namespace vendaro::pricing::ui {

using vendaro::ui::DBNavigator;
using vendaro::ui::namedButton;
using vendaro::ui::u8;

TTableListForm::TTableListForm(std::unique_ptr<table::Cursor> cursor, const std::string& programDirectory,
                               const char* widthFile, const QString& note, QWidget* parent)
    : QDialog(parent), cursor_(std::move(cursor)), programDirectory_(programDirectory), widthFile_(widthFile) {
  setWindowTitle(u8("作業リストの修正"));
  setSizeGripEnabled(true);
  // The data source has to exist before the navigator bar and the grid, since both are built on
  // it.
  source_ = std::make_unique<vendaro::ui::DataSource>(*cursor_, this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  TopPanel = new QWidget(this);
  TopPanel->setObjectName(QStringLiteral("TopPanel"));
  auto* top = new QHBoxLayout(TopPanel);
  top->setContentsMargins(4, 3, 4, 3);
  top->setSpacing(6);
  auto bar = vendaro::ui::addNavigatorBar(source_.get(), TopPanel, top);
  DBNavigator1 = bar.DBNavigator1;
  DBNavigator2 = bar.DBNavigator2;
  DBNavigator3 = bar.DBNavigator3;
  DBNavigator4 = bar.DBNavigator4;
  top->addStretch(1);
  layout->addWidget(TopPanel);
  NoteLabel = new QLabel(note, this);
  NoteLabel->setObjectName(QStringLiteral("NoteLabel"));
  NoteLabel->setWordWrap(true);
  NoteLabel->setContentsMargins(6, 2, 6, 4);
  layout->addWidget(NoteLabel);

  // Column widths from the width file, then the grid on them.
  try {
    applyColumnWidths(*cursor_, loadColumnWidths(widthFilePath()));
  } catch (const FileError& e) {
    // A width file that cannot be read is reported against the parent window, and the form carries
    // on with the cursor's own widths.
    vendaro::ui::dialogs().message(parent, vendaro::ui::toQ(e.what()));
  }
  DBGrid1 = new vendaro::ui::DBGrid(source_.get(), this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->horizontalHeader()->setSectionsMovable(false);  // columns stay in table order
  layout->addWidget(DBGrid1, 1);

  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFixedHeight(41);
  OKBtn = namedButton(QStringLiteral("OK"), "OKBtn", Panel1);
  OKBtn->setFixedSize(75, 25);
  OKBtn->setDefault(true);
  layout->addWidget(Panel1);
  // Panel1 has no layout, so this filter recentres the OK button whenever the panel is resized.
  // The call at the end of the constructor gives the first placement.
  Panel1->installEventFilter(this);
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  resize(560, 360);
  Panel1Resize();
}

TTableListForm::~TTableListForm() {
  delete DBGrid1;  // the grid and navigators go before the data source they use
  DBGrid1 = nullptr;
  delete TopPanel;
  TopPanel = nullptr;
  source_.reset();
}

std::string TTableListForm::widthFilePath() const { return joinPath(programDirectory_, widthFile_); }

bool TTableListForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Panel1 && event->type() == QEvent::Resize) Panel1Resize();
  return QDialog::eventFilter(watched, event);
}

void TTableListForm::Panel1Resize() {
  // 37 is about half the button's 75-pixel width, so the button sits centred both horizontally and
  // vertically.
  OKBtn->move(Panel1->width() / 2 - 37, (Panel1->height() - OKBtn->height()) / 2);
}

void TTableListForm::OKBtnClick() {
  std::vector<ColumnWidth> widths;
  // Every field is saved with a 1-based number, which is the numbering applyColumnWidths expects
  // when the file is read again.
  for (int field = 0; field < cursor_->schema().fieldCount(); ++field)
    widths.emplace_back(field + 1, DBGrid1->displayWidth(field));
  try {
    saveColumnWidths(widthFilePath(), widths);
  } catch (const FileError& e) {
    // A failed write is only shown to the dealer; the dialog still proceeds to close.
    vendaro::ui::dialogs().message(this, vendaro::ui::toQ(e.what()));
  }
  // accept goes through done. An edited row is therefore stored first, and a refused value keeps
  // the dialog open even though the widths are already saved.
  accept();
}

void TTableListForm::done(int result) {
  // A row being edited is stored when the window closes, as moving to another row would; a value
  // the table refuses keeps the window open.
  if (cursor_->state() != table::Cursor::State::Browse &&
      !source_->run([](table::Cursor& c) { c.checkBrowseMode(); }))
    return;
  QDialog::done(result);
}

// Each subclass supplies only its table, its width file in the program directory and its note.
// Everything else is done by the base.
TCTaxForm::TCTaxForm(const std::string& programDirectory, const std::string& cardataDirectory, QWidget* parent)
    : TTableListForm(openCarTaxTable(cardataDirectory), programDirectory, "EsTaxLen.INI",
                     referenceSourceNote(TRefSelectDlg::Table::Tax), parent) {
  setObjectName(QStringLiteral("CTaxForm"));
}

TCInsureForm::TCInsureForm(const std::string& programDirectory, const std::string& cardataDirectory,
                           QWidget* parent)
    : TTableListForm(openCarInsureTable(cardataDirectory), programDirectory, "EsInsLen.INI",
                     referenceSourceNote(TRefSelectDlg::Table::Insurance), parent) {
  setObjectName(QStringLiteral("CInsureForm"));
}

}  // namespace vendaro::pricing::ui
