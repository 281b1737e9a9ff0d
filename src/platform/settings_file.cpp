/*
 * Reads and writes the line-per-value settings files and raises the file errors used across the
 * program. openCheckedFile opens a path without blocking, refuses anything that is not a regular
 * file or is over the size limit, and then turns blocking back on. readCheckedFile reads the whole
 * file through that descriptor. SettingsLines::load splits that text into lines for indexed reads.
 * writeSettingsLines joins the lines with CR LF and hands the text to writeFileWhole.
 */
#include "platform/settings_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/safe_file.h"
#include "platform/sjis.h"

namespace vendaro {
namespace {
// The strerror text goes through the same lossy conversion as the path, so the whole message is
// one encoding.
std::string fileErrorMessage(const std::string& path, int errorNumber) {
  // The path is a file-system name (UTF-8 here); the message is CP932 like every other text.
  return sjis::lit("ファイルの入出力エラーです: ") + sjis::fromUtf8Lossy(path) + " (" +
         sjis::fromUtf8Lossy(std::strerror(errorNumber)) + ")";
}
}  // namespace

FileError::FileError(const std::string& path, int errorNumber)
    : std::runtime_error(fileErrorMessage(path, errorNumber)), path_(path) {}

FileError::FileError(const std::string& path, const std::string& message) : std::runtime_error(message), path_(path) {}

FileError FileError::refused(const std::string& path, const std::string& message) { return FileError(path, message); }

int openCheckedFile(const std::string& path, std::uintmax_t limit) {
  // Not blocking on the open: a named pipe would otherwise wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // A missing file or path component is not an error, so settings fall back to their defaults.
    if (errno == ENOENT || errno == ENOTDIR) return -1;
    throw FileError(path, errno);
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    // errno is saved before close, which may overwrite it.
    const int err = errno;
    ::close(fd);
    throw FileError(path, err);
  }
  const std::string name = sjis::fromUtf8Lossy(path);
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    throw FileError::refused(path, sjis::lit("ファイル ") + name +
                                       sjis::lit(" は通常のファイルではありません（装置、パイプ、フォルダなど）。読み込みません。"));
  }
  // The size is checked before any byte is read. For example, with the 1 MiB settings limit, a
  // 2,000,000-byte file is refused at once.
  if (static_cast<std::uintmax_t>(st.st_size) > limit) {
    ::close(fd);
    throw FileError::refused(path, sjis::lit("ファイル ") + name + sjis::lit(" は大きすぎます（") +
                                       std::to_string(st.st_size) + sjis::lit(" バイト。このファイルの上限は ") +
                                       std::to_string(limit) + sjis::lit(" バイトです）。読み込みません。"));
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // Blocking was restored just above, so later reads wait for data as usual.
  return fd;
}

std::optional<std::string> readCheckedFile(const std::string& path, std::uintmax_t limit) {
  const int fd = openCheckedFile(path, limit);
  if (fd < 0) return std::nullopt;
  std::string content;
  struct stat st {};
  // The reservation is only a hint; the loop below still grows the text as needed.
  if (::fstat(fd, &st) == 0 && st.st_size > 0) content.reserve(static_cast<std::size_t>(st.st_size));
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    // A read interrupted by a signal is retried, not treated as a failure.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      throw FileError(path, err);
    }
    if (n == 0) break;
    // A file that grows while it is read stops at the limit all the same.
    if (content.size() + static_cast<std::size_t>(n) > limit) {
      ::close(fd);
      // EFBIG lets the general file-error message describe the overflow.
      throw FileError(path, EFBIG);
    }
    content.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return content;
}

// The slash is added only when dir lacks one. For example, "a" + "b" gives "a/b", "a/" + "b" gives
// "a/b", and "" + "b" gives "b".
std::string joinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// stat follows links, so a link to nothing counts as absent.
bool fileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

SettingsLines SettingsLines::load(const std::string& path) {
  SettingsLines result;
  const std::optional<std::string> read = readCheckedFile(path, kSettingsFileLimit);
  if (!read) return result;
  const std::string& content = *read;

  result.exists_ = true;
  std::size_t start = 0;
  // CR LF, LF and CR each end a line. For example, "A\r\r\nB" gives "A", "", "B". A final line end
  // adds no empty last line.
  while (start < content.size()) {
    std::size_t end = content.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      result.lines_.push_back(content.substr(start));
      break;
    }
    result.lines_.push_back(content.substr(start, end - start));
    start = end + 1;
    if (content[end] == '\r' && start < content.size() && content[start] == '\n') ++start;
  }
  return result;
}

std::optional<std::string> SettingsLines::get(std::size_t i) const {
  if (i >= lines_.size()) return std::nullopt;
  return lines_[i];
}

int SettingsLines::integer(std::size_t i, int fallback) const {
  auto line = get(i);
  return line ? sjis::leadingInt(*line) : fallback;
}

bool SettingsLines::boolean(std::size_t i, bool fallback) const {
  auto line = get(i);
  // The match is exact and case-sensitive, so "true" or " True" reads as false.
  return line ? *line == "True" : fallback;
}

void writeSettingsLines(const std::string& path, const std::vector<std::string>& lines, unsigned mode,
                        ExistingMode existing) {
  std::string content;
  // Every line, the last included, is followed by CR LF; no lines gives an empty file.
  for (const auto& line : lines) content += line + "\r\n";
  writeFileWhole(path, content, mode, existing);
}

}  // namespace vendaro
