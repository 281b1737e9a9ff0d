/*
 * A dialog for editing print layouts: one data record per layout, stepped through by a navigator,
 * with each item's position and size kept in separate attribute tables, each with its own data
 * source. The preview shows scaled labels over the form image. Edits are stored as they happen;
 * showEvent takes a snapshot of the tables and the face, and Cancel in done restores it and
 * removes new layouts nothing was stored into. Moves between layouts go through saveAll first.
 * Scroll bars, typed units, typed millimetres, dragging and arrow keys all write into a cursor,
 * then reach positionChanged, which clips, shows and marks. An event filter on every child handles
 * Enter, arrows, clicks, drags and font picking.
 */
#include "formprint/ui/CarPrtForm.h"

#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include "formprint/jpeg_image.h"
#include "formprint/print_run.h"
#include "formprint/ui/ItemFont.h"
#include "formprint/ui/SheetPrinter.h"
#include "platform/settings_file.h"
#include "platform/sjis.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qtext.h"
#include "platform/ui/buttons.h"

namespace vendaro::formprint::ui {

using vendaro::ui::DataSource;
using vendaro::ui::DBCheckBox;
using vendaro::ui::DBComboBox;
using vendaro::ui::DBEdit;
using vendaro::ui::DBNavigator;
using vendaro::ui::toQ;
using vendaro::ui::namedButton;
using vendaro::ui::u8;

namespace {

QLabel* caption(const char* utf8, const char* name, QWidget* parent) {
  auto* label = new QLabel(u8(utf8), parent);
  // The object name lets the widget be found by name.
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

/// A caption panel: a sunken box with centred text.
QLabel* panel(const char* utf8, const char* name, QWidget* parent) {
  QLabel* label = caption(utf8, name, parent);
  label->setFrameShape(QFrame::Panel);
  label->setFrameShadow(QFrame::Raised);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

/// A box for a position in millimetres with one decimal.
QLineEdit* millimetreBox(const char* name, QWidget* parent) {
  auto* box = new QLineEdit(QStringLiteral("0.0"), parent);
  box->setObjectName(QString::fromLatin1(name));
  // The validator admits partial text such as "-" or "12." while typing; mmAsUnits decides once
  // editing ends.
  box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,4}(\\.\\d?)?")), box));
  box->setMaximumWidth(64);
  return box;
}

/// Layout units as millimetres to 0.1 mm, rounded (75 units are 19.8 mm).
QString unitsAsMm(int units) {
  const int64_t tenths = int64_t{units} * 1000;
  // Rounds half away from zero: 75 units are 75000 tenths, +189 gives 75189, /379 gives 198, shown
  // as "19.8".
  const int64_t rounded = (tenths + (tenths < 0 ? -379 / 2 : 379 / 2)) / 379;
  // The sign is written apart from the digits, so −5 tenths shows as "-0.5" rather than "0.-5".
  const int64_t a = rounded < 0 ? -rounded : rounded;
  return QStringLiteral("%1%2.%3").arg(rounded < 0 ? QStringLiteral("-") : QString()).arg(a / 10).arg(a % 10);
}

/// Millimetres typed (one decimal at most) as the nearest layout unit; none for a text that is no
/// such number.
std::optional<int> mmAsUnits(const QString& text) {
  // One to four whole digits with an optional single decimal; "12." is accepted as 12.0.
  static const QRegularExpression number(QStringLiteral("^\\s*(-?)(\\d{1,4})(?:\\.(\\d)?)?\\s*$"));
  const QRegularExpressionMatch m = number.match(text);
  if (!m.hasMatch()) return std::nullopt;
  int64_t tenths = m.captured(2).toInt() * 10 + (m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
  if (!m.captured(1).isEmpty()) tenths = -tenths;
  // Rounds half away from zero: "19.8" gives 198 tenths, 198×379 = 75042, +500 gives 75542, /1000
  // gives 75 units.
  return static_cast<int>((tenths * 379 + (tenths < 0 ? -500 : 500)) / 1000);
}

QStringList numbers(std::initializer_list<int> values) {
  QStringList out;
  for (int v : values) out << QString::number(v);
  return out;
}

void message(QWidget* parent, const std::exception& e) { vendaro::ui::dialogs().message(parent, toQ(e.what())); }

}  // namespace

void TCarPrintForm::rereadLayoutList() { list_.read(programDirectory_); }

TCarPrintForm::TCarPrintForm(const std::string& programDirectory, const std::string& cardataDirectory,
                             const table::Cursor& estimates, const CompanyFields* company, QWidget* parent)
    : QDialog(parent), programDirectory_(programDirectory) {
  setObjectName(QStringLiteral("CarPrintForm"));
  setWindowTitle(u8("印刷設定"));
  // The tables are opened before the evaluator and the data sources, which are built on them.
  tables_ = LayoutTables::open(cardataDirectory);
  // The last argument is a function that returns false for any string it is given.
  evaluator_ = std::make_unique<ItemEvaluator>(estimates, company ? *company : noCompany_, *tables_,
                                               [](const std::string&) { return false; });
  dataSource_ = std::make_unique<DataSource>(tables_->data());
  xSource_ = std::make_unique<DataSource>(tables_->posX());
  ySource_ = std::make_unique<DataSource>(tables_->posY());
  sizeSource_ = std::make_unique<DataSource>(tables_->size());
  // Keep the editor's copy of the layout list current after every save of a layout record.
  auto previousAfterPost = tables_->data().afterPost;
  tables_->data().afterPost = [this, previousAfterPost](table::Cursor& c) {
    if (previousAfterPost) previousAfterPost(c);
    list_.recordSaved(c.recNo(), c.text(kPrintNameField));
  };

  // A FileError from installing the blank form or reading the list is shown, and building the
  // dialog goes on.
  try {
    installBlankForm(programDirectory_);
    list_.read(programDirectory_);
  } catch (const FileError& e) {
    message(parent, e);
  }
  face_ = readFontFace(programDirectory_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  buildTop(this);
  layout->addWidget(TopPanel);
  auto* middle = new QHBoxLayout;
  middle->setSpacing(0);
  buildPointPanel(this);
  middle->addWidget(PointPanel, 1);
  auto* right = new QWidget(this);
  buildPreview(right);
  middle->addWidget(right, 3);
  layout->addLayout(middle, 1);
  buildButtons(this);
  layout->addWidget(BtnPanel);

  // Edit1 is read-only; a click on it opens the font dialog through eventFilter.
  Edit1->setText(toQ(face_));
  showStandInFace();
  // The design size; the window can grow, and the preview with it, to show more of the form.
  resize(620, 400);

  // Enter moves to the next field as Tab does.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

TCarPrintForm::~TCarPrintForm() {
  // The bound controls go with the widgets; their data sources must outlive them.
  qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  // The handler refers to this, so it is cleared before the dialog's members go.
  tables_->data().afterPost = nullptr;
}

void TCarPrintForm::buildTop(QWidget* parent) {
  TopPanel = new QWidget(parent);
  TopPanel->setObjectName(QStringLiteral("TopPanel"));
  auto* grid = new QGridLayout(TopPanel);
  grid->setContentsMargins(4, 4, 4, 2);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(2);
  grid->addWidget(caption("印刷タイプ：", "TypeLabel", TopPanel), 0, 0);
  // Only the four moves and Insert are offered; the rest of the navigator is not shown.
  DBNavigator1 = new DBNavigator(dataSource_.get(),
                                 {DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last,
                                  DBNavigator::Insert},
                                 TopPanel);
  DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
  grid->addWidget(DBNavigator1, 0, 1, 1, 2);
  grid->addWidget(caption("印刷名：", "NameLabel", TopPanel), 0, 3);
  DBEdit1 = new DBEdit(dataSource_.get(), sjis::lit("印刷名"), TopPanel);
  DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
  grid->addWidget(DBEdit1, 0, 4, 1, 3);
  grid->addWidget(caption("尺度：", "Label5", TopPanel), 0, 7);
  grid->addWidget(caption("1/", "Label6", TopPanel), 0, 8);
  ScaleComboBox = new QComboBox(TopPanel);
  ScaleComboBox->setObjectName(QStringLiteral("ScaleComboBox"));
  ScaleComboBox->setEditable(true);
  ScaleComboBox->setInsertPolicy(QComboBox::NoInsert);
  ScaleComboBox->addItems(numbers({1, 2, 3, 4, 5}));
  // Index 1 is "2", a half-size preview, which is also what scale() falls back to.
  ScaleComboBox->setCurrentIndex(1);
  ScaleComboBox->setMaximumWidth(48);
  ScaleComboBox->setAccessibleDescription(u8("尺度"));
  grid->addWidget(ScaleComboBox, 0, 9);

  grid->addWidget(caption("印刷フォーム：", "FormLabel", TopPanel), 1, 0);
  DBEdit2 = new DBEdit(dataSource_.get(), sjis::lit("印刷フォーム"), TopPanel);
  DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
  grid->addWidget(DBEdit2, 1, 1);
  ReadButton = namedButton(u8("参照"), "ReadButton", TopPanel);
  ReadButton->setMaximumWidth(44);
  grid->addWidget(ReadButton, 1, 2);
  grid->addWidget(caption("印刷横サイズ：", "HLabel", TopPanel), 1, 3);
  DBEdit3 = new DBEdit(dataSource_.get(), sjis::lit("印刷サイズＸ"), TopPanel);
  DBEdit3->setObjectName(QStringLiteral("DBEdit3"));
  DBEdit3->setMaximumWidth(44);
  grid->addWidget(DBEdit3, 1, 4);
  grid->addWidget(caption("mm", "Label1", TopPanel), 1, 5);
  grid->addWidget(caption("印刷縦サイズ：", "VLabel", TopPanel), 1, 6);
  DBEdit4 = new DBEdit(dataSource_.get(), sjis::lit("印刷サイズＹ"), TopPanel);
  DBEdit4->setObjectName(QStringLiteral("DBEdit4"));
  DBEdit4->setMaximumWidth(44);
  grid->addWidget(DBEdit4, 1, 7, 1, 2);
  grid->addWidget(caption("mm", "Label2", TopPanel), 1, 9);

  // A navigator click first saves what was typed into the layout it was typed for (the attribute
  // tables would otherwise take it along to the next layout), then moves and redraws.
  for (auto b : {DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last}) {
    QToolButton* button = DBNavigator1->button(b);
    // The navigator's own handler is removed, so a move happens only after saveAll succeeds.
    disconnect(button, &QToolButton::clicked, nullptr, nullptr);
    connect(button, &QToolButton::clicked, this, [this, b] {
      if (!saveAll()) return;
      switch (b) {
        case DBNavigator::First: dataSource_->first(); break;
        case DBNavigator::Prior: dataSource_->prior(); break;
        case DBNavigator::Next: dataSource_->next(); break;
        default: dataSource_->last(); break;
      }
      redraw();
    });
  }
  // A new layout is made with its three attribute records, so none exists without them.
  QToolButton* insert = DBNavigator1->button(DBNavigator::Insert);
  disconnect(insert, &QToolButton::clicked, nullptr, nullptr);
  // Insert asks for the layout numbered one past the last; openLayout creates it with its
  // attribute records.
  connect(insert, &QToolButton::clicked, this, [this] { openLayout(tables_->layoutCount() + 1); });
  connect(ScaleComboBox, &QComboBox::currentTextChanged, this, [this] { redraw(); });
  connect(ReadButton, &QPushButton::clicked, this, [this] { ReadButtonClick(); });
  // The image follows the form name as it changes, including when another layout's record comes
  // into view; loadFormImage returns early when nothing has changed.
  connect(DBEdit2, &QLineEdit::textChanged, this, [this] { loadFormImage(); });
  // A paper size takes effect when its box is left (Enter leaves it too), never halfway through
  // typing it.
  for (DBEdit* paper : {DBEdit3, DBEdit4}) {
    connect(paper, &DBEdit::exit, this, [this] {
      // paperW_ and paperH_ hold the sizes of the last redraw, so leaving a box unchanged neither
      // posts nor redraws.
      if (paperW_ != tables_->paperWidth() || paperH_ != tables_->paperHeight()) {
        dataSource_->post();
        redraw();
      }
    });
  }
}

void TCarPrintForm::buildPointPanel(QWidget* parent) {
  PointPanel = new QWidget(parent);
  PointPanel->setObjectName(QStringLiteral("PointPanel"));
  // The item panel grows with the window, up to room for a long item expression.
  PointPanel->setMinimumWidth(214);
  PointPanel->setMaximumWidth(420);
  PointPanel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* column = new QVBoxLayout(PointPanel);
  column->setContentsMargins(4, 2, 2, 2);
  column->setSpacing(2);

  auto* noSet = new QWidget(PointPanel);
  noSet->setObjectName(QStringLiteral("NoSetPanel"));
  auto* noRow = new QHBoxLayout(noSet);
  noRow->setContentsMargins(0, 0, 0, 0);
  QLabel* nPanel = panel("NO.", "NPanel", noSet);
  nPanel->setFixedWidth(34);
  noRow->addWidget(nPanel);
  NoPanel = panel("1", "NoPanel", noSet);
  NoPanel->setFixedWidth(34);
  noRow->addWidget(NoPanel);
  NoScrollBar = new QScrollBar(Qt::Horizontal, noSet);
  NoScrollBar->setObjectName(QStringLiteral("NoScrollBar"));
  // The bar only gives 1 to kItemCount, the range selectItem accepts.
  NoScrollBar->setRange(1, kItemCount);
  NoScrollBar->setPageStep(5);
  // The number and its bar are read out by the caption beside them.
  NoPanel->setAccessibleDescription(u8("NO."));
  NoScrollBar->setAccessibleName(u8("NO."));
  noRow->addWidget(NoScrollBar, 1);
  column->addWidget(noSet);

  PosSetPanel = new QWidget(PointPanel);
  PosSetPanel->setObjectName(QStringLiteral("PosSetPanel"));
  auto* grid = new QGridLayout(PosSetPanel);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(2);
  grid->addWidget(panel("項目名", "KPanel", PosSetPanel), 0, 0);
  MenuDBComboBox = new DBComboBox(dataSource_.get(), fieldName("項目", 1), PosSetPanel);
  MenuDBComboBox->setObjectName(QStringLiteral("MenuDBComboBox"));
  QStringList entries;
  for (const std::string& e : itemMenuEntries()) entries << toQ(e);
  MenuDBComboBox->setItems(entries);
  MenuDBComboBox->setMaxVisibleItems(20);
  grid->addWidget(MenuDBComboBox, 0, 1, 1, 3);

  DateSPPanel = panel("日付の幅", "DateSPPanel", PosSetPanel);
  grid->addWidget(DateSPPanel, 1, 0);
  LenDBComboBox = new DBComboBox(dataSource_.get(), sjis::lit("日付の幅"), PosSetPanel);
  LenDBComboBox->setObjectName(QStringLiteral("LenDBComboBox"));
  LenDBComboBox->setItems(numbers({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // Only a spacing of the list can be typed: 0 to 10.
  LenDBComboBox->lineEdit()->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("10|[0-9]")), LenDBComboBox));
  grid->addWidget(LenDBComboBox, 1, 1);

  grid->addWidget(panel("Ｙ座標", "YPanel", PosSetPanel), 2, 0);
  YPosDBEdit = new DBEdit(ySource_.get(), fieldName("Ｙ座標", 1), PosSetPanel);
  YPosDBEdit->setObjectName(QStringLiteral("YPosDBEdit"));
  grid->addWidget(YPosDBEdit, 2, 1);
  YPosPanel = millimetreBox("YPosPanel", PosSetPanel);
  YPosPanel->setAccessibleDescription(u8("Ｙ座標（mm）"));
  grid->addWidget(YPosPanel, 2, 2);
  grid->addWidget(caption("mm", "Label3", PosSetPanel), 2, 3);

  grid->addWidget(panel("文字サイズ", "FPPanel", PosSetPanel), 3, 0);
  FSizDBComboBox = new DBComboBox(sizeSource_.get(), fieldName("サイズ", 1), PosSetPanel);
  FSizDBComboBox->setObjectName(QStringLiteral("FSizDBComboBox"));
  FSizDBComboBox->setItems(numbers({8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72}));
  grid->addWidget(FSizDBComboBox, 3, 1, 1, 3);

  grid->addWidget(panel("文字フォント", "Panel7", PosSetPanel), 4, 0);
  Edit1 = new QLineEdit(PosSetPanel);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setReadOnly(true);
  grid->addWidget(Edit1, 4, 1, 1, 3);

  grid->addWidget(panel("Ｘ座標", "XPanel", PosSetPanel), 5, 0);
  XPosDBEdit = new DBEdit(xSource_.get(), fieldName("Ｘ座標", 1), PosSetPanel);
  XPosDBEdit->setObjectName(QStringLiteral("XPosDBEdit"));
  grid->addWidget(XPosDBEdit, 5, 1);
  XPosPanel = millimetreBox("XPosPanel", PosSetPanel);
  XPosPanel->setAccessibleDescription(u8("Ｘ座標（mm）"));
  grid->addWidget(XPosPanel, 5, 2);
  grid->addWidget(caption("mm", "Label4", PosSetPanel), 5, 3);
  XScrollBar = new QScrollBar(Qt::Horizontal, PosSetPanel);
  XScrollBar->setObjectName(QStringLiteral("XScrollBar"));
  XScrollBar->setPageStep(10);
  XScrollBar->setAccessibleName(u8("Ｘ座標"));
  grid->addWidget(XScrollBar, 6, 0, 1, 4);
  YScrollBar = new QScrollBar(Qt::Vertical, PosSetPanel);
  YScrollBar->setObjectName(QStringLiteral("YScrollBar"));
  YScrollBar->setPageStep(10);
  YScrollBar->setAccessibleName(u8("Ｙ座標"));
  grid->addWidget(YScrollBar, 0, 4, 7, 1);
  grid->setColumnStretch(1, 1);
  column->addWidget(PosSetPanel);
  PosSetPanel->hide();
  column->addStretch(1);

  auto* strip = new QWidget(PointPanel);
  auto* stripRow = new QVBoxLayout(strip);
  stripRow->setContentsMargins(0, 0, 0, 0);
  CheckBox2 = new QCheckBox(u8("修正モード"), strip);
  CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
  CalDBCheckBox = new DBCheckBox(dataSource_.get(), sjis::lit("日付の表示"), u8("日付の年月日の表示"), strip);
  CalDBCheckBox->setObjectName(QStringLiteral("CalDBCheckBox"));
  stripRow->addWidget(CheckBox2);
  stripRow->addWidget(CalDBCheckBox);
  FaceNoteLabel = new QLabel(strip);
  FaceNoteLabel->setObjectName(QStringLiteral("FaceNoteLabel"));
  FaceNoteLabel->setWordWrap(true);
  stripRow->addWidget(FaceNoteLabel);
  column->addWidget(strip);

  connect(NoScrollBar, &QScrollBar::valueChanged, this, [this](int k) { selectItem(k); });
  connect(MenuDBComboBox, &QComboBox::currentTextChanged, this, [this] { refreshCurrentItem(); });
  connect(MenuDBComboBox, &QComboBox::editTextChanged, this, [this] { refreshCurrentItem(); });
  // A picked spacing is posted at once, and the current item is re-evaluated with it.
  connect(LenDBComboBox, QOverload<int>::of(&QComboBox::activated), this, [this] {
    if (tables_->data().state() != table::Cursor::State::Browse) dataSource_->post();
    refreshCurrentItem();
  });
  connect(LenDBComboBox, &DBComboBox::exit, this, [this] {
    if (tables_->data().state() != table::Cursor::State::Browse) dataSource_->post();
    refreshCurrentItem();
  });
  connect(XScrollBar, &QScrollBar::valueChanged, this, [this](int v) { scrollBarMoved(Axis::X, v); });
  connect(YScrollBar, &QScrollBar::valueChanged, this, [this](int v) { scrollBarMoved(Axis::Y, v); });
  // textEdited comes only from typing, so a rebind or setText never stores a position.
  connect(XPosDBEdit, &QLineEdit::textEdited, this, [this] { typedPosition(Axis::X); });
  connect(YPosDBEdit, &QLineEdit::textEdited, this, [this] { typedPosition(Axis::Y); });
  // Leaving the box posts the value and clips it to the paper.
  connect(XPosDBEdit, &DBEdit::exit, this, [this] { positionChanged(Axis::X, true); });
  connect(XPosPanel, &QLineEdit::editingFinished, this, [this] { typedMillimetres(Axis::X); });
  connect(YPosPanel, &QLineEdit::editingFinished, this, [this] { typedMillimetres(Axis::Y); });
  connect(YPosDBEdit, &DBEdit::exit, this, [this] { positionChanged(Axis::Y, true); });
  // Only the preview label is updated here; the size itself is stored through the binding.
  connect(FSizDBComboBox, &QComboBox::currentTextChanged, this, [this] { sizeChanged(); });
  connect(FSizDBComboBox, &QComboBox::editTextChanged, this, [this] { sizeChanged(); });
  connect(CheckBox2, &QCheckBox::toggled, PosSetPanel, &QWidget::setVisible);
  connect(CalDBCheckBox, &QCheckBox::clicked, this, [this] { redraw(); });
}

void TCarPrintForm::buildPreview(QWidget* parent) {
  auto* column = new QVBoxLayout(parent);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  ScrollBox1 = new QScrollArea(parent);
  ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
  // The sheet's size is set by redraw to cover the image and every visible label, not by the
  // scroll area.
  ScrollBox1->setWidgetResizable(false);
  ScrollBox1->setBackgroundRole(QPalette::Dark);
  ScrollBox1->setAccessibleName(u8("プレビュー"));
  auto* sheet = new QWidget;
  sheet->setObjectName(QStringLiteral("PreviewSheet"));
  sheet->setAccessibleName(u8("用紙"));
  // Clicking an item gives the preview the focus, so the arrow keys move that item.
  sheet->setFocusPolicy(Qt::ClickFocus);
  Image1 = new QLabel(sheet);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setScaledContents(true);
  Image1->move(0, 0);
  // The labels are made once; showLabel shows or hides each as its text comes and goes.
  for (int k = 1; k <= kItemCount; ++k) {
    auto* label = new QLabel(sheet);
    label->setObjectName(QStringLiteral("PrintLabel%1").arg(k));
    QPalette white = label->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(white);
    label->setBackgroundRole(QPalette::Window);  // not the preview's dark surround
    label->setForegroundRole(QPalette::WindowText);
    label->setAutoFillBackground(true);
    label->hide();
    PrintLabel[std::size_t(k - 1)] = label;
  }
  ScrollBox1->setWidget(sheet);
  column->addWidget(ScrollBox1, 1);
  auto* switches = new QHBoxLayout;
  switches->setContentsMargins(4, 2, 4, 2);
  CheckBox1 = new DBCheckBox(dataSource_.get(), sjis::lit("印刷フォームの印刷"), u8("印刷フォームの印刷"), parent);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  DBCheckBox1 = new DBCheckBox(dataSource_.get(), sjis::lit("連続印刷"), u8("連続印刷"), parent);
  DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));
  switches->addWidget(CheckBox1);
  switches->addWidget(DBCheckBox1);
  switches->addStretch(1);
  column->addLayout(switches);
}

void TCarPrintForm::buildButtons(QWidget* parent) {
  BtnPanel = new QWidget(parent);
  BtnPanel->setObjectName(QStringLiteral("BtnPanel"));
  BtnPanel->setFixedHeight(36);
  OKBtn = namedButton(u8("OK(&Y)"), "OKBtn", BtnPanel);
  // autoDefault is off so Enter never presses OK; eventFilter turns Enter into a move to the next
  // field.
  OKBtn->setAutoDefault(false);
  CancelBtn = namedButton(u8("ｷｬﾝｾﾙ"), "CancelBtn", BtnPanel);
  CancelBtn->setAutoDefault(false);
  // Clicking Cancel does not take the focus, so a box being typed in is not left (and its value
  // stored) on the way out.
  CancelBtn->setFocusPolicy(Qt::TabFocus);
  SpeedButton1 = new QToolButton(BtnPanel);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->setText(u8("印刷機能修正"));
  SpeedButton1->setToolTip(u8("印刷機能修正"));
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(SpeedButton1, &QToolButton::clicked, this, [this] {
    // When there is no printer-settings dialog, the button does nothing.
    if (printerSettings_) vendaro::ui::dialogs().exec(*printerSettings_);
  });
}

std::string TCarPrintForm::fieldName(const char* prefixUtf8, int k) const {
  // Field names are a CP932 prefix plus the item number, e.g. "Ｘ座標" and 3 give the Ｘ座標3 field.
  return sjis::lit(prefixUtf8) + std::to_string(k);
}

int TCarPrintForm::scale() const {
  const int s = sjis::leadingInt(sjis::fromUtf8Lossy(ScaleComboBox->currentText().toStdString()));
  // Anything other than a leading 1 to 5 (e.g. "7", or text without a number) gives 2.
  return s >= 1 && s <= 5 ? s : 2;
}

void TCarPrintForm::openLayout(int n) {
  if (!saveAll()) return;
  // The first layout this showing makes: on Cancel, new layouts nothing was stored into go again.
  if (n > tables_->layoutCount() && createdFrom_ == 0) createdFrom_ = tables_->layoutCount() + 1;
  dataSource_->run([this, n](table::Cursor&) {
    // ensureLayout runs first so the attribute records exist before the layout is opened.
    tables_->ensureLayout(n);
    tables_->openLayout(n);
  });
  // The attribute sources are refreshed because openLayout moves their cursors under them.
  xSource_->refresh();
  ySource_->refresh();
  sizeSource_->refresh();
  // A hidden dialog is not redrawn; showEvent redraws it.
  if (isVisible()) redraw();
}

bool TCarPrintForm::saveAll() {
  // updateRecord pushes the bound controls into the cursor, and an edited record is then posted;
  // the first failure returns false and leaves the later sources unsaved.
  for (DataSource* s : {dataSource_.get(), xSource_.get(), ySource_.get(), sizeSource_.get()})
    if (!s->updateRecord() || (s->cursor().state() != table::Cursor::State::Browse && !s->post())) return false;
  return true;
}

QFont TCarPrintForm::labelFont(int points) const {
  QFont font = itemFont(face_);
  // The size the item prints at, in points at 96 dots per inch, reduced by the scale, whatever
  // the screen's own resolution.
  const double pixels = printedPoints(points) * 96.0 / 72.0 / scale();
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
  return font;
}

void TCarPrintForm::markOutsidePaper(int k) {
  QLabel* label = PrintLabel[std::size_t(k - 1)];
  const int x = tables_->itemX(k), y = tables_->itemY(k);
  // The paper's edges count as inside; only positions strictly past them, or below 0, are marked.
  const bool outside = x < 0 || y < 0 || x > mmToLayoutUnits(paperW_) || y > mmToLayoutUnits(paperH_);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, outside ? Qt::red : Qt::black);
  label->setPalette(palette);
  label->setFrameShape(outside ? QFrame::Box : QFrame::NoFrame);
  const QString note = outside ? u8("用紙の外（この位置に印刷されます）") : QString();
  label->setToolTip(note);
  label->setAccessibleDescription(note);
}

void TCarPrintForm::showLabel(int k, const ItemValue& value) {
  QLabel* label = PrintLabel[std::size_t(k - 1)];
  label->setText(toQ(value.text));
  // The size is fitted before visibility is set, so an empty text hides the label.
  label->adjustSize();
  label->setVisible(!value.text.empty());
}

void TCarPrintForm::redraw() {
  const int s = scale();
  paperW_ = tables_->paperWidth();
  paperH_ = tables_->paperHeight();
  const int w = mmToLayoutUnits(paperW_), h = mmToLayoutUnits(paperH_);
  // The guard keeps scrollBarMoved from storing while setRange clamps and emits valueChanged.
  settingBars_ = true;
  XScrollBar->setRange(0, std::max(0, w));
  YScrollBar->setRange(0, std::max(0, h));
  settingBars_ = false;
  // The image takes the paper's size in preview pixels, e.g. 800 units at scale 2 give 400.
  Image1->resize(std::max(0, w / s), std::max(0, h / s));
  QWidget* sheet = ScrollBox1->widget();
  // The sheet grows to take in labels stored off the paper, so they stay reachable by scrolling.
  int right = Image1->width(), bottom = Image1->height();
  for (int k = 1; k <= kItemCount; ++k) {
    QLabel* label = PrintLabel[std::size_t(k - 1)];
    label->setFont(labelFont(tables_->itemSize(k)));
    label->move(tables_->itemX(k) / s, tables_->itemY(k) / s);
    markOutsidePaper(k);
    const std::string expression = tables_->item(k);
    showLabel(k, expression.empty() ? ItemValue{} : evaluator_->menuTextCheck(expression, EvalMode::Screen));
    // isVisibleTo(sheet) is used rather than isVisible because the dialog may not be shown yet.
    if (label->isVisibleTo(sheet)) {
      right = std::max(right, label->x() + label->width());
      bottom = std::max(bottom, label->y() + label->height());
    }
  }
  sheet->resize(right, bottom);
  ScrollBox1->horizontalScrollBar()->setValue(0);
  ScrollBox1->verticalScrollBar()->setValue(0);
  // Every redraw selects item 1 again.
  selectItem(1);
}

void TCarPrintForm::selectItem(int k) {
  if (k < 1 || k > kItemCount) return;
  // The result of saveAll is not checked here; the selection goes ahead either way.
  saveAll();
  current_ = k;
  NoPanel->setText(QString::number(k));
  if (NoScrollBar->value() != k) {
    // Signals are blocked so setting the bar does not call selectItem again.
    const bool was = NoScrollBar->blockSignals(true);
    NoScrollBar->setValue(k);
    NoScrollBar->blockSignals(was);
  }
  // The item controls are rebound to the k-th fields of the same records.
  MenuDBComboBox->rebind(fieldName("項目", k));
  YPosDBEdit->rebind(fieldName("Ｙ座標", k));
  XPosDBEdit->rebind(fieldName("Ｘ座標", k));
  FSizDBComboBox->rebind(fieldName("サイズ", k));
  // false shows the stored positions without clipping them.
  positionChanged(Axis::Y, false);
  positionChanged(Axis::X, false);
  refreshCurrentItem();
}

void TCarPrintForm::refreshCurrentItem() {
  if (!evaluator_) return;
  const std::string expression = sjis::fromUtf8Lossy(MenuDBComboBox->currentText().toStdString());
  const ItemValue value = expression.empty() ? ItemValue{} : evaluator_->menuTextCheck(expression, EvalMode::Screen);
  // A nonzero number shows the date-spacing controls.
  const bool date = value.number != 0;
  DateSPPanel->setVisible(date);
  LenDBComboBox->setVisible(date);
  showLabel(current_, value);
}

void TCarPrintForm::positionChanged(Axis axis, bool placedByUser) {
  DataSource& src = source(axis);
  table::Cursor& cursor = src.cursor();
  if (cursor.isEmpty()) return;
  // A pending edit is posted first; when posting fails, nothing is shown.
  if (cursor.state() != table::Cursor::State::Browse && !src.post()) return;
  const int field = current_ - 1;
  const int limit = mmToLayoutUnits(axis == Axis::X ? tables_->paperWidth() : tables_->paperHeight());
  int v = cursor.integer(field);
  // A position the user places beyond the paper is cut back to its edge; one that is stored
  // beyond it (a paper made smaller since) is shown and printed where it is.
  if (placedByUser && v > limit) {
    v = limit;
    // E.g. with a limit of 800, a typed 900 is written back as 800.
    src.run([field, v](table::Cursor& c) {
      c.edit();
      c.setInteger(field, v);
      c.post();
    });
  }
  showPosition(axis, v);
  markOutsidePaper(current_);
}

void TCarPrintForm::showPosition(Axis axis, int v) {
  // The guard keeps setValue from feeding back into scrollBarMoved.
  settingBars_ = true;
  (axis == Axis::X ? XScrollBar : YScrollBar)->setValue(v);
  settingBars_ = false;
  QLabel* label = PrintLabel[std::size_t(current_ - 1)];
  const int s = scale();
  if (axis == Axis::X) {
    // The label moves in preview pixels, e.g. 75 units at scale 2 give 37.
    label->move(v / s, label->y());
    XPosPanel->setText(unitsAsMm(v));
  } else {
    label->move(label->x(), v / s);
    YPosPanel->setText(unitsAsMm(v));
  }
}

void TCarPrintForm::placeItem(int x, int y, bool store) {
  // Placed by hand on the preview: held on the paper, as the scroll bars hold it.
  const int w = mmToLayoutUnits(tables_->paperWidth()), h = mmToLayoutUnits(tables_->paperHeight());
  // max(0, …) keeps the upper bound no smaller than 0 for a paper size of 0 or less, as std::clamp
  // requires.
  x = std::clamp(x, 0, std::max(0, w));
  y = std::clamp(y, 0, std::max(0, h));
  const int field = current_ - 1;
  for (auto [axis, v] : {std::pair{Axis::X, x}, std::pair{Axis::Y, y}}) {
    DataSource& src = source(axis);
    // An empty attribute table ends the whole placement, so Y is not placed when the X table is
    // empty.
    if (src.cursor().isEmpty()) return;
    const int value = v;
    // A failed write also ends the placement, so the other axis is left as it was.
    if (!src.run([field, value](table::Cursor& c) {
          if (c.state() == table::Cursor::State::Browse) c.edit();
          c.setInteger(field, value);
        }))
      return;
    // Storing goes through positionChanged, which posts and clips; otherwise the record stays in
    // edit state.
    if (store) {
      positionChanged(axis, true);
      continue;
    }
    // While dragging, nothing is written to the disk yet: the label, the bar and the panel follow.
    showPosition(axis, value);
  }
}

void TCarPrintForm::scrollBarMoved(Axis axis, int value) {
  // Moves made by the code itself are ignored; only the user's moves are stored.
  if (settingBars_) return;
  const int field = current_ - 1;
  if (!source(axis).run([field, value](table::Cursor& c) {
        if (c.state() == table::Cursor::State::Browse) c.edit();
        c.setInteger(field, value);
      }))
    return;
  positionChanged(axis, true);
}

void TCarPrintForm::typedPosition(Axis axis) {
  DBEdit* edit = axis == Axis::X ? XPosDBEdit : YPosDBEdit;
  // Each keystroke that leaves a whole number is stored at once; anything else waits for the
  // field to be left, where the binding refuses it with the table engine's message.
  if (!sjis::parseInt32(sjis::fromUtf8Lossy(edit->text().toStdString()))) return;
  // The view is updated only when the binding accepts the text into the record.
  if (edit->store()) positionChanged(axis, true);
}

void TCarPrintForm::typedMillimetres(Axis axis) {
  QLineEdit* box = axis == Axis::X ? XPosPanel : YPosPanel;
  const std::optional<int> units = mmAsUnits(box->text());
  const int field = current_ - 1;
  DataSource& src = source(axis);
  // Unreadable text, or an empty table, puts the stored position back in the box.
  if (!units || src.cursor().isEmpty()) {
    positionChanged(axis, false);  // shows the stored position again
    return;
  }
  // An equal value is only shown again. E.g. "20" gives 200×379+500 = 76300/1000 = 76 units, which
  // shows as "20.1".
  if (src.cursor().integer(field) == *units) {
    showPosition(axis, *units);
    return;
  }
  const int value = *units;
  if (!src.run([field, value](table::Cursor& c) {
        if (c.state() == table::Cursor::State::Browse) c.edit();
        c.setInteger(field, value);
      }))
    return;
  positionChanged(axis, true);
}

void TCarPrintForm::sizeChanged() {
  // A size that is no number counts as 10 points through printedPoints.
  const int points = sjis::leadingInt(sjis::fromUtf8Lossy(FSizDBComboBox->currentText().toStdString()));
  PrintLabel[std::size_t(current_ - 1)]->setFont(labelFont(points));
  PrintLabel[std::size_t(current_ - 1)]->adjustSize();
}

void TCarPrintForm::chooseFont() {
  QFont initial(toQ(face_));
  // The dialog opens at the size the current item prints at.
  initial.setPointSize(printedPoints(tables_->itemSize(current_)));
  const std::optional<QFont> picked = vendaro::ui::dialogs().selectFont(this, initial);
  if (!picked) return;  // cancelled: the face, the size and the font file stay as they are
  const QFont& chosen = *picked;
  face_ = sjis::fromUtf8Lossy(chosen.family().toStdString());
  Edit1->setText(chosen.family());
  const int field = current_ - 1;
  // pointSize is −1 for a font set in pixels; the item's printed size is kept then.
  const int points = chosen.pointSize() > 0 ? chosen.pointSize() : printedPoints(tables_->itemSize(current_));
  // The chosen size goes into the current item's record and is left in edit state for saveAll to
  // post.
  sizeSource_->run([field, points](table::Cursor& c) {
    if (c.state() == table::Cursor::State::Browse) c.edit();
    c.setInteger(field, points);
  });
  // The face applies to every item, so every label takes the new font.
  for (int k = 1; k <= kItemCount; ++k) {
    PrintLabel[std::size_t(k - 1)]->setFont(labelFont(tables_->itemSize(k)));
    PrintLabel[std::size_t(k - 1)]->adjustSize();
  }
  showStandInFace();
  try {
    // The face is written at once; Cancel writes back the face from when the dialog opened.
    writeFontFace(programDirectory_, face_);
  } catch (const FileError& e) {
    message(this, e);
  }
}

void TCarPrintForm::showStandInFace() {
  const bool standsIn = faceStandsIn(face_);
  const QString family = standInFamily(face_);
  // The note is always built but shown only when the face is replaced and a replacement is known.
  FaceNoteLabel->setText(u8("%1 はないため %2 で表示・印刷します").arg(toQ(face_), family));
  FaceNoteLabel->setVisible(standsIn && !family.isEmpty());
  Edit1->setToolTip(standsIn ? FaceNoteLabel->text() : QString());
}

void TCarPrintForm::ReadButtonClick() {
  const QString file = vendaro::ui::dialogs().openFile(this, QString(), u8("ｲﾒｰｼﾞﾌｧｲﾙ (*.jpg *.bmp)"),
                                                       QString::fromUtf8(programDirectory_.c_str()));
  if (file.isEmpty()) return;
  // The name only: the image is looked for in the program directory.
  const std::string name = sjis::fromUtf8Lossy(QFileInfo(file).completeBaseName().toStdString());
  dataSource_->run([&name](table::Cursor& c) {
    if (c.state() == table::Cursor::State::Browse) c.edit();
    c.setText(kFormNameField, name);
  });
}

void TCarPrintForm::loadFormImage() {
  const auto form = sjis::fromUtf8Lossy(DBEdit2->text().toStdString());
  std::string path = findFormImage(programDirectory_, form);
  // With no form image found, the blank form installed by the constructor is shown.
  if (path.empty()) path = joinPath(programDirectory_, blankFormFileName());
  std::error_code ec;
  const auto stamp = std::filesystem::last_write_time(path, ec);
  // The key pairs the path with its modification time (0 when unreadable), so a file changed on
  // disk loads again.
  const std::string key = path + "|" + std::to_string(ec ? 0 : stamp.time_since_epoch().count());
  if (key == formImageKey_) return;
  formImageKey_ = key;
  try {
    formImage_ = ui::loadFormImage(path);
    failedImage_.clear();
  } catch (const std::exception& e) {
    formImage_ = QImage();
    // The same failure is reported only once, not on each keystroke in the form name.
    if (failedImage_ != key) {
      failedImage_ = key;
      message(this, e);
    }
  }
  // After a failure, the empty image clears the preview.
  Image1->setPixmap(QPixmap::fromImage(formImage_));
}

void TCarPrintForm::showEvent(QShowEvent* event) {
  // The snapshot is taken once per showing, and only after pending edits are saved; done resets
  // it.
  if (!opened_ && saveAll()) {
    opened_ = tables_->snapshot();
    openedFace_ = face_;
  }
  try {
    list_.read(programDirectory_);  // an order saved meanwhile by the print order dialog is kept
  } catch (const FileError& e) {
    message(this, e);
  }
  loadFormImage();
  redraw();
  QDialog::showEvent(event);
}

void TCarPrintForm::done(int result) {
  if (result == QDialog::Accepted) {
    // A failed save keeps the dialog open.
    if (!saveAll()) return;
  } else {
    // Pending edits are dropped first, so the restore is not mixed with unposted changes.
    for (DataSource* s : {dataSource_.get(), xSource_.get(), ySource_.get(), sizeSource_.get()}) s->cancel();
    dataSource_->run([this](table::Cursor&) {
      // Positions, sizes and the date spacing are stored as they change: Cancel puts them back.
      if (opened_) tables_->restore(*opened_);
      // Layouts from createdFrom_ on that nothing was stored into are removed.
      if (createdFrom_ > 0) tables_->removeUntouchedLayouts(createdFrom_);
    });
    // The attribute sources are refreshed because the restore changed their records under them.
    for (DataSource* s : {xSource_.get(), ySource_.get(), sizeSource_.get()}) s->refresh();
    // The face is put back only when it was changed during this showing.
    if (opened_ && face_ != openedFace_) {
      face_ = openedFace_;
      Edit1->setText(toQ(face_));
      for (int k = 1; k <= kItemCount; ++k) PrintLabel[std::size_t(k - 1)]->setFont(labelFont(tables_->itemSize(k)));
      showStandInFace();
      try {
        writeFontFace(programDirectory_, face_);
      } catch (const FileError& e) {
        message(this, e);
      }
    }
  }
  // Both paths clear the snapshot and the new-layout mark for the next showing.
  opened_.reset();
  createdFrom_ = 0;
  try {
    std::vector<std::string> names;
    table::Cursor& data = tables_->data();
    // Names are taken from every layout record in record order; rowAt counts from 1.
    for (int n = 1, count = data.recordCount(); n <= count; ++n)
      names.push_back(data.rowAt(n)[std::size_t(kPrintNameField)].text);
    // A failure here is shown, and the dialog still closes.
    list_.writeByEditor(programDirectory_, names);
  } catch (const std::exception& e) {
    message(this, e);
  }
  QDialog::done(result);
}

bool TCarPrintForm::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* keyEvent = static_cast<QKeyEvent*>(event);
      const int key = keyEvent->key();
      // Enter is consumed for every watched widget, so it never reaches a line edit or the
      // dialog's default button.
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        focusNextChild();
        return true;
      }
      // Arrow keys move items only on the preview sheet, and only in 修正モード.
      if (watched == ScrollBox1->widget() && CheckBox2->isChecked()) {
        // The arrow keys move the selected item by one layout unit, with Shift by ten.
        const int step = keyEvent->modifiers() & Qt::ShiftModifier ? 10 : 1;
        const int dx = key == Qt::Key_Left ? -step : key == Qt::Key_Right ? step : 0;
        const int dy = key == Qt::Key_Up ? -step : key == Qt::Key_Down ? step : 0;
        if (dx != 0 || dy != 0) {
          // E.g. Shift+Left at x 100 gives 90; placeItem holds the result on the paper.
          placeItem(tables_->itemX(current_) + dx, tables_->itemY(current_) + dy, true);
          return true;
        }
      }
      break;
    }
    case QEvent::MouseButtonPress:
      if (watched == Edit1) {
        chooseFont();
        return true;
      }
      for (int k = 1; k <= kItemCount; ++k)
        if (watched == PrintLabel[std::size_t(k - 1)]) {
          // Setting the bar selects item k through valueChanged.
          NoScrollBar->setValue(k);
          ScrollBox1->widget()->setFocus(Qt::MouseFocusReason);
          const auto* mouse = static_cast<QMouseEvent*>(event);
          if (mouse->button() == Qt::LeftButton && CheckBox2->isChecked() && current_ == k) {
            // The drag keeps the press point in screen coordinates and the item's position in
            // layout units.
            drag_ = {true, false, mouse->globalPosition().toPoint(), QPoint(tables_->itemX(k), tables_->itemY(k))};
          }
          return true;
        }
      break;
    case QEvent::MouseMove:
      if (drag_.active && watched == PrintLabel[std::size_t(current_ - 1)]) {
        // The label follows the mouse; the boxes show where it is, in layout units.
        const QPoint moved = static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - drag_.start;
        const int s = scale();
        // Pixels are turned back into layout units, e.g. 5 pixels at scale 2 give 10 units.
        placeItem(drag_.origin.x() + moved.x() * s, drag_.origin.y() + moved.y() * s, false);
        drag_.moved = true;
        return true;
      }
      break;
    case QEvent::MouseButtonRelease:
      if (drag_.active && watched == PrintLabel[std::size_t(current_ - 1)]) {
        drag_.active = false;
        // Stored once, where the item was let go.
        if (drag_.moved) placeItem(tables_->itemX(current_), tables_->itemY(current_), true);
        return true;
      }
      break;
    case QEvent::MouseButtonDblClick:
      // A double-click on the size box, or on its text, opens the font dialog.
      if (watched == FSizDBComboBox || watched == FSizDBComboBox->lineEdit()) {
        chooseFont();
        return true;
      }
      break;
    case QEvent::Resize:
      if (watched == BtnPanel) {
        const int w = BtnPanel->width();
        // BtnPanel has no layout, so the buttons are placed by hand at thirds of its width on
        // every resize.
        OKBtn->move(w / 3 - 37, 5);
        CancelBtn->move(w * 2 / 3 - 37, 5);
        SpeedButton1->move(w - SpeedButton1->sizeHint().width() - 6, 5);
      }
      break;
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace vendaro::formprint::ui
