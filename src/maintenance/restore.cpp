#include "maintenance/restore.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "maintenance/file_names.h"
#include "platform/settings_file.h"
#include "platform/sjis.h"

namespace vendaro::maintenance {
namespace {

constexpr std::size_t kBlock = 1 << 16;

std::string cutOffMessage(const std::string& path) {
  return sjis::lit("ファイル ") + sjis::fromUtf8Lossy(path) +
         sjis::lit(" の最後の行が途中で切れています。コピーやダウンロードが終わっていないか、ファイルが壊れています。"
                   "見積は変更していません。");
}

std::string tooLongMessage(const std::string& path) {
  return sjis::lit("ファイル ") + sjis::fromUtf8Lossy(path) + sjis::lit(" の行が長すぎます（1 行 ") +
         std::to_string(kRestoreLineLimit) +
         sjis::lit(" バイトまで）。見積のファイルではないか、壊れています。見積は変更していません。");
}

/// Reads a restore file line by line. A value that begins with a double quote runs to the next
/// double quote that is not doubled, so it may hold commas, doubled quotes and line breaks; any
/// other value is its bytes up to the next comma or line end, copied as they stand.
///
/// Lines end with LF, and a CR outside quotes is dropped, as files have always been read; a file
/// without any LF outside quotes ends its lines with CR (a CR LF inside quotes stays a memo's line
/// break). A Shift-JIS character never holds the bytes of a comma, a double quote, CR or LF, so
/// reading byte by byte is safe.
class RestoreReader {
 public:
  enum class Read {
    Line,  ///< a line with its line end
    Cut,   ///< the file ends within the line (or within a quoted value)
    End,   ///< nothing is left
  };

  explicit RestoreReader(std::string path) : path_(std::move(path)), buffer_(kBlock) {
    fd_ = openCheckedFile(path_, kRestoreFileLimit);
    if (fd_ < 0) throw FileError(path_, ENOENT);
    try {
      lineEnd_ = holdsLineFeed() ? '\n' : '\r';
    } catch (...) {
      ::close(fd_);
      throw;
    }
  }
  ~RestoreReader() { ::close(fd_); }
  RestoreReader(const RestoreReader&) = delete;
  RestoreReader& operator=(const RestoreReader&) = delete;

  /// Reads the values of the next line. Throws RestoreError for a line longer than
  /// kRestoreLineLimit bytes, FileError for the file.
  Read next(std::vector<std::string>& values) {
    values.clear();
    value_.clear();
    line_ = physicalLine_;
    enum class State { Start, Plain, Quoted, AfterQuote } state = State::Start;
    std::size_t bytes = 0;
    for (;;) {
      const int c = get();
      if (c < 0) return bytes == 0 ? Read::End : Read::Cut;
      if (++bytes > kRestoreLineLimit) throw RestoreError(tooLongMessage(path_), line_);
      if (state == State::Quoted) {
        if (c == '"') {
          state = State::AfterQuote;
        } else {
          if (c == lineEnd_) ++physicalLine_;
          value_ += static_cast<char>(c);
        }
        continue;
      }
      if (state == State::AfterQuote) {
        if (c == '"') {
          value_ += '"';
          state = State::Quoted;
          continue;
        }
        state = State::Plain;  // what follows the closing quote up to the comma is kept
      }
      if (c == lineEnd_) {
        ++physicalLine_;
        values.push_back(std::move(value_));
        return Read::Line;
      }
      if (c == '\r') continue;
      if (c == ',') {
        values.push_back(std::move(value_));
        value_.clear();
        state = State::Start;
      } else if (c == '"' && state == State::Start) {
        state = State::Quoted;
      } else {
        value_ += static_cast<char>(c);
        state = State::Plain;
      }
    }
  }

  /// The line of the file the values last read began on (1 is the first).
  int line() const { return line_; }
  const std::string& path() const { return path_; }

 private:
  int get() {
    if (at_ == size_ && !fill()) return -1;
    return static_cast<unsigned char>(buffer_[at_++]);
  }

  bool fill() {
    for (;;) {
      const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw FileError(path_, errno);
      at_ = 0;
      size_ = static_cast<std::size_t>(n);
      return n > 0;
    }
  }

  /// True when the file holds a line feed outside quoted values (a memo's line break inside quotes
  /// does not count); reads from the start again afterwards. Normally the first line decides; a
  /// file with CR line ends is read through once.
  bool holdsLineFeed() {
    bool quoted = false;
    bool valueStart = true;
    bool found = false;
    while (!found && fill()) {
      for (std::size_t i = 0; i < size_ && !found; ++i) {
        const char c = buffer_[i];
        if (quoted) {
          // A doubled quote closes and opens again, which comes to the same.
          if (c == '"') quoted = false;
          continue;
        }
        if (c == '\n') found = true;
        if (c == '"' && valueStart) quoted = true;
        valueStart = c == ',' || c == '\r' || c == '\n';
      }
    }
    if (::lseek(fd_, 0, SEEK_SET) != 0) throw FileError(path_, errno);
    at_ = size_ = 0;
    return found;
  }

  std::string path_;
  int fd_ = -1;
  std::vector<char> buffer_;
  std::size_t at_ = 0;
  std::size_t size_ = 0;
  char lineEnd_ = '\n';
  int physicalLine_ = 1;
  int line_ = 1;
  std::string value_;
};

/// Holds back a hook for as long as it lives.
class HookPause {
 public:
  explicit HookPause(table::Cursor::Hook& hook) : hook_(hook), saved_(std::move(hook)) { hook_ = nullptr; }
  ~HookPause() { hook_ = std::move(saved_); }
  HookPause(const HookPause&) = delete;
  HookPause& operator=(const HookPause&) = delete;

 private:
  table::Cursor::Hook& hook_;
  table::Cursor::Hook saved_;
};

/// Puts the view (filter, order, record) back as it was unless the work succeeded.
class ViewRestorer {
 public:
  explicit ViewRestorer(table::Cursor& c)
      : cursor_(c), filter_(c.filter()), filtered_(c.filtered()), index_(c.indexName()), recNo_(c.recNo()) {}
  ~ViewRestorer() {
    if (done_) return;
    try {
      cursor_.cancel();
      cursor_.setIndex(index_);
      cursor_.setFilter(filter_);
      cursor_.setFiltered(filtered_);
      if (recNo_ > 0) cursor_.setRecNo(recNo_);
    } catch (const std::exception&) {
      // The view was in force before, so it cannot be refused now.
    }
  }
  void done() { done_ = true; }

 private:
  table::Cursor& cursor_;
  std::string filter_;
  bool filtered_;
  std::string index_;
  int recNo_;
  bool done_ = false;
};

std::string withLine(const std::string& message, int line) {
  return message + "\r" + sjis::lit("（ファイルの ") + std::to_string(line) + sjis::lit(" 行目）");
}

}  // namespace

RestoreError::RestoreError(const std::string& engineMessage, int line)
    : std::runtime_error(withLine(engineMessage, line)), engineMessage_(engineMessage), line_(line) {}

std::string restoreErrorMessage(const RestoreError& error) { return error.what(); }

RestoreHead readRestoreHead(const std::string& path, const table::TableSchema& schema) {
  RestoreHead head;
  RestoreReader in(path);
  head.lineEnd = in.next(head.columns) == RestoreReader::Read::Line;
  if (head.columns.empty()) head.columns.emplace_back();
  head.header = schema.find(head.columns.front()) >= 0;
  return head;
}

std::vector<std::string> patternColumns(const std::vector<std::string>& firstLine,
                                        const std::vector<std::string>& pattern) {
  std::vector<std::string> columns = firstLine;
  if (columns.size() < pattern.size()) columns.resize(pattern.size());
  std::copy(pattern.begin(), pattern.end(), columns.begin());
  return columns;
}

std::string valueCountMessage(std::size_t found, std::size_t expected) {
  return sjis::lit("値の数が 1 行目と違います（1 行目 ") + std::to_string(expected) + sjis::lit(" 個、この行 ") +
         std::to_string(found) + sjis::lit(" 個）");
}

RestoreReport restoreEstimates(table::Cursor& estimates, const std::string& path,
                               const std::vector<std::string>& columns, bool skipFirstLine, bool append,
                               std::size_t valuesPerLine) {
  RestoreReport report;
  std::vector<int> fields;
  for (const auto& name : columns) fields.push_back(estimates.schema().find(name));

  RestoreReader in(path);
  estimates.checkBrowseMode();
  ViewRestorer view(estimates);
  HookPause noTabs(estimates.afterPost);
  // What the before-post step refuses is dropped; a failure to write stops the whole restore.
  bool refused = false;
  table::Cursor::Hook check = estimates.beforePost;
  HookPause checkOnly(estimates.beforePost);
  estimates.beforePost = [&](table::Cursor& c) {
    try {
      if (check) check(c);
    } catch (const table::TableError&) {
      refused = true;
      throw;
    }
  };
  estimates.setFiltered(false);
  estimates.setIndex("");

  table::Transaction transaction(estimates);
  if (!append) report.deleted = estimates.removeAll();

  std::vector<std::string> values;
  if (skipFirstLine) in.next(values);
  for (;;) {
    const RestoreReader::Read read = in.next(values);
    if (read == RestoreReader::Read::End) break;
    const int line = in.line();
    // A file still being copied, or a cut download: what was deleted must not be lost for it.
    if (read == RestoreReader::Read::Cut) throw RestoreError(cutOffMessage(path), line);
    try {
      estimates.append();
      // Values beyond the first line's count are only counted: the line is refused below.
      const std::size_t written = std::min(values.size(), valuesPerLine);
      for (std::size_t column = 0; column < written; ++column) {
        if (column >= fields.size()) throw table::fieldNotFound("");
        if (fields[column] < 0) throw table::fieldNotFound(columns[column]);
        estimates.setText(fields[column], values[column]);
      }
    } catch (const table::TableError& e) {
      throw RestoreError(e.what(), line);
    }
    // A line of another count would split or shift an estimate.
    if (values.size() != valuesPerLine) throw RestoreError(valueCountMessage(values.size(), valuesPerLine), line);
    try {
      refused = false;
      estimates.post();
      ++report.stored;
    } catch (const table::TableError& e) {
      if (!refused) throw RestoreError(e.what(), line);
      // The table refused this estimate: it is dropped, and the rest goes on.
      estimates.cancel();
      report.droppedLines.push_back(line);
    }
  }
  transaction.commit();
  view.done();
  // The estimates are stored: what fails from here on is only the reading of the book after it,
  // which is told apart, so that nobody restores (or appends) the file a second time.
  try {
    estimates.first();
  } catch (const table::TableError& e) {
    report.readAfterError = e.what();
  }
  return report;
}

int countRestoreRecords(const std::string& path, bool header) {
  RestoreReader in(path);
  std::vector<std::string> values;
  int lines = 0;
  for (RestoreReader::Read read; (read = in.next(values)) != RestoreReader::Read::End; ++lines) {
    // Refused here already, so that nobody is asked about a file that cannot be restored.
    if (read == RestoreReader::Read::Cut) throw RestoreError(cutOffMessage(path), in.line());
  }
  return std::max(0, lines - (header ? 1 : 0));
}

RestoreOutcome runRestore(table::Cursor& estimates, const std::string& chosenPath,
                          const std::function<std::optional<std::vector<std::string>>()>& choosePattern,
                          RestoreReport& report, const std::function<bool(int inBook, int inFile)>& confirmReplace) {
  if (nameHolds(chosenPath, "住所録")) return RestoreOutcome::AddressBook;
  std::string path = csvPath(chosenPath);
  if (!fileExists(path)) return RestoreOutcome::Missing;
  RestoreHead head = readRestoreHead(path, estimates.schema());
  if (!head.lineEnd) return RestoreOutcome::NoLine;
  std::vector<std::string> columns = head.columns;
  if (!head.header) {
    auto pattern = choosePattern ? choosePattern() : std::nullopt;
    if (!pattern) return RestoreOutcome::NoPattern;
    columns = patternColumns(head.columns, *pattern);
  }
  const bool append = nameHolds(chosenPath, "分割");
  if (!append && confirmReplace) {
    estimates.checkBrowseMode();
    estimates.setFiltered(false);
    // An empty book loses nothing: there is nothing to ask.
    if (const int inBook = estimates.recordCount();
        inBook > 0 && !confirmReplace(inBook, countRestoreRecords(path, head.header)))
      return RestoreOutcome::NotConfirmed;
  }
  report = restoreEstimates(estimates, path, columns, head.header, append, head.columns.size());
  return RestoreOutcome::Done;
}

std::string readAfterNotice(const RestoreReport& report) {
  if (report.readAfterError.empty()) return {};
  return sjis::lit("リストアした見積は保存されています。そのあと見積帳を読み直せませんでした: ") + report.readAfterError;
}

std::string droppedNotice(const RestoreReport& report) {
  if (report.droppedLines.empty()) return {};
  constexpr std::size_t kListed = 20;
  std::string text = sjis::lit("次の行の見積 ") + std::to_string(report.droppedLines.size()) +
                     sjis::lit(" 件は保存できなかったため、リストアされていません：\r");
  for (std::size_t i = 0; i < report.droppedLines.size() && i < kListed; ++i)
    text += (i ? sjis::lit("、") : std::string()) + std::to_string(report.droppedLines[i]) + sjis::lit("行目");
  if (report.droppedLines.size() > kListed)
    text += sjis::lit(" ほか ") + std::to_string(report.droppedLines.size() - kListed) + sjis::lit(" 件");
  return text;
}

}  // namespace vendaro::maintenance
