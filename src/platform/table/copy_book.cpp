#include "platform/table/copy_book.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/sjis.h"
#include "platform/table/cursor.h"
#include "platform/table/pg_backend.h"
#include "platform/table/sqlite_backend.h"

namespace vendaro::table {
namespace {

std::unique_ptr<Backend> openBackend(const std::string& location, const TableSchema& schema) {
  std::unique_ptr<Backend> backend =
      isDatabaseLocation(location) ? openPostgresTable(location, schema) : openSqliteTable(location, schema);
  backend->finishOpen(true);
  return backend;
}

/// The records of one table from its first to its last in entry order, handed on in batches.
constexpr std::size_t kBatch = 200;

/// How the folder a migrate builds beside its target is named: hidden, and never a name CARDATA
/// would be given, so that a folder left by a killed run is never taken for a book.
std::string buildPrefix(const std::string& base) { return "." + base + ".migrating-"; }

std::string parentOf(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

std::string baseOf(const std::string& path) {
  std::filesystem::path p(path);
  if (!p.has_filename()) p = p.parent_path();  // "back/" is "back"
  return p.filename().string();
}

void syncDirectory(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

TableError moveError(const std::string& to, const char* reason) {
  return TableError(sjis::lit("移行先 ") + quotedName(to) + sjis::lit(" に置けません: ") + sjis::fromUtf8Lossy(reason));
}

/// Puts the folder `built` in the place of the folder `to` in one step. An existing `to` keeps its
/// other files: they are linked into `built` first, and the two folders then change places at once,
/// so that the old one (with the empty tables it had) is then at `built`, for the caller to remove.
/// Returns whether `to` existed.
bool moveIntoPlace(const std::string& built, const std::string& to, const std::vector<const TableSchema*>& written) {
  struct stat st {};
  if (::stat(to.c_str(), &st) != 0) {
    if (::rename(built.c_str(), to.c_str()) != 0) throw moveError(to, std::strerror(errno));
    return false;
  }
  ::chmod(built.c_str(), st.st_mode & 07777);
  auto isWritten = [&](const std::string& name) {
    for (const TableSchema* schema : written)
      for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        if (name == schema->fileName() + suffix) return true;
    return false;
  };
  for (const auto& entry : std::filesystem::directory_iterator(to)) {
    const std::string name = entry.path().filename().string();
    if (isWritten(name)) continue;
    if (::link(entry.path().c_str(), (built + "/" + name).c_str()) != 0)
      throw moveError(to, (name + ": " + std::strerror(errno)).c_str());
  }
  if (::renameat2(AT_FDCWD, built.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) != 0)
    throw moveError(to, std::strerror(errno));
  return true;
}

}  // namespace

/// Refuses a target in which any of the tables holds a record.
static void refuseRecordsIn(const std::string& to, const std::vector<const TableSchema*>& present) {
  for (const TableSchema* schema : present) {
    if (!tableExists(to, *schema)) continue;
    if (int64_t n = openBackend(to, *schema)->count(nullptr); n > 0)
      throw TableError(sjis::lit("移行先 ") + quotedName(to) + sjis::lit(" は空ではありません: テーブル '") +
                       schema->fileName() + "' " + sjis::lit("に ") + std::to_string(n) + sjis::lit(" 件あります"));
  }
}

/// Copies the tables, each record for record, into `to`.
static std::vector<std::pair<std::string, int64_t>> copyTables(const std::string& from, const std::string& to,
                                                        const std::vector<const TableSchema*>& present);

std::vector<std::pair<std::string, int64_t>> copyBook(const std::string& from, const std::string& to,
                                                      const std::vector<const TableSchema*>& schemas) {
  if (from == to) throw TableError(sjis::lit("移行元と移行先が同じです: ") + quotedName(from));
  std::vector<const TableSchema*> present;
  for (const TableSchema* schema : schemas)
    if (tableExists(from, *schema)) present.push_back(schema);
  if (present.empty()) throw TableError(sjis::lit("移行元 ") + quotedName(from) + sjis::lit(" にテーブルがありません"));

  if (isDatabaseLocation(to)) {
    ensureDirectory(to);
    refuseRecordsIn(to, present);
    return copyTables(from, to, present);
  }

  // Into a table directory, the book is built in a folder beside it and takes its place whole: a
  // run killed on the way leaves the target as it was.
  ensureDirectory(parentOf(to));
  std::error_code ec;
  // A link to the folder: the folder it leads to is the one replaced.
  const std::string target = std::filesystem::exists(to, ec) ? std::filesystem::canonical(to, ec).string() : to;
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
    throw TableError(sjis::lit("データの保存先 ") + quotedName(to) + sjis::lit(" はフォルダではありません"));
  refuseRecordsIn(target, present);
  // The target's tables stay open here until the new ones have taken their place, so that no
  // program starts writing into them meanwhile.
  std::vector<std::unique_ptr<Backend>> held;
  for (const TableSchema* schema : present)
    if (tableExists(target, *schema)) held.push_back(openBackend(target, *schema));

  const std::string parent = parentOf(target), base = baseOf(target);
  // What a killed run left beside the target goes first.
  for (const auto& entry : std::filesystem::directory_iterator(parent))
    if (entry.path().filename().string().rfind(buildPrefix(base), 0) == 0) std::filesystem::remove_all(entry.path(), ec);
  std::string built = parent + "/" + buildPrefix(base) + "XXXXXX";
  if (!::mkdtemp(built.data()))
    throw TableError(sjis::lit("フォルダ '") + sjis::fromUtf8Lossy(built) + sjis::lit("' を作成できません"));

  std::vector<std::pair<std::string, int64_t>> copied;
  try {
    copied = copyTables(from, built, present);
    moveIntoPlace(built, target, present);
  } catch (...) {
    std::filesystem::remove_all(built, ec);
    throw;
  }
  syncDirectory(parent);
  held.clear();
  std::filesystem::remove_all(built, ec);  // the old folder, when there was one
  return copied;
}

static std::vector<std::pair<std::string, int64_t>> copyTables(const std::string& from, const std::string& to,
                                                        const std::vector<const TableSchema*>& present) {
  struct Pair {
    const TableSchema* schema;
    std::unique_ptr<Backend> source, target;
    int level = 0;
    bool ended = false;
  };
  std::vector<Pair> pairs;
  for (const TableSchema* schema : present) pairs.push_back({schema, openBackend(from, *schema), openBackend(to, *schema)});
  for (auto& p : pairs) p.level = p.target->begin();
  std::vector<std::pair<std::string, int64_t>> copied;
  try {
    for (auto& p : pairs) {
      int64_t n = 0;
      std::vector<std::vector<Value>> batch;
      p.source->scan(nullptr, Order{}, 0, [&](const std::vector<Value>& row) {
        batch.push_back(row);
        if (batch.size() == kBatch) {
          p.target->insertMany(batch);
          n += static_cast<int64_t>(batch.size());
          batch.clear();
        }
      });
      p.target->insertMany(batch);
      n += static_cast<int64_t>(batch.size());
      copied.emplace_back(p.schema->fileName(), n);
    }
    for (auto& p : pairs) {
      p.target->commit(p.level);
      p.ended = true;
    }
  } catch (...) {
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it)
      if (!it->ended) it->target->rollback(it->level);
    throw;
  }
  return copied;
}

}  // namespace vendaro::table
