/*
 * Runs the maintenance menu commands on the estimate book: backing estimates up to a CSV file,
 * restoring them from a file, and deleting those of a chosen period. Each command first saves an
 * estimate being edited, then does each table step through the host's data source, whose run()
 * returns false when a step failed and its message was shown; the command then stops. The period
 * dialog is shared by backup and delete. It is filled from the host's month tabs by choosePeriod,
 * and its span() is read only after it was accepted.
 */
#include "maintenance/ui/MaintenanceCommands.h"

#include <QFile>
#include <QFileInfo>

#include "maintenance/backup.h"
#include "maintenance/cleanup.h"
#include "maintenance/file_names.h"
#include "maintenance/period.h"
#include "maintenance/restore.h"
#include "maintenance/ui/MonthSetingDlg.h"
#include "maintenance/ui/RestorePatternDlg.h"
#include "platform/clock.h"
#include "platform/ui/binding.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qtext.h"

namespace vendaro::maintenance::ui {

using vendaro::ui::dialogs;
using vendaro::ui::toQ;
using vendaro::ui::u8;

namespace {

/// A path from a file dialog as the file system names it.
std::string fileSystemPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

MaintenanceCommands::MaintenanceCommands(MaintenanceHost host, TMSetDlg* periodDialog, TRestorePatDlg* patternDialog,
                                         QObject* parent)
    : QObject(parent), host_(std::move(host)), periodDialog_(periodDialog), patternDialog_(patternDialog) {}

// The dialog lists the captions of the host's month tabs in tab order. Callers read its span only
// when this returns true.
bool MaintenanceCommands::choosePeriod() {
  std::vector<std::string> captions;
  for (const auto& tab : host_.monthTabs()) captions.push_back(tab.caption);
  periodDialog_->fill(captions);
  dialogs().exec(*periodDialog_);
  return periodDialog_->accepted();
}

// Writes the estimates to a file the user names. With the period limit on, only those of a chosen
// span are written; otherwise all are, and the name holds today's date.
void MaintenanceCommands::Back1Click() {
  auto& source = *host_.source;
  // An estimate being typed is saved first, as any move would.
  if (!source.run([](table::Cursor& c) { c.checkBrowseMode(); })) return;
  table::Cursor& estimates = source.cursor();
  // The current record number is restored after the backup. The block below closes first, so
  // keep's destructor runs before the position is set again.
  const int remembered = estimates.recNo();
  BackupReport report;
  bool written = false;
  {
    FilterKeeper keep(estimates);
    const bool limit = host_.periodLimit();
    std::string namePart;
    // Cancelling the period dialog returns before anything is filtered or written. The filter
    // applied here decides which estimates writeBackup sees.
    if (limit) {
      if (!choosePeriod()) return;
      const auto& tabs = host_.monthTabs();
      MonthSpan span = periodDialog_->span();
      namePart = periodText(tabs, span);
      std::string filter = periodDateFilter(tabs, span, host_.settlementDay());
      if (!source.run([&](table::Cursor& c) {
            c.setFilter(filter);
            c.setFiltered(true);
          }))
        return;
    } else {
      namePart = todayNamePart(today());
    }
    QString proposed = toQ(proposedBackupName(host_.backupDirectory, host_.backupPrefix, namePart, host_.backupSuffix));
    QString chosen = dialogs().saveFile(host_.window, u8("ﾊﾞｯｸｱｯﾌﾟﾌｧｲﾙの指定"), u8("ﾊﾞｯｸｱｯﾌﾟﾌｧｲﾙ(*.CSV);;全て(*.*)"),
                                        QString(), proposed);
    // An empty name means the save dialog was cancelled.
    if (chosen.isEmpty()) return;
    // A failure is shown by the data source; the previous file of that name is left as it was.
    written = source.run([&](table::Cursor& c) { report = writeBackup(c, fileSystemPath(chosen), limit); });
  }
  // A number of 0 or less is taken as no position to return to.
  source.run([remembered](table::Cursor& c) {
    if (remembered > 0) c.setRecNo(remembered);
  });
  // The count and path come from the report that writeBackup filled, so they are shown only after
  // a write that succeeded.
  if (!written) return;
  dialogs().message(host_.window, u8("%1 件の見積を %2 にバックアップしました。")
                                      .arg(report.estimates)
                                      .arg(QFile::decodeName(QByteArray::fromStdString(report.path))));
}

void MaintenanceCommands::ReSt1Click() {
  auto& source = *host_.source;
  if (!source.run([](table::Cursor& c) { c.checkBrowseMode(); })) return;
  QString chosen = dialogs().openFile(host_.window, u8("ﾘｽﾄｱﾌｧｲﾙの指定"), u8("ｲﾝﾎﾟｰﾄﾌｧｲﾙ(*.CSV *.TXT);;全て(*.*)"),
                                      toQ(host_.backupDirectory));
  if (chosen.isEmpty()) return;
  // Returns nothing when the pattern dialog is not accepted. It is handed to runRestore, which
  // decides whether to ask.
  auto choosePattern = [this]() -> std::optional<std::vector<std::string>> {
    if (dialogs().exec(*patternDialog_) != QDialog::Accepted) return std::nullopt;
    return patternDialog_->pattern();
  };
  RestoreReport report;
  RestoreOutcome outcome = RestoreOutcome::Missing;
  // Nothing is deleted before the dealer has seen what would replace what.
  auto confirmReplace = [&](int inBook, int inFile) {
    return dialogs().ask(host_.window,
                         u8("見積帳の %1 件の見積をすべて削除し、%2 の %3 件に置き換えます。\r"
                            "リストアしてよろしいですか？")
                             .arg(inBook)
                             .arg(QFileInfo(chosen).fileName())
                             .arg(inFile),
                         false) == vendaro::ui::Dialogs::Answer::Yes;
  };
  bool ok = source.run(
      [&](table::Cursor& c) { outcome = runRestore(c, fileSystemPath(chosen), choosePattern, report, confirmReplace); });
  if (!ok) return;  // the message is shown and the table is as it was
  // Only Done goes on. For the silent outcomes, the dialogs already shown explain what happened.
  switch (outcome) {
    case RestoreOutcome::AddressBook:
      dialogs().message(host_.window, u8("住所録はリストアできません！"));
      return;
    case RestoreOutcome::NoLine:
      dialogs().message(host_.window, u8("ファイルに行末がありません。リストアする見積はありません。"));
      return;
    case RestoreOutcome::Missing:
    case RestoreOutcome::NoPattern:
    case RestoreOutcome::NotConfirmed:
      return;
    case RestoreOutcome::Done:
      break;
  }
  // The month tabs are built once for the whole file, then the newest estimate is shown.
  host_.rebuildTabs();
  source.first();
  std::string dropped = droppedNotice(report);
  if (!dropped.empty()) dialogs().message(host_.window, toQ(dropped));
  const QString file = QFileInfo(chosen).fileName();
  // A file whose name holds 分割 is reported as added rather than restored.
  QString done = nameHolds(fileSystemPath(chosen), "分割")
                     ? u8("%1 から %2 件の見積を追加しました。").arg(file).arg(report.stored)
                     : u8("%1 から %2 件の見積をリストアしました。").arg(file).arg(report.stored);
  // Estimates that the restore deleted are named after the stored count, for example "... 12 件 ...
  // 前にあった 40 件 ..." when 12 replaced 40.
  if (report.deleted > 0) done += u8("前にあった %1 件は削除しました。").arg(report.deleted);
  dialogs().message(host_.window, done);
  if (std::string after = readAfterNotice(report); !after.empty()) dialogs().message(host_.window, toQ(after));
}

// Deletes the estimates of a chosen period after showing how many of the book that would be.
void MaintenanceCommands::N16Click() {
  auto& source = *host_.source;
  if (!source.run([](table::Cursor& c) { c.checkBrowseMode(); })) return;
  if (!choosePeriod()) return;
  const auto& tabs = host_.monthTabs();
  MonthSpan span = periodDialog_->span();
  // This uses periodFilter, not the date filter that backup uses.
  std::string filter = periodFilter(tabs, span, host_.settlementDay());
  if (!source.run([&](table::Cursor& c) {
        c.setFilter(filter);
        c.setFiltered(true);
      }))
    return;
  // The question names what OK would delete: the period opens on the whole book.
  int chosenCount = 0, bookCount = 0;
  // The filtered count is read first, then the whole book, then the filter is turned back on so
  // that the delete acts only on the chosen records. For example, 120 in the book with 30 chosen
  // asks "120 件のうち 30 件"; 120 of 120 asks about all of them.
  if (!source.run([&](table::Cursor& c) {
        chosenCount = c.recordCount();
        c.setFiltered(false);
        bookCount = c.recordCount();
        c.setFiltered(true);
      }))
    return;
  QString question = toQ(periodText(tabs, span)) + u8("以前のデータが削除されます！\r") +
                     (chosenCount == bookCount && bookCount > 0
                          ? u8("見積帳のすべての見積 %1 件を削除します。").arg(bookCount)
                          : u8("見積帳の %1 件のうち %2 件を削除します。").arg(bookCount).arg(chosenCount)) +
                     u8("\r削除してよろしいですか？");
  // Only an explicit Yes deletes.
  if (dialogs().ask(host_.window, question, false) != vendaro::ui::Dialogs::Answer::Yes) return;
  int deleted = 0;
  const bool done = source.run([&](table::Cursor& c) { deleted = deleteFilteredEstimates(c); });
  // The tabs are rebuilt and the first one applied even when the delete failed, so the view
  // matches whatever records remain.
  host_.rebuildTabs();
  host_.applyTab(0);
  if (done) dialogs().message(host_.window, u8("%1 件の見積を削除しました。").arg(deleted));
}

}  // namespace vendaro::maintenance::ui
