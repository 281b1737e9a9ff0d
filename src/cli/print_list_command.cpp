/*
 * Runs the list print over the estimate table in its descending order, either as text lines on
 * standard output or as A4 pages in a PDF file. Arguments are parsed first, then the list settings
 * are loaded from the program directory and the estimate and print-width tables are opened under
 * its cardata directory. Both paths hand the same tables, settings and today's date to
 * runListPrint; only the LineStream differs. The PDF path creates a QGuiApplication when none
 * exists, offscreen unless QT_QPA_PLATFORM is already set, and prints the page count after commit.
 */
#include "cli/print_list_command.h"
#include "cli/cli_support.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <unistd.h>

#include "book/estimate_fields.h"
#include "book/estimate_table.h"
#include "listprint/list_lines.h"
#include "listprint/list_settings.h"
#include "listprint/print_widths.h"
#include "listprint/ui/TextPrintStream.h"
#include "platform/clock.h"
#include "platform/ui/pdf_output.h"
#include "platform/sjis.h"

namespace vendaro::cli {
namespace {

/// The lines on standard output, a form feed line between two pages, each later page beginning
/// with the page heading.
class TerminalStream : public listprint::LineStream {
 public:
  void open(int) override {}
  void setSize(int) override {}
  // Each CP932 line is converted for display; open, setSize and close do nothing because standard
  // output needs no setup.
  void line(const std::string& cp932) override { std::printf("%s\n", sjis::toUtf8Display(cp932).c_str()); }
  void setPageHeading(const std::vector<listprint::PrintedLine>& lines) override { heading_ = lines; }
  // The form feed line is followed by the stored heading, so every page after the first starts
  // with it.
  void newPage() override {
    std::fputs("\f\n", stdout);
    for (const auto& l : heading_) line(l.text);
  }
  void close() override {}

 private:
  std::vector<listprint::PrintedLine> heading_;
};

}  // namespace

const char* const kPrintListUsage =
    "  vendaro-cli print list (--pdf OUT | --text)        the list print with the stored settings into a PDF\n"
    "                                                     file, or its lines on standard output\n";

int printListCommand(const std::vector<std::string>& args) {
  std::string pdf;
  bool text = false;
  // Starts at 1, so args[0] is never read as an option.
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--text") {
      text = true;
    } else if (args[i] == "--pdf") {
      if (i + 1 >= args.size()) throw std::invalid_argument("--pdf needs a value");
      pdf = args[++i];
    } else {
      throw std::invalid_argument("unknown argument to print list: " + args[i]);
    }
  }
  // Throws both when neither option is given and when both are. A --pdf with an empty value counts
  // as no --pdf.
  if (text == !pdf.empty()) throw std::invalid_argument("print list needs one of --pdf OUT and --text");

  const std::string programDirectory = cli::programDirectory();
  const listprint::ListPrintSettings settings = listprint::loadListPrintSettings(programDirectory);
  const std::string cardata = table::cardataDirectory(programDirectory);
  auto estimates = book::openEstimateTable(cardata);
  estimates->setIndex(book::descendingIndexName());
  // Positions the cursor on the first estimate of the descending order before the run reads it.
  estimates->first();
  auto widths = listprint::openPrintWidthTable(cardata);

  if (text) {
    TerminalStream out;
    listprint::runListPrint(*estimates, *widths, settings, today(), out);
    return 0;
  }

  std::unique_ptr<QGuiApplication> app;
  if (!QGuiApplication::instance()) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Static because QGuiApplication keeps references to argc and argv for its whole lifetime.
    static int argc = 1;
    static char name[] = "vendaro-cli";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QGuiApplication>(argc, argv);
  }
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromLocal8Bit(pdf.c_str()));
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                    QPageLayout::Millimeter));
  vendaro::ui::PdfOutput output(printer);
  listprint::ui::TextPrintStream out(printer, settings.font);
  listprint::runListPrint(*estimates, *widths, settings, today(), out);
  // Reached only when runListPrint returns; an exception from it skips the commit.
  output.commit();
  std::printf("%d\n", out.pages());
  return 0;
}

}  // namespace vendaro::cli
