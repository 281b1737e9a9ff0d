/*
 * A dialog that edits three printer adjustment sets, each with scale A/B, offsets V/H in 0.1 mm,
 * pitch P and a printer name. It loads the stored settings when created and writes them back on
 * OK. Sets with nothing stored show values derived from their printer. Three pieces of state work
 * together: derived_ marks those derived sets, wholeMm_ keeps offsets that were read in whole
 * millimetres in that form, and showing_ stops the change handler while the program fills the
 * fields. settings() and adjustmentFor read the controls at call time. Sets 2 and 3 and set 1's
 * printer name stay hidden until detectPrinters sees more than one printer.
 */
#include "formprint/ui/ToolEdit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <optional>
#include <QScrollArea>
#include <QVBoxLayout>

#include "formprint/calibration.h"
#include "formprint/ui/SheetPrinter.h"
#include "platform/settings_file.h"
#include "platform/sjis.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/pdf_output.h"
#include "platform/ui/qtext.h"
#include "platform/ui/buttons.h"

namespace vendaro::formprint::ui {

using vendaro::ui::toQ;
using vendaro::ui::namedButton;
using vendaro::ui::u8;

namespace {

/// Reads a number with at most one decimal as tenths: "-4.2" is -42, "3" is 30. None for a text
/// that is no such number.
std::optional<int> parseTenths(const QString& text) {
  // The pattern allows a sign, 1 to 4 digits and an optional dot with at most one digit. "4."
  // reads as 40, "-0.5" as -5 and "12345" as none.
  static const QRegularExpression number(QStringLiteral("^\\s*([-+]?)(\\d{1,4})(?:\\.(\\d)?)?\\s*$"));
  const QRegularExpressionMatch m = number.match(text);
  if (!m.hasMatch()) return std::nullopt;
  // Capture 3 is empty both with no dot and with a bare trailing dot.
  const int tenths = m.captured(2).toInt() * 10 + (m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
  // A "+" sign or no sign gives a positive value.
  return m.captured(1) == QStringLiteral("-") ? -tenths : tenths;
}

/// An offset field: its value is in 0.1 mm and it shows millimetres with one decimal ("-4.2"), a
/// whole number without it ("-4"), so that four characters hold every value from -10 to 10.
class TenthSpinBox : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;

 protected:
  QString textFromValue(int value) const override {
    // A whole value shows without a decimal: -40 shows as "-4".
    if (value % 10 == 0) return QString::number(value / 10);
    return QString::fromStdString(tenthsText(value));
  }
  // Unreadable text counts as the minimum, as it does in readField.
  int valueFromText(const QString& text) const override { return parseTenths(text).value_or(minimum()); }
  QValidator::State validate(QString& text, int&) const override {
    // While the user types, at most two integer digits are allowed. Text such as "", "-" or "." is
    // Intermediate, "-4." is Acceptable (-40), and "123" is Invalid.
    static const QRegularExpression partial(QStringLiteral("^[-+]?\\d{0,2}(\\.\\d?)?$"));
    if (!partial.match(text).hasMatch()) return QValidator::Invalid;
    return parseTenths(text) ? QValidator::Acceptable : QValidator::Intermediate;
  }
};

// The field's text is read instead of value(), so text the user has typed but not yet committed
// still counts. "abc" gives the minimum, and a number above the range gives the maximum.
int readField(const QSpinBox* spin) {
  std::optional<int> value;
  // The dynamic_cast picks out the offset fields, whose text is in millimetres with tenths.
  if (dynamic_cast<const TenthSpinBox*>(spin)) value = parseTenths(spin->text());
  else if (auto v = sjis::parseInt32(spin->text().toStdString())) value = *v;
  if (!value) return spin->minimum();
  return ValueRange{spin->minimum(), spin->maximum()}.clamp(*value);
}

QSpinBox* numberField(int index, ValueRange range, QWidget* parent, bool tenths = false) {
  auto* spin = tenths ? new TenthSpinBox(parent) : new QSpinBox(parent);
  // The object names run from SpinEdit1 to SpinEdit15, taken from the 1-based index.
  spin->setObjectName(QStringLiteral("SpinEdit%1").arg(index));
  spin->setRange(range.min, range.max);
  // A number typed beyond the range is brought to the nearest bound when the field is left.
  spin->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
  // Four characters hold a value such as "-4.2".
  spin->findChild<QLineEdit*>()->setMaxLength(4);
  spin->setMinimumWidth(64);
  return spin;
}

QLabel* text(const char* utf8, QWidget* parent) { return new QLabel(u8(utf8), parent); }

}  // namespace

TToolEditForm::TToolEditForm(const std::string& programDirectory, QWidget* parent)
    : QDialog(parent), programDirectory_(programDirectory) {
  setObjectName(QStringLiteral("ToolEditForm"));
  setWindowTitle(u8("印刷機能修正"));
  auto* layout = new QVBoxLayout(this);
  for (const char* line : {"プリンターによって尺度が異なる場合があります。",
                           "その場合は、実際に印刷しながら尺度の左側を変更してください。",
                           "印刷したものが小さい場合は、左側を減少させてください。"}) {
    auto* heading = text(line, this);
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);
  }
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("ScrollBox1"));
  scroll->setWidgetResizable(true);
  auto* inner = new QWidget;
  auto* panels = new QVBoxLayout(inner);
  // Pointers to the member pointers let the loop fill set i's panel and combo members.
  QFrame** panelFor[] = {&PanelPrint1, &PanelPrint2, &PanelPrint3};
  QComboBox** comboFor[] = {&ComboBox1, &ComboBox2, &ComboBox3};
  for (int i = 0; i < 3; ++i) {
    auto* panel = new QFrame(inner);
    panel->setObjectName(QStringLiteral("PanelPrint%1").arg(i + 1));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* rows = new QVBoxLayout(panel);
    // Set i uses SpinEdit[4i..4i+3] for A, B, V and H, and SpinEdit[12+i] for P. Set 2 (i = 1)
    // uses 4 to 7 and 13, named SpinEdit5-8 and SpinEdit14.
    SpinEdit[std::size_t(i * 4 + 0)] = numberField(i * 4 + 1, kScaleRange, panel);
    SpinEdit[std::size_t(i * 4 + 1)] = numberField(i * 4 + 2, kScaleRange, panel);
    SpinEdit[std::size_t(i * 4 + 2)] = numberField(i * 4 + 3, kOffsetTenthsRange, panel, true);
    SpinEdit[std::size_t(i * 4 + 3)] = numberField(i * 4 + 4, kOffsetTenthsRange, panel, true);
    SpinEdit[std::size_t(12 + i)] = numberField(13 + i, kPitchRange, panel);
    auto* scale = new QHBoxLayout;
    scale->addWidget(text("プリンタ尺度：", panel));
    scale->addWidget(SpinEdit[std::size_t(i * 4 + 0)]);
    scale->addWidget(text("／", panel));
    scale->addWidget(SpinEdit[std::size_t(i * 4 + 1)]);
    scale->addStretch(1);
    rows->addLayout(scale);
    auto* offsets = new QHBoxLayout;
    offsets->addWidget(text("印字位置縦：", panel));
    offsets->addWidget(SpinEdit[std::size_t(i * 4 + 2)]);
    offsets->addWidget(text("mm　横：", panel));
    offsets->addWidget(SpinEdit[std::size_t(i * 4 + 3)]);
    offsets->addWidget(text("mm", panel));
    offsets->addStretch(1);
    rows->addLayout(offsets);
    auto* pitch = new QHBoxLayout;
    pitch->addWidget(text("印　字　幅　：", panel));
    pitch->addWidget(SpinEdit[std::size_t(12 + i)]);
    pitch->addWidget(text("/10 （金額等の位置揃え）", panel));
    pitch->addStretch(1);
    rows->addLayout(pitch);
    DerivedLabel[std::size_t(i)] = text("（保存された値がないため、プリンターの解像度と印刷可能範囲から求めた値です）", panel);
    DerivedLabel[std::size_t(i)]->setObjectName(QStringLiteral("DerivedLabel%1").arg(i + 1));
    DerivedLabel[std::size_t(i)]->setWordWrap(true);
    rows->addWidget(DerivedLabel[std::size_t(i)]);
    if (i == 0) {
      OnePrinterLabel = new QLabel(panel);
      OnePrinterLabel->setObjectName(QStringLiteral("OnePrinterLabel"));
      OnePrinterLabel->setWordWrap(true);
      rows->addWidget(OnePrinterLabel);
    }
    // A value the user changes is the user's, no longer derived; an offset typed is in 0.1 mm.
    for (int field : {i * 4 + 0, i * 4 + 1, i * 4 + 2, i * 4 + 3, 12 + i})
      connect(SpinEdit[std::size_t(field)], &QSpinBox::valueChanged, this, [this, i, field] {
        // setValue calls made while showing_ is set are the program's own, and they must not clear
        // derived_ or wholeMm_.
        if (showing_) return;
        derived_[std::size_t(i)] = false;
        DerivedLabel[std::size_t(i)]->hide();
        // An offset the user types may have tenths, so it loses its whole-millimetre mark.
        // wholeMm_ holds V at 2i and H at 2i+1.
        if (field == i * 4 + 2) wholeMm_[std::size_t(i * 2)] = false;
        if (field == i * 4 + 3) wholeMm_[std::size_t(i * 2 + 1)] = false;
      });
    auto* namePanel = new QFrame(panel);
    auto* nameRow = new QHBoxLayout(namePanel);
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->addWidget(text("プリンタ名：", namePanel));
    auto* combo = new QComboBox(namePanel);
    combo->setObjectName(QStringLiteral("ComboBox%1").arg(i + 1));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMinimumWidth(220);
    nameRow->addWidget(combo, 1);
    rows->addWidget(namePanel);
    // Set 1's name row and the panels of sets 2 and 3 stay hidden until detectPrinters shows them.
    if (i == 0) {
      namePanel->setObjectName(QStringLiteral("Panel2"));
      Panel2 = namePanel;
      namePanel->hide();
    } else {
      panel->hide();
    }
    *panelFor[i] = panel;
    *comboFor[i] = combo;
    panels->addWidget(panel);
  }
  panels->addStretch(1);
  scroll->setWidget(inner);
  layout->addWidget(scroll, 1);
  BtnPanel = new QWidget(this);
  BtnPanel->setObjectName(QStringLiteral("BtnPanel"));
  BtnPanel->setFixedHeight(40);
  OKBtn = namedButton(u8("OK(&Y)"), "OKBtn", BtnPanel, true);
  CancelBtn = namedButton(u8("ｷｬﾝｾﾙ"), "CancelBtn", BtnPanel);
  PrintSheetBtn = namedButton(u8("調整用紙印刷"), "PrintSheetBtn", BtnPanel);
  PrintSheetBtn->setToolTip(u8("目盛りと用紙の端、この設定の値を印刷します。測った差を印字位置に入れてください。"));
  // BtnPanel has no layout; eventFilter places its buttons whenever the panel is resized.
  BtnPanel->installEventFilter(this);
  layout->addWidget(BtnPanel);
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(PrintSheetBtn, &QPushButton::clicked, this, [this] { PrintSheetBtnClick(); });
  resize(480, 360);

  // If loading fails, the error is shown over the parent and the controls get a
  // default-constructed PrinterSettings.
  PrinterSettings stored;
  try {
    stored = loadPrinterSettings(programDirectory_);
  } catch (const FileError& e) {
    vendaro::ui::dialogs().message(parent, toQ(e.what()));
  }
  for (std::size_t i = 0; i < 3; ++i) derived_[i] = !stored.stored[i];
  // The order matters. showSettings fills every set first, then showDerivedSets overwrites the
  // unstored sets with printer values.
  showSettings(stored);
  showDerivedSets();
}

void TToolEditForm::showDerivedSets() {
  showing_ = true;
  const QComboBox* combos[] = {ComboBox1, ComboBox2, ComboBox3};
  for (std::size_t i = 0; i < 3; ++i) {
    DerivedLabel[i]->setVisible(derived_[i]);
    if (!derived_[i]) continue;
    // The name typed in the set's box picks the printer. An empty name means the default printer,
    // and with no printer at all the values come from the PDF geometry.
    const AdjustmentSet set = deriveAdjustmentSet(installedPrinterGeometry(combos[i]->currentText()));
    // Pitch is not derived; it keeps the value showSettings put there.
    SpinEdit[i * 4 + 0]->setValue(set.numerator);
    SpinEdit[i * 4 + 1]->setValue(set.denominator);
    SpinEdit[i * 4 + 2]->setValue(set.verticalTenths.value_or(set.vertical * 10));
    SpinEdit[i * 4 + 3]->setValue(set.horizontalTenths.value_or(set.horizontal * 10));
    // A derived offset without tenths counts as whole millimetres, just like a stored one.
    wholeMm_[i * 2] = !set.verticalTenths;
    wholeMm_[i * 2 + 1] = !set.horizontalTenths;
  }
  showing_ = false;
  showPrinterOfSet();
}

void TToolEditForm::showPrinterOfSet() {
  // With one printer, set 1 has no printer name to show: say whose set it is.
  if (multiplePrinters_) {
    OnePrinterLabel->hide();
    return;
  }
  const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
  OnePrinterLabel->setText(printer.isNull()
                               ? u8("プリンタがありません。この設定は使われません（PDF ファイルへの出力はその解像度で印刷します）")
                               : u8("この設定はプリンタ「%1」用です（PDF ファイルへの出力には使いません）")
                                     .arg(printer.printerName()));
  OnePrinterLabel->show();
}

AdjustmentSet TToolEditForm::adjustmentFor(const QPrinter& printer) const {
  const PrinterSettings s = settings();
  // A PDF file is no paper printer: it has its own resolution and no margins, whatever set a
  // printer was given.
  if (printer.outputFormat() == QPrinter::PdfFormat) return pdfAdjustmentSet(printerGeometry(printer), s.sets[0].pitch);
  const int i = chooseAdjustmentSet(sjis::fromUtf8Lossy(printer.printerName().toStdString()), multiplePrinters_,
                                    s.printers);
  // A derived set is worked out again from the run printer's own geometry instead of the values
  // shown from the installed printer, and only its pitch comes from the controls.
  if (!derived_[std::size_t(i)]) return s.sets[std::size_t(i)];
  AdjustmentSet set = deriveAdjustmentSet(printerGeometry(printer));
  set.pitch = s.sets[std::size_t(i)].pitch;
  return set;
}

void TToolEditForm::showSettings(const PrinterSettings& s) {
  showing_ = true;
  for (std::size_t i = 0; i < 3; ++i) {
    const AdjustmentSet& set = s.sets[i];
    SpinEdit[i * 4 + 0]->setValue(set.numerator);
    SpinEdit[i * 4 + 1]->setValue(set.denominator);
    // Offsets are shown in tenths: a stored vertical of 3 mm becomes 30 and displays as "3".
    SpinEdit[i * 4 + 2]->setValue(set.verticalTenths.value_or(set.vertical * 10));
    SpinEdit[i * 4 + 3]->setValue(set.horizontalTenths.value_or(set.horizontal * 10));
    SpinEdit[12 + i]->setValue(set.pitch);
    wholeMm_[i * 2] = !set.verticalTenths;
    wholeMm_[i * 2 + 1] = !set.horizontalTenths;
  }
  // setEditText keeps a stored name even when no item matches it.
  ComboBox1->setEditText(toQ(s.printers[0]));
  ComboBox2->setEditText(toQ(s.printers[1]));
  ComboBox3->setEditText(toQ(s.printers[2]));
  showing_ = false;
}

PrinterSettings TToolEditForm::settings() const {
  PrinterSettings s;
  for (std::size_t i = 0; i < 3; ++i) {
    AdjustmentSet& set = s.sets[i];
    set.numerator = readField(SpinEdit[i * 4 + 0]);
    set.denominator = readField(SpinEdit[i * 4 + 1]);
    set.pitch = readField(SpinEdit[12 + i]);
    // An offset read in whole millimetres and never changed stays one, and prints as it did.
    auto offset = [this](std::size_t field, std::size_t which, int& mm, std::optional<int>& tenths) {
      const int value = readField(SpinEdit[field]);
      mm = roundedMm(value);
      if (wholeMm_[which] && value % 10 == 0) tenths.reset();
      else tenths = value;
    };
    offset(i * 4 + 2, i * 2, set.vertical, set.verticalTenths);
    offset(i * 4 + 3, i * 2 + 1, set.horizontal, set.horizontalTenths);
  }
  const QComboBox* combos[] = {ComboBox1, ComboBox2, ComboBox3};
  for (std::size_t i = 0; i < 3; ++i) s.printers[i] = sjis::fromUtf8Lossy(combos[i]->currentText().toStdString());
  return s;
}

void TToolEditForm::detectPrinters(const QStringList& installedPrinters) {
  multiplePrinters_ = false;
  // With zero or one printer, only the flag changes.
  if (installedPrinters.size() <= 1) return;
  multiplePrinters_ = true;
  for (QComboBox* combo : {ComboBox1, ComboBox2, ComboBox3}) {
    const QString kept = combo->currentText();
    // clear() also wipes the edit text, so the text is saved and then restored.
    combo->clear();
    combo->addItems(installedPrinters);
    combo->setEditText(kept);
  }
  Panel2->show();
  PanelPrint2->show();
  PanelPrint3->show();
  showDerivedSets();  // each unstored set shows the values of the printer it now names
  showPrinterOfSet();
}

void TToolEditForm::OKBtnClick() {
  try {
    // The controls are read at the moment of the click, and a failed save leaves the dialog and
    // derived_ as they were.
    savePrinterSettings(programDirectory_, settings());
  } catch (const FileError& e) {
    vendaro::ui::dialogs().message(this, toQ(e.what()));
    return;
  }
  // What is written is stored from now on, derived or not.
  derived_ = {};
  for (QLabel* label : DerivedLabel) label->hide();
  accept();
}

void TToolEditForm::PrintSheetBtnClick() {
  // The setup printer is created once and kept, so the setup dialog reopens with the last choice.
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (!vendaro::ui::dialogs().printerSetup(this, *printer_)) return;
  try {
    // Paper size 0 × 0 makes a PDF page A4.
    const std::unique_ptr<QPrinter> printer = runPrinter(*printer_, 0, 0, QStringLiteral("Vendaro-calibration"));
    // A PDF file chosen in the setup is written whole or not at all, as every file is.
    vendaro::ui::PdfOutput output(*printer);
    // adjustmentFor is given the run printer, so PDF output gets its own set.
    printCalibrationSheet(*printer, adjustmentFor(*printer));
    // commit is reached only after the sheet has printed; an exception skips it.
    output.commit();
  } catch (const std::exception& e) {
    vendaro::ui::dialogs().message(this, toQ(e.what()));
  }
}

bool TToolEditForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == BtnPanel && event->type() == QEvent::Resize) {
    const int w = BtnPanel->width();
    // OK is centred near one third of the width and Cancel near two thirds, each shifted 37 pixels
    // left; the sheet button sits 6 pixels from the right edge.
    OKBtn->move(w / 3 - 37, 8);
    CancelBtn->move(w * 2 / 3 - 37, 8);
    PrintSheetBtn->move(w - PrintSheetBtn->sizeHint().width() - 6, 8);
  }
  // Every event, a handled resize included, still goes on to the base filter.
  return QDialog::eventFilter(watched, event);
}

}  // namespace vendaro::formprint::ui
