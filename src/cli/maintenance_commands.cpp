/*
 * Implements the backup, restore and protect commands of vendaro-cli. Each command parses its own
 * arguments, takes the program directory, and hands the estimate table or the directory to a
 * maintenance routine. It then prints counts on standard output and any notices on standard error.
 * Mistakes in the arguments throw std::invalid_argument, which main reports together with the
 * usage. Failures of restore throw runtime_error with CP932 text.
 */
#include "cli/maintenance_commands.h"
#include "cli/cli_support.h"

#include <cstdio>
#include <stdexcept>
#include <unistd.h>

#include "app/main_settings.h"
#include "book/estimate_fields.h"
#include "book/estimate_table.h"
#include "book/month_tabs.h"
#include "maintenance/backup.h"
#include "maintenance/file_names.h"
#include "maintenance/period.h"
#include "maintenance/privacy.h"
#include "maintenance/restore.h"
#include "platform/sjis.h"

namespace vendaro::cli {
namespace {

void printNotice(const std::string& cp932Text) {
  if (!cp932Text.empty()) {
    // Carriage returns become line feeds, so notices whose lines end in CR print as separate lines
    // on the terminal; an empty notice prints nothing at all.
    std::string text = sjis::toUtf8Display(cp932Text);
    for (char& c : text)
      if (c == '\r') c = '\n';
    std::fprintf(stderr, "%s\n", text.c_str());
  }
}

/// Splits FIELD,FIELD,... into CP932 field names.
std::vector<std::string> fieldList(const std::string& utf8) {
  std::vector<std::string> out;
  std::string name;
  // A comma is added at the end so the last name is stored by the same branch as the others. Empty
  // names are skipped: "A,,B," gives {A, B}, and "," gives nothing, which is rejected below.
  for (char c : utf8 + ",") {
    if (c != ',') {
      name += c;
      continue;
    }
    // cp932 throws std::invalid_argument when a name holds a character with no CP932 form.
    if (!name.empty()) out.push_back(cp932(name));
    name.clear();
  }
  if (out.empty()) throw std::invalid_argument("--pattern needs at least one field name");
  return out;
}

}  // namespace

const char* const kMaintenanceUsage =
    "  vendaro-cli backup FILE [--from MONTH --to MONTH]  back up the estimates (of the months, e.g. 令和０８年０１月)\n"
    "  vendaro-cli restore FILE [--pattern FIELD,...]     restore estimates from a backup (or a file mapped by FIELD,...)\n"
    "  vendaro-cli protect                                make the tables, settings files, backups and PDF files of\n"
    "                                                     the program directory readable by this account alone\n";

int backupCommand(const std::vector<std::string>& args) {
  std::string file, from, to;
  // The file and the options may come in any order: the first argument that does not start with
  // "--" is the file. A second file, an unknown option, or --from or --to as the last argument,
  // with no value, is rejected.
  for (std::size_t i = 0; i < args.size(); ++i) {
    if ((args[i] == "--from" || args[i] == "--to") && i + 1 < args.size()) {
      (args[i] == "--from" ? from : to) = args[i + 1];
      ++i;
    } else if (file.empty() && args[i].rfind("--", 0) != 0) {
      file = args[i];
    } else {
      throw std::invalid_argument("backup: unexpected argument: " + args[i]);
    }
  }
  if (file.empty()) throw std::invalid_argument("backup needs a FILE");
  // A period needs both of its ends.
  if (from.empty() != to.empty()) throw std::invalid_argument("backup needs both --from and --to, or neither");

  const std::string dir = programDirectory();
  app::MainSettings settings = app::loadMainSettings(dir);
  // A backup only reads: it runs also while the desktop program has the book open.
  auto estimates = book::openEstimateTableForReading(table::cardataDirectory(dir));
  // The month tabs are rebuilt from the estimates with the settlement day from the main settings,
  // and --from and --to are looked up among them.
  std::vector<book::MonthTab> tabs = book::rebuildMonthTabs(*estimates, settings.settlementDay);
  bool period = !from.empty();
  if (period) {
    maintenance::MonthSpan span{maintenance::monthTabIndex(tabs, cp932(from)),
                                maintenance::monthTabIndex(tabs, cp932(to))};
    // monthTabIndex gives a negative index when no month tab has that name.
    if (span.from < 0) throw std::invalid_argument("no estimates are filed under the month " + from);
    if (span.to < 0) throw std::invalid_argument("no estimates are filed under the month " + to);
    // Month tabs count from the newest, so the earlier month has the larger index. --from at index
    // 2 and --to at index 0 passes; --from at 0 and --to at 2 is rejected.
    if (span.from < span.to) throw std::invalid_argument("--from " + from + " lies after --to " + to);
    // The filter limits the cursor to the dates of the span; writeBackup is told through period
    // that the backup covers only part of the book.
    estimates->setFilter(maintenance::periodDateFilter(tabs, span, settings.settlementDay));
    estimates->setFiltered(true);
  }
  maintenance::BackupReport report = maintenance::writeBackup(*estimates, file, period);
  std::printf("%d estimates written to %s\n", report.estimates, report.path.c_str());
  return 0;
}

int restoreCommand(const std::vector<std::string>& args) {
  std::string file;
  std::optional<std::vector<std::string>> pattern;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--pattern" && i + 1 < args.size()) {
      pattern = fieldList(args[++i]);
    } else if (file.empty() && args[i].rfind("--", 0) != 0) {
      file = args[i];
    } else {
      throw std::invalid_argument("restore: unexpected argument: " + args[i]);
    }
  }
  if (file.empty()) throw std::invalid_argument("restore needs a FILE");

  const std::string dir = programDirectory();
  // Restoring writes, so the table is opened for writing here, unlike in backup.
  auto estimates = book::openEstimateTable(table::cardataDirectory(dir));
  maintenance::RestoreReport report;
  // runRestore gets the column pattern through a callback, which here gives the fields of
  // --pattern, or nothing when that option was not given.
  auto outcome = maintenance::runRestore(*estimates, file, [&] { return pattern; }, report);
  switch (outcome) {
    case maintenance::RestoreOutcome::Done: break;
    case maintenance::RestoreOutcome::AddressBook:
      throw std::runtime_error(sjis::lit("住所録はリストアできません！"));
    case maintenance::RestoreOutcome::Missing:
      throw std::runtime_error(sjis::lit("ファイルがありません: ") + sjis::fromUtf8Lossy(maintenance::csvPath(file)));
    case maintenance::RestoreOutcome::NoLine:
      throw std::runtime_error(sjis::lit("ファイルに行末がありません。リストアする見積はありません"));
    case maintenance::RestoreOutcome::NoPattern:
      throw std::invalid_argument("the file has no header line: give the columns with --pattern FIELD,FIELD,...");
    case maintenance::RestoreOutcome::NotConfirmed:  // the command line asks nothing
      break;
  }
  // The counts come from the report that runRestore filled in.
  std::printf("%d estimates restored, %d deleted before\n", report.stored, report.deleted);
  printNotice(maintenance::droppedNotice(report));
  printNotice(maintenance::readAfterNotice(report));
  return 0;
}

int protectCommand(const std::vector<std::string>& args) {
  if (!args.empty()) throw std::invalid_argument("protect takes no arguments");
  const std::string dir = programDirectory();
  const auto changes = maintenance::tightenProgramDirectory(dir, table::cardataDirectory(dir));
  // Each changed path is printed with its old and new modes as four-digit octal, for example 0644
  // -> 0600.
  for (const auto& change : changes) std::printf("%04o -> %04o  %s\n", change.before, change.after, change.path.c_str());
  std::printf("%d changed\n", static_cast<int>(changes.size()));
  return 0;
}

}  // namespace vendaro::cli
