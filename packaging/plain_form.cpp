// Draws the form image of the plain-paper estimate from the same table of places as its print
// items: ruled boxes, section captions, the title 御見積書 and the box for the seal.
//   vendaro-plain-form OUT.jpg OUT.cpp
// writes the image, and a source file that carries the same bytes into the programs, so that a
// new book receives the form whether the programs run installed or from the build.

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>

#include "formprint/jpeg_image.h"
#include "formprint/plain_estimate.h"
#include "platform/safe_file.h"

namespace {

using namespace vendaro::formprint;

/// Tenths of a millimetre to pixels of the image: the image spans the layout's paper in layout
/// units, kPlainFormPixelsPerUnit pixels to a unit.
double px(int tenths) { return tenths * 0.379 * kPlainFormPixelsPerUnit; }

QImage drawForm() {
  const int width = mmToLayoutUnits(kPlainPaperWidth) * kPlainFormPixelsPerUnit;
  const int height = mmToLayoutUnits(kPlainPaperHeight) * kPlainFormPixelsPerUnit;
  QImage image(width, height, QImage::Format_RGB888);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  const PlainEstimateSheet& sheet = plainEstimateSheet();
  for (const RuledLine& l : sheet.lines) {
    QPen pen(QColor(0x40, 0x40, 0x40));
    pen.setWidthF(std::max(1.0, px(l.weight)));
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    painter.drawLine(QPointF(px(l.x1), px(l.y1)), QPointF(px(l.x2), px(l.y2)));
  }
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.setPen(QColor(0x30, 0x30, 0x30));
  for (const SheetCaption& c : sheet.captions) {
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    // Points to pixels: a point is 0.3528 mm.
    font.setPixelSize(std::max(1, int(c.points * 3.528 * 0.379 * kPlainFormPixelsPerUnit + 0.5)));
    if (c.points >= 20) font.setBold(true);
    painter.setFont(font);
    const QFontMetricsF metrics(font, &image);
    const QString text = QString::fromUtf8(c.text.c_str());
    double x = px(c.x);
    if (c.centred) x -= metrics.horizontalAdvance(text) / 2;
    painter.drawText(QPointF(x, px(c.y) + metrics.ascent()), text);
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vendaro-plain-form OUT.jpg OUT.cpp\n");
    return 2;
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  try {
    const QImage drawn = drawForm();
    RgbImage rgb;
    rgb.width = drawn.width();
    rgb.height = drawn.height();
    for (int y = 0; y < drawn.height(); ++y) {
      const uchar* row = drawn.constScanLine(y);
      rgb.pixels.insert(rgb.pixels.end(), row, row + std::size_t(drawn.width()) * 3);
    }
    const std::string jpeg = encodeJpeg(rgb);
    vendaro::writeFileWhole(argv[1], jpeg, 0644);
    std::string source =
        "// Made by vendaro-plain-form: the form image of the plain-paper estimate.\n"
        "#include \"formprint/ui/PlainEstimateForm.h\"\n"
        "namespace vendaro::formprint {\n"
        "namespace {\nconst unsigned char kBytes[] = {";
    char number[8];
    for (std::size_t i = 0; i < jpeg.size(); ++i) {
      std::snprintf(number, sizeof number, "%s%u,", i % 24 == 0 ? "\n" : "", unsigned(static_cast<unsigned char>(jpeg[i])));
      source += number;
    }
    source +=
        "\n};\n}  // namespace\n"
        "std::string_view plainEstimateFormJpeg() {\n"
        "  return {reinterpret_cast<const char*>(kBytes), sizeof kBytes};\n}\n"
        "}  // namespace vendaro::formprint\n";
    vendaro::writeFileWhole(argv[2], source, 0644);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vendaro-plain-form: %s\n", e.what());
    return 1;
  }
}
