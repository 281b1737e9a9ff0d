/*
 * Runs form printing on Qt printers. It loads form images and sets up a fresh PDF or paper printer
 * for each run. It reports printer geometry and prints the calibration sheet. PrinterSheetDevice
 * is the SheetDevice for a run: its one QPainter draws every sheet as a page of a single document.
 * A run is expected to call loadForm, then beginSheet, drawForm and drawText for each sheet, and
 * finish at the end. The destructor ends a painter that is still open when finish was never
 * reached.
 */
#include "formprint/ui/SheetPrinter.h"

#include <cctype>

#include <QFont>
#include <QFontMetrics>
#include <QImageReader>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include "formprint/calibration.h"
#include "formprint/jpeg_image.h"
#include "formprint/ui/ItemFont.h"
#include "platform/sjis.h"
#include "platform/ui/qtext.h"

namespace vendaro::formprint::ui {

using vendaro::ui::toQ;

namespace {
bool isJpeg(const std::string& path) {
  // Only the text after the last dot counts, lowercased, so "FORM.JPG" is a JPEG and a name
  // without a dot is not.
  const auto dot = path.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == "jpg" || ext == "jpeg";
}

}  // namespace

QImage loadFormImage(const std::string& path) {
  if (isJpeg(path)) {
    RgbImage rgb = decodeJpegFile(path);
    // The QImage wraps rgb's buffer as packed 3-byte pixels, each row width × 3 bytes long.
    QImage image(rgb.pixels.data(), rgb.width, rgb.height, rgb.width * 3, QImage::Format_RGB888);
    return image.copy();  // the pixels go with the RgbImage
  }
  QImageReader reader(QString::fromUtf8(path.c_str()));
  QImage image = reader.read();
  // Qt's readers return a null image on failure; the message carries the path and Qt's reason.
  if (image.isNull())
    throw ImageError(sjis::lit("画像ファイルを読み込めません: ") + sjis::fromUtf8Lossy(path) + " (" +
                     sjis::fromUtf8Lossy(reader.errorString().toStdString()) + ")");
  return image;
}

namespace {
/// The face of the calibration sheet's words: the items' default face.
const std::string& readableFace() {
  static const std::string face = sjis::lit("ＪＳゴシック");
  return face;
}
}  // namespace

void setUpPdfPrinter(QPrinter& printer, const QString& file, int paperWidthMm, int paperHeightMm) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(file);
  printer.setResolution(360);
  printer.setFullPage(true);
  // If either size is zero or negative, the page is A4. The (0, 0) that installedPrinterGeometry
  // and the calibration sheet pass always gives A4.
  const QPageSize page = paperWidthMm > 0 && paperHeightMm > 0
                             ? QPageSize(QSizeF(paperWidthMm, paperHeightMm), QPageSize::Millimeter)
                             : QPageSize(QPageSize::A4);
  printer.setPageLayout(QPageLayout(page, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
}

std::unique_ptr<QPrinter> runPrinter(const QPrinter& chosen, int paperWidthMm, int paperHeightMm,
                                     const QString& documentName) {
  std::unique_ptr<QPrinter> printer;
  // PDF output gets a new printer set up whole. A paper printer is recreated by name, and only its
  // paper size, orientation, copies and duplex are copied from the chosen one.
  if (chosen.outputFormat() == QPrinter::PdfFormat) {
    printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    setUpPdfPrinter(*printer, chosen.outputFileName(), paperWidthMm, paperHeightMm);
  } else {
    printer = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(chosen.printerName()), QPrinter::HighResolution);
    printer->setPageSize(chosen.pageLayout().pageSize());
    printer->setPageOrientation(chosen.pageLayout().orientation());
    printer->setCopyCount(chosen.copyCount());
    printer->setDuplex(chosen.duplex());
  }
  printer->setDocName(documentName);
  return printer;
}

PrinterGeometry printerGeometry(const QPrinter& printer) {
  PrinterGeometry g;
  g.dotsPerInch = printer.resolution();
  // In full-page mode, device (0, 0) is the paper corner, so the margins keep PrinterGeometry's
  // initial values. Otherwise each margin is the printable area's offset on the paper: a page left
  // of 4.2 mm on a paper left of 0 gives 4.2 mm.
  if (!printer.fullPage()) {
    const QRectF page = printer.pageRect(QPrinter::Millimeter);
    const QRectF paper = printer.paperRect(QPrinter::Millimeter);
    g.leftMarginMm = page.left() - paper.left();
    g.topMarginMm = page.top() - paper.top();
  }
  return g;
}

PrinterGeometry installedPrinterGeometry(const QString& name) {
  // An empty name gives a null info directly, and an unknown name also returns a null info, so
  // both fall through to the default printer.
  QPrinterInfo info = name.isEmpty() ? QPrinterInfo() : QPrinterInfo::printerInfo(name);
  if (info.isNull()) info = QPrinterInfo::defaultPrinter();
  // With no printer at all, the result is the geometry of an A4 PDF printer: full page at 360 dpi.
  // Nothing is ever painted on it, so its empty file name does not matter.
  if (info.isNull()) {
    QPrinter pdf(QPrinter::HighResolution);
    setUpPdfPrinter(pdf, QString(), 0, 0);
    return printerGeometry(pdf);
  }
  const QPrinter printer(info, QPrinter::HighResolution);
  return printerGeometry(printer);
}

void printCalibrationSheet(QPrinter& printer, const AdjustmentSet& set) {
  const QRectF paper = printer.paperRect(QPrinter::Millimeter);
  // PDF output prints no printer name on the sheet.
  const QString name = printer.outputFormat() == QPrinter::PdfFormat ? QString() : printer.printerName();
  const CalibrationSheet sheet = calibrationSheet(paper.width(), paper.height(), set,
                                                  sjis::fromUtf8Lossy(name.toStdString()), printer.resolution());
  QPainter painter;
  if (!painter.begin(&printer))
    throw PrintError(sjis::lit("印刷を開始できません: ") + sjis::fromUtf8Lossy(printer.printerName().toStdString()));
  // Lines a fifth of a millimetre wide.
  painter.setPen(QPen(Qt::black, printer.resolution() * 0.2 / 25.4));
  for (const SheetLine& l : sheet.lines) painter.drawLine(QPointF(l.x1, l.y1), QPointF(l.x2, l.y2));
  for (const SheetText& t : sheet.texts) {
    // A fresh font is built for each text, because each text carries its own point size.
    QFont font = itemFont(readableFace());
    font.setPointSize(t.points);
    painter.setFont(font);
    const QFontMetricsF metrics(font, painter.device());
    // Text positions are top-left corners. Adding the ascent, measured on the printer device so
    // that it matches its resolution, moves the point to the baseline Qt draws from.
    painter.drawText(QPointF(t.x, t.y + metrics.ascent()), toQ(t.text));
  }
  if (!painter.end()) throw PrintError(sjis::lit("印刷できません: 文書を終えられません"));
}

PrinterSheetDevice::PrinterSheetDevice(QPrinter& printer) : printer_(printer) {}

PrinterSheetDevice::~PrinterSheetDevice() {
  // If a run throws before finish, this still ends the open painter and with it the printer's
  // document.
  if (painter_.isActive()) painter_.end();
}

void PrinterSheetDevice::loadForm(const std::string& path) { form_ = loadFormImage(path); }

void PrinterSheetDevice::beginSheet() {
  // The first call starts the painter, which opens the document and its first page; each later
  // call only starts a new page. On the third call, sheets_ is 2, so newPage runs.
  if (sheets_++ > 0) {
    if (!printer_.newPage()) throw PrintError(sjis::lit("印刷できません: 次のページを始められません"));
    return;
  }
  if (!painter_.begin(&printer_)) {
    // For PDF output the error names the file, otherwise the printer.
    const QString where = printer_.outputFileName().isEmpty() ? printer_.printerName() : printer_.outputFileName();
    throw PrintError(sjis::lit("印刷を開始できません: ") + sjis::fromUtf8Lossy(where.toStdString()));
  }
  painter_.setPen(Qt::black);
}

void PrinterSheetDevice::drawForm(const DeviceRect& where) {
  // form_ stays null until loadForm succeeds; loadFormImage throws rather than returning an empty
  // image on a bad file.
  if (form_.isNull()) return;
  // A QRect built from two points includes both of them, so subtracting 1 makes the image end just
  // before bottomRight: (0, 0)–(100, 50) covers 100 × 50 units.
  const QRect target(QPoint(where.topLeft.x, where.topLeft.y), QPoint(where.bottomRight.x - 1, where.bottomRight.y - 1));
  painter_.drawImage(target, form_);
}

void PrinterSheetDevice::drawText(const PlacedText& item, const std::string& face) {
  QFont font = itemFont(face);
  // The item's size goes through printedPoints before it reaches the font.
  font.setPointSize(printedPoints(item.points));
  painter_.setFont(font);
  // The position is the text's top-left corner; Qt draws from the baseline.
  const QFontMetricsF metrics(font, painter_.device());
  const QString text = toQ(item.text);
  double x = item.at.x;
  // A right-aligned amount ends at the end of its field by the face's own widths, not by cells.
  if (item.rightEdge) x = *item.rightEdge - metrics.horizontalAdvance(text);
  painter_.drawText(QPointF(x, item.at.y + metrics.ascent()), text);
}

void PrinterSheetDevice::finish() {
  // A run that began no sheet has no active painter, so there is nothing to end.
  if (painter_.isActive() && !painter_.end()) throw PrintError(sjis::lit("印刷できません: 文書を終えられません"));
}

}  // namespace vendaro::formprint::ui
