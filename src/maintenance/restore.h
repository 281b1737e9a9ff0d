#pragma once
// Loading estimates from a comma-separated file: bytes copied into fields as they stand. A value
// that begins with a double quote runs to its closing quote and may hold commas, line breaks and
// doubled quotes (the backup writes such values so); in any other value a comma always separates.
// A line feed ends a line and a CR outside quotes is dropped; a file without any line feed ends its
// lines with CR. A file whose first value names an estimate field maps its columns by its first
// line; any other file is mapped by a pattern of field names the user chooses.
//
// The whole load, the deletion of the old estimates included, is one transaction: when a value
// cannot be written, or the file ends in the middle of a line, the table is left exactly as it was.

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/table/cursor.h"

namespace vendaro::maintenance {

/// The largest restore file read. A backup line takes about 540 bytes (the sample book), so a
/// million estimates need about 540 MB; 2 GiB leaves room for lines four times that long, and a
/// file larger than that is no backup of this book.
constexpr std::uintmax_t kRestoreFileLimit = std::uintmax_t{2} << 30;

/// The longest line of a restore file, its line end included: far beyond any estimate (the sample
/// book's longest line is under 1 KB), and short enough that a file without line ends (a device, a
/// wrong file) is refused by its first line instead of filling memory.
constexpr std::size_t kRestoreLineLimit = std::size_t{1} << 20;

/// The first line of a restore file.
struct RestoreHead {
  std::vector<std::string> columns;  ///< the values of the first line
  bool header = false;               ///< the first value names a field of the table
  bool lineEnd = false;              ///< the first line ends with its line end
};

/// Reads the first line of the file. Throws FileError (also for a file that is no regular file
/// or larger than kRestoreFileLimit) and RestoreError for a first line longer than kRestoreLineLimit.
RestoreHead readRestoreHead(const std::string& path, const table::TableSchema& schema);

/// The column map of a file without a header: the pattern's fields in order, and beyond them
/// what the file's first line holds.
std::vector<std::string> patternColumns(const std::vector<std::string>& firstLine,
                                        const std::vector<std::string>& pattern);

/// A restore stopped by a value that could not be written; the table is as it was before.
class RestoreError : public std::runtime_error {
 public:
  RestoreError(const std::string& engineMessage, int line);
  /// The table engine's message alone.
  const std::string& engineMessage() const { return engineMessage_; }
  /// The line of the file (1 is its first line).
  int line() const { return line_; }

 private:
  std::string engineMessage_;
  int line_;
};

/// What a restore did.
struct RestoreReport {
  int stored = 0;                  ///< estimates stored
  int deleted = 0;                 ///< estimates deleted first
  std::vector<int> droppedLines;   ///< lines whose estimate the table refused to store
  /// The engine's message (CP932) when reading the book again after the commit failed (a lost
  /// connection): the estimates are stored all the same. Empty when it was read.
  std::string readAfterError;
};

/// Loads the file into the table in one transaction: unless `append`, every estimate is deleted
/// first; then each line becomes one estimate (the line after the header
/// first, or line 1 when `skipFirstLine` is false), its values written as text to the fields the
/// columns name, and stored through the before-post hook. An estimate the table refuses to store is
/// dropped and noted. The after-post hook does not run; the caller rebuilds whatever depends on
/// the table once at the end. The cursor is left unfiltered in the natural order; when reading it
/// after the commit fails, the restore is stored all the same and readAfterError says why. Throws
/// RestoreError for a value without a field or one its field cannot take, FileError for the file,
/// TableError when the transaction cannot be committed; in each case nothing is changed. Every
/// line must hold `valuesPerLine` values (as many as the first line): a line of another count (an
/// unquoted value with a comma or a line break, a blank line) is refused as a RestoreError with its
/// line, and so is a file that ends within a line (a copy not finished) and a line longer than
/// kRestoreLineLimit.
RestoreReport restoreEstimates(table::Cursor& estimates, const std::string& path,
                               const std::vector<std::string>& columns, bool skipFirstLine, bool append,
                               std::size_t valuesPerLine);

/// The message of a line whose number of values differs from the first line's.
std::string valueCountMessage(std::size_t found, std::size_t expected);

/// How a restore command ended.
enum class RestoreOutcome {
  Done,            ///< the file was loaded
  AddressBook,     ///< the name holds 住所録: refused before opening
  Missing,         ///< no such .CSV file
  NoLine,          ///< the file's first line has no line end, so no estimate
  NoPattern,       ///< a file without a header and no pattern chosen
  NotConfirmed,    ///< the replacement of the book was not confirmed: nothing changed
};

/// How many estimates a restore file holds: its whole lines (a quoted value may run across line
/// ends), less the header. Throws FileError, and RestoreError for a line too long or a file cut
/// within its last line.
int countRestoreRecords(const std::string& path, bool header);

/// The restore command without its windows: the chosen path's .CSV file, the 住所録 refusal, the
/// header or the pattern (asked through `choosePattern` only for a file without a header; nothing
/// from it means stop), the 分割 append, and the load. Throws as restoreEstimates does.
/// Before a restore that replaces a book holding estimates deletes anything, `confirmReplace` (when
/// given) is asked with how many estimates the book holds and how many the file holds; false stops
/// it.
RestoreOutcome runRestore(table::Cursor& estimates, const std::string& chosenPath,
                          const std::function<std::optional<std::vector<std::string>>()>& choosePattern,
                          RestoreReport& report,
                          const std::function<bool(int inBook, int inFile)>& confirmReplace = nullptr);

/// The message of a stopped restore (CP932): the engine's message and the line it stopped at.
std::string restoreErrorMessage(const RestoreError& error);

/// The notice that the restore is stored but the book could not be read after it (CP932); empty
/// when it was read.
std::string readAfterNotice(const RestoreReport& report);
/// The notice for estimates the table refused to store (CP932); empty when there were none.
std::string droppedNotice(const RestoreReport& report);

}  // namespace vendaro::maintenance
