/*
 * Keeps the --directory option and the program directory prepared from it in file-level state, and
 * turns a failure to write standard output into OutputError with a CP932 message.
 */
#include "cli/cli_support.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "app/program_directory.h"

namespace vendaro::cli {
namespace {
std::string chosenOption;
std::optional<std::string> prepared;
}  // namespace

OutputError::OutputError(int errorNumber)
    : std::runtime_error(sjis::lit("標準出力に書き込めません（") + sjis::fromUtf8Lossy(std::strerror(errorNumber)) +
                         sjis::lit("）。出力は完全ではありません。")) {}

void finishOutput() {
  // errno is cleared first so that a failure which sets no errno is reported as EIO, not as a
  // stale code.
  errno = 0;
  const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout);
  if (failed) throw OutputError(errno ? errno : EIO);
}

void chooseProgramDirectory(const std::string& option) {
  chosenOption = option;
  // Dropping the prepared value makes the next programDirectory() prepare again with the new
  // option.
  prepared.reset();
}

const std::string& programDirectory() {
  // Decided on first use, so that commands without a book (dates, kana) create nothing.
  if (!prepared) prepared = app::prepareProgramDirectory(chosenOption);
  return *prepared;
}

}  // namespace vendaro::cli
