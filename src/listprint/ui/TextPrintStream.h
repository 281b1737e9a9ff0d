#pragma once
// The text print stream on a Qt printer: whole lines printed top to bottom at the left margin in
// the print font, a line wider than the page continuing on the next line, a new page when a line
// does not fit under the previous ones, every later page beginning with the page heading. The
// whole list is one document: one print job on a printer, one PDF file, one preview.

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QString>
#include <vector>

#include "listprint/list_lines.h"

class QPagedPaintDevice;
class QPrinter;

namespace vendaro::listprint::ui {

/// The Qt font of the list print's font setting; the face falls back to a fixed-pitch Japanese
/// face where it is not installed, so that columns counted in bytes line up.
QFont printFont(const PrintFont& font);
/// The colour of the font setting: a system colour (negative code) prints as black.
QColor printColor(const PrintFont& font);

class TextPrintStream : public LineStream {
 public:
  /// `device` must outlive the stream. Printing errors throw formprint::ui::PrintError.
  TextPrintStream(QPagedPaintDevice& device, const PrintFont& font);
  ~TextPrintStream() override;

  void open(int points) override;
  void setSize(int points) override;
  void line(const std::string& cp932) override;
  void setPageHeading(const std::vector<PrintedLine>& lines) override;
  void newPage() override;
  /// Ends the document. Throws PrintError.
  void close() override;

  /// The pages printed so far.
  int pages() const { return pages_; }

 private:
  /// Draws a line where the page has room, starting a new page when it has none.
  void draw(const QString& text);
  void startPage();
  QPagedPaintDevice& device_;
  QPainter painter_;
  QFont base_;
  QColor color_;
  std::vector<PrintedLine> heading_;
  int size_ = 0;  ///< the font size of the lines in hand, in points (0: the print font's own)
  int y_ = 0;
  int pages_ = 0;
  bool pageHasLines_ = false;
  bool inHeading_ = false;  ///< printing the page heading, which never starts another
};

}  // namespace vendaro::listprint::ui
