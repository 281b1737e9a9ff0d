/*
 * Builds the postal-code dialog around the table opened in the constructor: a grid bound through a
 * data source, a search bar that starts hidden, and a bottom bar whose three buttons are placed by
 * quarters of its width. Every cursor move goes through the data source's run, and locateOrFirst
 * records the field and prefix it was given (locateAddress records them itself on a prefix match),
 * so that ReadBtnClick can put the grid back there after an import replaces the table.
 * locateAddress tries the code postRead finds in the list beside the program first, then the
 * longest prefix of the address that a row's address (cut at its parenthesis) begins. Import
 * failures and a stop are reported by the data source and leave stored at -1.
 */
#include "entry/ui/PostDataForm.h"

#include <QEvent>
#include <QFile>
#include <QProgressDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "entry/postal.h"
#include "platform/settings_file.h"
#include "platform/sjis.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qtext.h"
#include "platform/ui/buttons.h"

namespace vendaro::entry::ui {

using vendaro::ui::namedButton;
using vendaro::ui::u8;

TPostForm::TPostForm(const std::string& programDirectory, const std::string& cardataDirectory, QWidget* parent)
    : QDialog(parent), programDirectory_(programDirectory) {
  setObjectName(QStringLiteral("PostForm"));
  setWindowTitle(u8("郵便番号変換"));
  setSizeGripEnabled(true);
  // The cursor is made before the data source that refers to it; cursor_ is declared before
  // source_, so the source is destroyed first.
  cursor_ = openPostData(cardataDirectory);
  source_ = std::make_unique<vendaro::ui::DataSource>(*cursor_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  TopPanel = new QWidget(this);
  TopPanel->setObjectName(QStringLiteral("TopPanel"));
  auto* top = new QHBoxLayout(TopPanel);
  top->setContentsMargins(6, 4, 6, 4);
  Label1 = new QLabel(u8("検索する住所"), TopPanel);
  Label1->setObjectName(QStringLiteral("Label1"));
  AddrEdit = new QLineEdit(TopPanel);
  AddrEdit->setObjectName(QStringLiteral("AddrEdit"));
  SarchButton = namedButton(u8("住所検索"), "SarchButton", TopPanel);
  SarchButton->setAutoDefault(false);
  top->addWidget(Label1);
  top->addWidget(AddrEdit, 1);
  top->addWidget(SarchButton);
  // The bar starts hidden; nothing in this file shows it.
  TopPanel->hide();
  layout->addWidget(TopPanel);

  DBGrid1 = new vendaro::ui::DBGrid(source_.get(), this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(DBGrid1, 1);

  BtnPanel = new QWidget(this);
  BtnPanel->setObjectName(QStringLiteral("BtnPanel"));
  // With a bar 41 high and buttons 25 high, placeButtons puts their tops at (41 - 25) / 2 = 8.
  BtnPanel->setFixedHeight(41);
  OKBtn = namedButton(u8("OK(&Y)"), "OKBtn", BtnPanel, true);
  CancelBtn = namedButton(u8("ｷｬﾝｾﾙ"), "CancelBtn", BtnPanel);
  CancelBtn->setAutoDefault(false);
  ReadBtn = namedButton(u8("データ読込"), "ReadBtn", BtnPanel);
  ReadBtn->setAutoDefault(false);
  ReadBtn->setToolTip(u8("運輸省のデータ読込"));
  for (QPushButton* b : {OKBtn, CancelBtn, ReadBtn}) b->setFixedSize(75, 25);
  // The filter re-runs placeButtons on every resize of the bar, since the bar has no layout of its
  // own.
  BtnPanel->installEventFilter(this);
  layout->addWidget(BtnPanel);

  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(ReadBtn, &QPushButton::clicked, this, [this] { ReadBtnClick(); });
  connect(SarchButton, &QPushButton::clicked, this, [this] { SarchButtonClick(); });
  resize(460, 420);
  // Places the buttons once for the size the bar has now; later sizes reach them through the event
  // filter.
  placeButtons();
}

TPostForm::~TPostForm() {
  // Qt would delete the grid as a child only in ~QDialog, after source_ and cursor_ are already
  // gone.
  delete DBGrid1;  // before the data source it watches
  DBGrid1 = nullptr;
}

bool TPostForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == BtnPanel && event->type() == QEvent::Resize) placeButtons();
  return QDialog::eventFilter(watched, event);
}

void TPostForm::placeButtons() {
  const int quarter = BtnPanel->width() / 4;
  const int y = (BtnPanel->height() - OKBtn->height()) / 2;
  // 37 is about half of a button's 75 width, so each button centres on its quarter: at width 460,
  // quarter 115 gives left edges 78, 193 and 308.
  OKBtn->move(quarter - 37, y);
  CancelBtn->move(quarter * 2 - 37, y);
  ReadBtn->move(quarter * 3 - 37, y);
}

bool TPostForm::locateOrFirst(const std::string& field, const std::string& prefix) {
  // The field and prefix are kept even when nothing matches, so a later import goes back to the
  // same search.
  standField_ = field;
  standPrefix_ = prefix;
  bool found = false;
  source_->run([&](table::Cursor& c) {
    found = c.locate(field, prefix);
    if (!found) c.first();
  });
  return found;
}

bool TPostForm::locateAddress(const std::string& address) {
  std::string code;
  try {
    // Only a FileError is caught here; any other exception from the lookup leaves this method.
    code = postRead(programDirectory_, address);
  } catch (const FileError&) {
    // the list beside the program cannot be read: the directory's own rows are looked at
  }
  // A code row in another prefecture still leaves the grid on it, but the prefix search below then
  // runs and moves it again.
  if (!code.empty() && locateOrFirst(kPostCodeField, code) && samePrefecture(address, chosenAddress())) return true;
  const std::string open = sjis::lit("（");
  std::vector<std::size_t> ends;  // the ends of the address's characters
  // Collects the byte offset after each CP932 character, so a prefix never splits a two-byte
  // character; "芝3" gives 2 and 3. A lead byte in the last position counts as one byte.
  for (std::size_t i = 0; i < address.size();) {
    i += sjis::isLeadByte(static_cast<unsigned char>(address[i])) && i + 1 < address.size() ? 2 : 1;
    ends.push_back(i);
  }
  // Longest prefix first: the first prefix that passes wins.
  for (auto end = ends.rbegin(); end != ends.rend(); ++end) {
    const std::string prefix = address.substr(0, *end);
    bool found = false;
    source_->run([&](table::Cursor& c) {
      // Only the first row beginning with the prefix is checked; if its cut address is longer than
      // the typed one (such as 芝公園 for 芝), a shorter prefix is tried.
      if (!c.locate(kPostAddressField, prefix)) return;
      std::string row = c.text(kPostAddressField);
      // The row is cut at the full-width "（", so "芝（次のビルを除く）" is compared as "芝".
      if (std::size_t paren = sjis::findText(row, open); paren != std::string::npos) row.resize(paren);
      found = !row.empty() && address.compare(0, row.size(), row) == 0;
    });
    if (found) {
      standField_ = kPostAddressField;
      standPrefix_ = prefix;
      return true;
    }
  }
  // No match: the grid goes to the first row and the remembered prefix becomes empty.
  locateOrFirst(kPostAddressField, std::string());
  return false;
}

bool TPostForm::empty() const { return cursor_->recordCount() == 0; }

std::string TPostForm::chosenCode() const { return cursor_->text(kPostCodeField); }
std::string TPostForm::chosenAddress() const { return cursor_->text(kPostAddressField); }

void TPostForm::SarchButtonClick() {
  // When fromQ gives no CP932 text, the empty prefix is searched, which leaves the grid on the
  // first row.
  auto prefix = vendaro::ui::fromQ(AddrEdit->text());
  locateOrFirst(kPostAddressField, prefix.value_or(std::string()));
}

bool TPostForm::ReadBtnClick() {
  auto& dialogs = vendaro::ui::dialogs();
  const QString file = dialogs.openFile(this, u8("ＣＳＶファイル"), u8("CSVﾌｧｲﾙ(*.CSV *.csv);;すべて　(*)"),
                                        vendaro::ui::toQ(programDirectory_));
  // An empty name means the file dialog was cancelled.
  if (file.isEmpty()) return false;
  QProgressDialog progress(u8("郵便番号データを読み込んでいます..."), u8("中止"), 0, 100, this);
  progress.setObjectName(QStringLiteral("PostImportProgress"));
  progress.setWindowTitle(u8("データ読込"));
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(0);
  progress.setAutoClose(false);
  progress.setValue(0);
  // Stays -1 when the import throws inside run, which reports the error instead of passing it on.
  int stored = -1;
  // A refused import, a file that cannot be read and a stop all leave the table as it was; the
  // data source shows why.
  source_->run([&](table::Cursor& c) {
    // encodeName gives the file name in the local 8-bit encoding that the file functions take.
    stored = importPostalList(programDirectory_, c, QFile::encodeName(file).toStdString(), [&](double share) {
      // The share is truncated to a whole percent: 0.237 shows as 23.
      progress.setValue(static_cast<int>(share * 100));
      if (progress.wasCanceled())
        throw std::runtime_error(sjis::lit("郵便番号データの読込を中止しました。データは変更していません。"));
    });
  });
  progress.close();
  if (stored < 0) return false;
  // Before any locateOrFirst the remembered field is empty, and the grid goes to the code field
  // with an empty prefix.
  locateOrFirst(standField_.empty() ? kPostCodeField : standField_, standPrefix_);
  dialogs.message(this, u8("郵便番号データを%1件読み込みました。").arg(stored));
  // A nonempty text means the records were stored but reading the table back failed afterwards.
  if (std::string after = source_->cursor().takeReadAfterError(); !after.empty())
    dialogs.message(this, u8("郵便番号データは保存されています。そのあと読み直せませんでした: ") + vendaro::ui::toQ(after));
  return true;
}

}  // namespace vendaro::entry::ui
