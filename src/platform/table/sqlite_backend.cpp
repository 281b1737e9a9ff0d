#include "platform/table/sqlite_backend.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/safe_file.h"
#include "platform/settings_file.h"
#include "platform/sjis.h"

namespace vendaro::table {
namespace {

TableError openError(const std::string& path, std::string_view reasonUtf8) {
  return TableError(sjis::lit("テーブル ") + quotedName(path) + sjis::lit(" を開けません: ") + sjis::fromUtf8Lossy(reasonUtf8));
}

/// Runs one statement that returns no rows the caller needs.
int execOn(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

void bindAll(sqlite3_stmt* st, const std::vector<SqlValue>& values, int first) {
  int i = first;
  for (const auto& v : values) {
    if (const auto* n = std::get_if<int64_t>(&v))
      sqlite3_bind_int64(st, i++, *n);
    else {
      const auto& s = std::get<std::string>(v);
      sqlite3_bind_blob(st, i++, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
  }
}

void bindValue(sqlite3_stmt* st, int col, const Value& v) {
  switch (v.kind) {
    case Value::Kind::Null: sqlite3_bind_null(st, col); break;
    case Value::Kind::Int: sqlite3_bind_int64(st, col, v.integer); break;
    case Value::Kind::Text:
      sqlite3_bind_blob(st, col, v.text.data(), static_cast<int>(v.text.size()), SQLITE_TRANSIENT);
      break;
  }
}

/// Reads a column into a value in place, so that its text storage is used again.
void readInto(sqlite3_stmt* st, int col, Value& v) {
  switch (sqlite3_column_type(st, col)) {
    case SQLITE_NULL:
      v.kind = Value::Kind::Null;
      v.integer = 0;
      v.text.clear();
      break;
    case SQLITE_INTEGER:
      v.kind = Value::Kind::Int;
      v.integer = sqlite3_column_int64(st, col);
      v.text.clear();
      break;
    default: {
      const void* data = sqlite3_column_blob(st, col);
      int n = sqlite3_column_bytes(st, col);
      v.kind = Value::Kind::Text;
      v.integer = 0;
      if (data) v.text.assign(static_cast<const char*>(data), static_cast<std::size_t>(n));
      else v.text.clear();
    }
  }
}

/// The statements that make the table's indexes, named ix0, ix1, ... in this order.
std::vector<std::string> indexStatements(const TableSchema& schema) {
  std::vector<std::string> statements;
  int n = 0;
  auto keyList = [&](const std::vector<SortKey>& keys) {
    std::string list;
    for (const auto& k : keys) list += (list.empty() ? "" : ", ") + schema.column(k.field) + (k.descending ? " DESC" : "");
    return list;
  };
  auto add = [&](const std::string& columns) {
    statements.push_back("CREATE INDEX ix" + std::to_string(n++) + " ON records (" + columns + ")");
  };
  if (!schema.naturalOrder().empty()) add(keyList(schema.naturalOrder()));
  for (const auto& index : schema.indexes())
    if (!index.keys.empty()) add(keyList(index.keys));
  for (int f : schema.searchFields()) add(schema.column(f));
  return statements;
}

std::string createSql(const TableSchema& schema) {
  std::string sql = "CREATE TABLE records (rid INTEGER PRIMARY KEY AUTOINCREMENT";
  for (int i = 0; i < schema.fieldCount(); ++i)
    sql += ", " + schema.column(i) + (schema.field(i).type == FieldType::Integer ? " INTEGER" : " BLOB");
  sql += ");\n";
  for (const std::string& statement : indexStatements(schema)) sql += statement + ";\n";
  return sql;
}

/// A connection to the file (for one thread only, as the program has one); TableError naming the
/// file when it cannot be opened.
sqlite3* openConnection(const std::string& path, int flags) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    std::string reason = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    throw openError(path, reason);
  }
  return db;
}

/// The settings of every connection to a table this program owns. `alone`: the connection keeps
/// the file to itself for as long as it is open, its log's index in its own memory (see
/// openSqliteTable).
void configureConnection(sqlite3* db, bool alone) {
  if (alone) execOn(db, "PRAGMA locking_mode=EXCLUSIVE");
  // Only one program writes a table (the writer's lock below); a reader takes the engine's locks
  // for moments only, so waiting a little for one is enough.
  sqlite3_busy_timeout(db, 2000);
  sqlite3_extended_result_codes(db, 0);
  execOn(db, "PRAGMA synchronous=FULL");
  // The undo records of the savepoint around each write stay in memory: bulk work writes
  // thousands of records in one transaction, and a scratch file per savepoint costs more than
  // the records themselves.
  execOn(db, "PRAGMA temp_store=MEMORY");
}

/// Flushes a file (or a directory, for a rename in it) to the disk; false when that fails.
bool syncPath(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

std::string directoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : path.substr(0, slash));
}

// The program's own locks on a table file, on bytes far from those the engine locks (from 1 GiB
// on), and held per open file, so that the engine closing a descriptor of the file drops none:
// the writer's byte is held by the one program that writes the table for as long as it has it
// open; the readers' byte is held shared by each reader, and taken whole by the writer while it
// puts a new file in the table's place, so that no reader is left inside the old one.
constexpr off_t kWriterByte = 0x50000000;
constexpr off_t kReadersByte = 0x50000001;
// How long a reader waits for the writer to finish putting a new file in place, and the writer
// for readers to finish before it does.
constexpr int kReplaceWaitMs = 20000;

/// Takes a lock of `type` on one byte; false when another open file holds a conflicting one.
/// Throws the system's reason for any other failure.
bool lockByte(int fd, short type, off_t byte, const std::string& path) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = byte;
  lock.l_len = 1;
  if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return true;
  if (errno == EAGAIN || errno == EACCES) return false;
  throw TableError(sjis::lit("テーブル ") + quotedName(path) + sjis::lit(" を開けません: ") +
                   sjis::fromUtf8Lossy(std::strerror(errno)));
}

/// Tries `attempt` until it succeeds or the wait is over.
template <class Attempt>
bool retryFor(int ms, Attempt attempt) {
  for (int waited = 0;; waited += 20) {
    if (attempt()) return true;
    if (waited >= ms) return false;
    ::usleep(20 * 1000);
  }
}

/// True when the open file is the one the path names now (no other file was put in its place).
bool stillNamed(int fd, const std::string& path) {
  struct stat open {}, named {};
  return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

TableInUse inUse(const std::string& path) {
  return TableInUse(sjis::lit("テーブル ") + quotedName(path) + sjis::lit(" は他のプログラムが使用中です"));
}

/// Opens the table file (`flags`) and takes a lock of `type` on `byte` of it, on the file still
/// named `path`: the descriptor, or -1 when another program holds the byte or has put a new file in
/// place meanwhile (`*replaced` then says which).
int openLocked(const std::string& path, int flags, short type, off_t byte, bool* replaced) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) throw openError(path, std::strerror(errno));
  bool held = false;
  try {
    held = lockByte(fd, type, byte, path);
  } catch (...) {
    ::close(fd);
    throw;
  }
  *replaced = held && !stillNamed(fd, path);
  if (held && !*replaced) return fd;
  ::close(fd);
  return -1;
}

/// Opens the table file and takes the writer's lock; throws inUse when another program holds it.
int takeWriterLock(const std::string& path) {
  for (int tries = 0; tries < 100; ++tries) {
    bool replaced = false;
    const int fd = openLocked(path, O_RDWR, F_WRLCK, kWriterByte, &replaced);
    if (fd >= 0) return fd;
    if (!replaced) throw inUse(path);
    // The writer before put a new file in place meanwhile: take that one.
  }
  throw inUse(path);
}

/// Creates the empty file `path` with exactly `mode`, whatever the umask (the engine gives a
/// table's journal the table's own mode). Returns the reason when it cannot, else empty.
std::string makeEmptyFile(const std::string& path, mode_t mode) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  std::string error;
  if (fd < 0 || ::fchmod(fd, mode) != 0) error = std::strerror(errno);
  if (fd >= 0) ::close(fd);
  return error;
}

/// Makes the empty table in a file beside the final name and renames it into place, so that a
/// crash never leaves a half-made table under the real name. The file is its owner's alone,
/// whatever the umask (the engine gives its journal the table's own mode).
void createTableFile(const std::string& path, const TableSchema& schema) {
  std::string tmp = path + ".new";
  ::unlink(tmp.c_str());
  ::unlink((tmp + "-wal").c_str());
  ::unlink((tmp + "-journal").c_str());
  sqlite3* db = nullptr;
  int rc = SQLITE_OK;
  std::string error = makeEmptyFile(tmp, kPrivateFileMode);
  if (!error.empty()) rc = SQLITE_CANTOPEN;
  if (rc == SQLITE_OK) rc = sqlite3_open_v2(tmp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) rc = execOn(db, "PRAGMA journal_mode=WAL");
  if (rc == SQLITE_OK) rc = execOn(db, ("BEGIN;\n" + createSql(schema) + "COMMIT;").c_str());
  if (rc != SQLITE_OK && error.empty()) error = db ? sqlite3_errmsg(db) : "out of memory";
  sqlite3_close(db);
  if (rc == SQLITE_OK && ::rename(tmp.c_str(), path.c_str()) != 0) {
    rc = SQLITE_CANTOPEN;
    error = std::strerror(errno);
  }
  if (rc != SQLITE_OK) {
    ::unlink(tmp.c_str());
    throw TableError(sjis::lit("テーブル ") + quotedName(path) + sjis::lit(" を作成できません: ") + sjis::fromUtf8Lossy(error));
  }
}

/// True when the open file holds the table of this schema, field for field.
bool matchesSchema(sqlite3* db, const TableSchema& schema, int& rc) {
  sqlite3_stmt* st = nullptr;
  rc = sqlite3_prepare_v2(db, "PRAGMA table_info(records)", -1, &st, nullptr);
  if (rc != SQLITE_OK) return false;
  std::vector<std::pair<std::string, std::string>> columns;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    auto text = [&](int c) {
      const unsigned char* t = sqlite3_column_text(st, c);
      return std::string(t ? reinterpret_cast<const char*>(t) : "");
    };
    columns.emplace_back(text(1), text(2));
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) return false;
  rc = SQLITE_OK;
  if (columns.size() != static_cast<std::size_t>(schema.fieldCount()) + 1) return false;
  if (columns[0].first != "rid") return false;
  for (int i = 0; i < schema.fieldCount(); ++i) {
    const auto& [name, type] = columns[static_cast<std::size_t>(i) + 1];
    if (name != sjis::toUtf8(schema.field(i).name)) return false;
    if (type != (schema.field(i).type == FieldType::Integer ? "INTEGER" : "BLOB")) return false;
  }
  return true;
}

// Bulk work keeps more of the table in memory, so that a large transaction is not written out
// page by page before its commit; the ordinary cache comes back when it ends.
constexpr const char* kBulkCache = "PRAGMA cache_size=-65536";
constexpr const char* kNormalCache = "PRAGMA cache_size=-2000";

/// What a connection holds of the table beside the engine's own locks.
enum class Role {
  Owner,   ///< a table another program owns, read without any lock of this program's
  Writer,  ///< the one program that writes the table: it holds the writer's lock
  Reader,  ///< reads one committed state of the table, which a writer may have open meanwhile
};

class SqliteBackend final : public Backend {
 public:
  SqliteBackend(sqlite3* db, std::string path, const TableSchema& schema, Role role, int lockFd, bool alone)
      : db_(db), path_(std::move(path)), schema_(schema), role_(role), lockFd_(lockFd), alone_(alone) {}

  ~SqliteBackend() override {
    for (sqlite3_stmt* st : {selectRow_, insertRow_, updateRow_, deleteRow_, sortKey_}) sqlite3_finalize(st);
    sqlite3_close(db_);
    // Only after the engine has closed the file (and written its log back) may another writer come.
    if (lockFd_ >= 0) ::close(lockFd_);
  }

  void prepareStatements() {
    std::string columns, marks, sets;
    for (int i = 0; i < schema_.fieldCount(); ++i) {
      columns += (i ? ", " : "") + schema_.column(i);
      marks += i ? ", ?" : "?";
      sets += (i ? ", " : "") + schema_.column(i) + " = ?";
    }
    columns_ = columns;
    selectRow_ = prepare("SELECT " + columns + " FROM records WHERE rowid = ?");
    insertRow_ = prepare("INSERT INTO records (" + columns + ") VALUES (" + marks + ")");
    updateRow_ = prepare("UPDATE records SET " + sets + " WHERE rowid = ?");
    deleteRow_ = prepare("DELETE FROM records WHERE rowid = ?");
  }

  const std::string& name() const override { return path_; }
  Dialect dialect() const override { return Dialect::Sqlite; }
  bool shared() const override { return false; }

  void finishOpen(bool keep) override {
    if (!keep) {
      execOn(db_, "ROLLBACK");
      return;
    }
    // A reader stays in its opening transaction: everything it reads is the state it began with.
    if (role_ == Role::Reader) return;
    if (execOn(db_, "COMMIT") != SQLITE_OK) {
      std::string reason = sqlite3_errmsg(db_);
      execOn(db_, "ROLLBACK");
      throw openError(path_, reason);
    }
    // The log lets a reader (a backup while the program is open) read the last committed state
    // while the writer goes on. Tables are made with it; this only turns an older file over.
    if (role_ == Role::Writer) execOn(db_, "PRAGMA journal_mode=WAL");
  }

  std::vector<int64_t> ids(const SqlCondition* where, const Order& order) override {
    std::string sql = "SELECT rowid FROM records" + whereSql(where) + orderSql(order);
    Statement st(*this, sql);
    if (where) bindAll(st, where->values, 1);
    std::vector<int64_t> out;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) out.push_back(sqlite3_column_int64(st, 0));
    if (rc != SQLITE_DONE) fail();
    return out;
  }

  bool read(int64_t id, std::vector<Value>& into, int64_t& version) override {
    version = 0;
    into.resize(static_cast<std::size_t>(schema_.fieldCount()));
    sqlite3_reset(selectRow_);
    sqlite3_bind_int64(selectRow_, 1, id);
    int rc = sqlite3_step(selectRow_);
    if (rc == SQLITE_ROW)
      for (int i = 0; i < schema_.fieldCount(); ++i) readInto(selectRow_, i, into[static_cast<std::size_t>(i)]);
    sqlite3_reset(selectRow_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail();
    return rc == SQLITE_ROW;
  }

  void scan(const SqlCondition* where, const Order& order, int64_t offset,
            const std::function<void(const std::vector<Value>&)>& visit) override {
    std::string sql = "SELECT " + columns_ + " FROM records" + whereSql(where) + orderSql(order) +
                      " LIMIT -1 OFFSET " + std::to_string(offset);
    Statement st(*this, sql);
    if (where) bindAll(st, where->values, 1);
    std::vector<Value> row(static_cast<std::size_t>(schema_.fieldCount()));
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      for (int i = 0; i < schema_.fieldCount(); ++i) readInto(st, i, row[static_cast<std::size_t>(i)]);
      visit(row);
    }
    if (rc != SQLITE_DONE) fail();
  }

  void scanContaining(int field, std::string_view bytes,
                      const std::function<void(int64_t, std::string_view)>& visit) override {
    const std::string& col = schema_.column(field);
    const bool integer = schema_.field(field).type == FieldType::Integer;
    std::string sql = integer ? "SELECT rowid, NULL FROM records WHERE instr(CAST(" + col + " AS BLOB), ?) > 0"
                              : "SELECT rowid, " + col + " FROM records WHERE instr(" + col + ", ?) > 0";
    Statement st(*this, sql);
    sqlite3_bind_blob(st, 1, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    visitRows(st, visit);
  }

  void scanTexts(int field, const std::function<void(int64_t, std::string_view)>& visit) override {
    const std::string& col = schema_.column(field);
    const bool integer = schema_.field(field).type == FieldType::Integer;
    Statement st(*this, "SELECT rowid, " + (integer ? "CAST(" + col + " AS TEXT)" : col) + " FROM records WHERE " + col +
                            " IS NOT NULL");
    visitRows(st, visit);
  }

  std::optional<int64_t> first(const SqlCondition& match, const SqlCondition* where, const Order& order) override {
    std::string sql = "SELECT rowid FROM records WHERE (" + match.sql + ")";
    if (where) sql += " AND (" + where->sql + ")";
    sql += orderSql(order) + " LIMIT 1";
    Statement st(*this, sql);
    bindAll(st, match.values, 1);
    if (where) bindAll(st, where->values, 1 + static_cast<int>(match.values.size()));
    int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail();
    if (rc != SQLITE_ROW) return std::nullopt;
    return sqlite3_column_int64(st, 0);
  }

  bool passes(int64_t id, const SqlCondition& where) override {
    Statement st(*this, "SELECT 1 FROM records WHERE rowid = ? AND (" + where.sql + ")");
    sqlite3_bind_int64(st, 1, id);
    bindAll(st, where.values, 2);
    int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail();
    return rc == SQLITE_ROW;
  }

  std::vector<Value> sortKey(int64_t id, const std::vector<SortKey>& keys) override {
    if (keys.empty()) return {};
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < keys.size(); ++i) sql += (i ? ", " : "") + schema_.column(keys[i].field);
    sql += " FROM records WHERE rowid = ?";
    if (sql != sortKeyFor_) {
      sqlite3_finalize(sortKey_);
      sortKey_ = nullptr;
      sortKey_ = prepare(sql);
      sortKeyFor_ = sql;
    }
    sqlite3_reset(sortKey_);
    sqlite3_bind_int64(sortKey_, 1, id);
    std::vector<Value> key;
    if (sqlite3_step(sortKey_) == SQLITE_ROW) {
      key.resize(keys.size());
      for (std::size_t i = 0; i < keys.size(); ++i) readInto(sortKey_, static_cast<int>(i), key[i]);
    }
    sqlite3_reset(sortKey_);
    return key;
  }

  int64_t count(const SqlCondition* where) override {
    Statement st(*this, "SELECT count(*) FROM records" + whereSql(where));
    if (where) bindAll(st, where->values, 1);
    if (sqlite3_step(st) != SQLITE_ROW) fail();
    return sqlite3_column_int64(st, 0);
  }

  int64_t insert(const std::vector<Value>& values, int64_t& version) override {
    version = 0;
    writeOne(insertRow_, values, 0);
    return sqlite3_last_insert_rowid(db_);
  }

  void insertMany(const std::vector<std::vector<Value>>& rows) override {
    int level = begin();
    try {
      for (const auto& row : rows) writeOne(insertRow_, row, 0);
    } catch (...) {
      rollback(level);
      throw;
    }
    commit(level);
  }

  WriteOutcome update(int64_t id, int64_t, const std::vector<Value>& values, int64_t& version) override {
    version = 0;
    // The file is this seat's alone, so the record is as it was read.
    return writeOne(updateRow_, values, id) ? WriteOutcome::Done : WriteOutcome::Gone;
  }

  WriteOutcome remove(int64_t id, int64_t) override {
    bool changed = false;
    inSavepoint([&] {
      sqlite3_reset(deleteRow_);
      sqlite3_bind_int64(deleteRow_, 1, id);
      int rc = sqlite3_step(deleteRow_);
      sqlite3_reset(deleteRow_);
      if (rc != SQLITE_DONE) return false;
      changed = sqlite3_changes(db_) > 0;
      return true;
    });
    return changed ? WriteOutcome::Done : WriteOutcome::Gone;
  }

  int64_t removeWhere(const SqlCondition* where) override {
    int64_t n = 0;
    inSavepoint([&] {
      Statement st(*this, "DELETE FROM records" + whereSql(where));
      if (where) bindAll(st, where->values, 1);
      if (sqlite3_step(st) != SQLITE_DONE) return false;
      n = sqlite3_changes(db_);
      return true;
    });
    return n;
  }

  void replaceContents(const std::function<void()>& fill) override {
    // The new contents are written into a file of their own beside the table, which then takes
    // the table's place in one rename: the records are written once, with no journal to keep, and
    // the indexes are built once over all of them. Until the rename the table is as it was.
    const std::string fresh = path_ + ".fill";
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) ::unlink((fresh + suffix).c_str());
    {
      // The new file takes the table's own mode (a new table's is its owner's alone).
      struct stat st {};
      const mode_t mode = ::stat(path_.c_str(), &st) == 0 ? (st.st_mode & 07777) : kPrivateFileMode;
      const std::string error = makeEmptyFile(fresh, mode);
      if (!error.empty()) {
        ::unlink(fresh.c_str());
        throw openError(fresh, error);
      }
    }
    // The new file is this writer's from the start, before it takes the table's name.
    const int freshLock = takeWriterLock(fresh);
    sqlite3* newDb = nullptr;
    try {
      newDb = openConnection(fresh, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    } catch (...) {
      ::close(freshLock);
      ::unlink(fresh.c_str());
      throw;
    }
    std::string tableSql = createSql(schema_);
    tableSql = tableSql.substr(0, tableSql.find(");\n") + 3);
    for (const char* sql : {"PRAGMA locking_mode=EXCLUSIVE", "PRAGMA journal_mode=OFF", "PRAGMA synchronous=OFF",
                            "PRAGMA cache_size=-65536", "PRAGMA temp_store=MEMORY"})
      execOn(newDb, sql);

    sqlite3* oldDb = db_;
    finalizeAll();
    db_ = newDb;
    ++depth_;  // the rows go in without a savepoint each
    try {
      run("BEGIN");
      run(tableSql.c_str());
      prepareStatements();
      fill();
      for (const std::string& statement : indexStatements(schema_)) run(statement.c_str());
      run("COMMIT");
      run("PRAGMA journal_mode=WAL");
      finalizeAll();
      if (sqlite3_close(newDb) != SQLITE_OK) throw openError(fresh, sqlite3_errmsg(newDb));
      newDb = nullptr;
      if (!syncPath(fresh)) throw openError(fresh, std::strerror(errno));
      // No reader may be left inside the old file when the new one takes its name: its log
      // would be taken for the new file's. Readers finish what they read; new ones wait.
      if (!retryFor(kReplaceWaitMs, [&] { return lockByte(lockFd_, F_WRLCK, kReadersByte, path_); }))
        throw inUse(path_);
    } catch (...) {
      --depth_;
      finalizeAll();
      if (newDb) sqlite3_close(newDb);
      ::close(freshLock);
      for (const char* suffix : {"", "-journal", "-wal", "-shm"}) ::unlink((fresh + suffix).c_str());
      db_ = oldDb;
      prepareStatements();
      throw;
    }
    --depth_;

    // The old file is closed whole (its log written back) before the new one takes its name.
    sqlite3_close(oldDb);
    db_ = nullptr;
    std::string error;
    const bool renamed = ::rename(fresh.c_str(), path_.c_str()) == 0;
    if (!renamed) error = std::strerror(errno);
    syncPath(directoryOf(path_));
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
      configureConnection(db_, alone_);
      // Take the file's lock again at once, as opening does.
      rc = execOn(db_, "BEGIN EXCLUSIVE");
      if (rc == SQLITE_OK) rc = execOn(db_, "COMMIT");
    }
    if (rc != SQLITE_OK) error = db_ ? sqlite3_errmsg(db_) : "out of memory";
    if (db_) prepareStatements();
    if (renamed) {
      // The old file's locks go with it; readers waiting on it find the new file.
      ::close(lockFd_);
      lockFd_ = freshLock;
    } else {
      ::close(freshLock);
      for (const char* suffix : {"", "-journal", "-wal", "-shm"}) ::unlink((fresh + suffix).c_str());
      lockByte(lockFd_, F_UNLCK, kReadersByte, path_);
    }
    if (!error.empty()) throw openError(path_, error);
  }

  int begin() override {
    if (execOn(db_, "SAVEPOINT bulk") != SQLITE_OK) fail();
    if (depth_++ == 0) execOn(db_, kBulkCache);
    return depth_;
  }

  void commit(int) override {
    if (execOn(db_, "RELEASE bulk") != SQLITE_OK) fail();
    if (--depth_ == 0) execOn(db_, kNormalCache);
  }

  void rollback(int) override {
    if (--depth_ == 0) execOn(db_, kNormalCache);
    execOn(db_, "ROLLBACK TO bulk");
    execOn(db_, "RELEASE bulk");
  }

 private:
  /// A statement prepared for one use, finalized when it goes out of scope.
  class Statement {
   public:
    Statement(SqliteBackend& backend, const std::string& sql) : st_(backend.prepare(sql)) {}
    ~Statement() { sqlite3_finalize(st_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    operator sqlite3_stmt*() const { return st_; }

   private:
    sqlite3_stmt* st_;
  };

  /// Hands each row of a statement of (rowid, text) to `visit`.
  void visitRows(Statement& st, const std::function<void(int64_t, std::string_view)>& visit) {
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      const char* stored = static_cast<const char*>(sqlite3_column_blob(st, 1));
      visit(sqlite3_column_int64(st, 0),
            std::string_view(stored ? stored : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 1))));
    }
    if (rc != SQLITE_DONE) fail();
  }

  void run(const char* sql) {
    if (execOn(db_, sql) != SQLITE_OK) fail();
  }

  void finalizeAll() {
    for (sqlite3_stmt** st : {&selectRow_, &insertRow_, &updateRow_, &deleteRow_, &sortKey_}) {
      sqlite3_finalize(*st);
      *st = nullptr;
    }
    sortKeyFor_.clear();
  }

  sqlite3_stmt* prepare(const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) fail();
    return st;
  }

  [[noreturn]] void fail() const {
    throw TableError(sjis::lit("テーブル ") + quotedName(path_) + ": " + sjis::fromUtf8Lossy(sqlite3_errmsg(db_)));
  }

  static std::string whereSql(const SqlCondition* where) { return where ? " WHERE " + where->sql : std::string(); }

  std::string orderSql(const Order& order) const {
    std::string sql = " ORDER BY ";
    if (order.keys)
      for (const auto& k : *order.keys) sql += schema_.column(k.field) + (k.descending ? " DESC, " : ", ");
    return sql + (order.tiesDescending ? "rowid DESC" : "rowid");
  }

  /// Runs `step` in a savepoint of its own, so that outside bulk work the write is one committed
  /// transaction, and inside it a failed write leaves the rest of the bulk work standing.
  template <class Step>
  void inSavepoint(Step step) {
    bool outer = depth_ == 0;
    if (execOn(db_, "SAVEPOINT post") != SQLITE_OK) fail();
    bool ok = step();
    if (ok) ok = execOn(db_, "RELEASE post") == SQLITE_OK;
    if (!ok) {
      std::string error = sqlite3_errmsg(db_);
      execOn(db_, outer ? "ROLLBACK" : "ROLLBACK TO post");
      if (!outer) execOn(db_, "RELEASE post");
      throw writeError(path_, error);
    }
  }

  /// Binds the values (and the id of an update) and runs the statement; false when it touched no
  /// record.
  bool writeOne(sqlite3_stmt* st, const std::vector<Value>& values, int64_t id) {
    bool outer = depth_ == 0;
    // Inside bulk work one statement is already undone whole by the engine when it fails, so the
    // savepoint is needed only to make a single post its own committed transaction.
    if (outer && execOn(db_, "SAVEPOINT post") != SQLITE_OK) fail();
    sqlite3_reset(st);
    for (int i = 0; i < schema_.fieldCount(); ++i) bindValue(st, i + 1, values[static_cast<std::size_t>(i)]);
    if (id != 0) sqlite3_bind_int64(st, schema_.fieldCount() + 1, id);
    int rc = sqlite3_step(st);
    std::string error = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db_);
    bool touched = sqlite3_changes(db_) > 0;
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (rc == SQLITE_DONE && outer) {
      if (execOn(db_, "RELEASE post") != SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        rc = SQLITE_ERROR;
      }
    }
    if (rc != SQLITE_DONE) {
      if (outer) execOn(db_, "ROLLBACK");
      throw writeError(path_, error);
    }
    return touched;
  }

  sqlite3* db_;
  std::string path_;
  const TableSchema& schema_;
  std::string columns_;
  int depth_ = 0;
  sqlite3_stmt* selectRow_ = nullptr;
  sqlite3_stmt* insertRow_ = nullptr;
  sqlite3_stmt* updateRow_ = nullptr;
  sqlite3_stmt* deleteRow_ = nullptr;
  sqlite3_stmt* sortKey_ = nullptr;
  std::string sortKeyFor_;
  Role role_;
  int lockFd_;
  bool alone_;
};

/// The backend on an open connection whose opening transaction has begun; a failure ends the
/// opening, leaving the file as it was.
std::unique_ptr<Backend> backendOn(sqlite3* db, const std::string& path, const TableSchema& schema, Role role,
                                   int lockFd, bool alone = false) {
  auto backend = std::make_unique<SqliteBackend>(db, path, schema, role, lockFd, alone);
  try {
    backend->prepareStatements();
  } catch (...) {
    backend->finishOpen(false);
    throw;
  }
  return backend;
}

}  // namespace

std::unique_ptr<Backend> openSqliteTableShared(const std::string& directory, const TableSchema& schema) {
  const std::string path = joinPath(directory, schema.fileName());
  if (!fileExists(path))
    throw TableError(sjis::lit("テーブル '") + sjis::fromUtf8Lossy(path) + sjis::lit("' が見つかりません"));
  sqlite3* db = openConnection(path, SQLITE_OPEN_READONLY);
  // The owner may be writing at this moment: wait a little for it rather than fail at once.
  sqlite3_busy_timeout(db, 2000);
  sqlite3_extended_result_codes(db, 0);
  execOn(db, "PRAGMA query_only=ON");
  auto refuse = [&](const TableError& error) {
    execOn(db, "ROLLBACK");
    sqlite3_close(db);
    throw error;
  };
  // The fields are found by name; the owner's other columns and their order do not matter.
  std::vector<std::string> columns;
  sqlite3_stmt* st = nullptr;
  int rc = execOn(db, "BEGIN");
  if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, "PRAGMA table_info(records)", -1, &st, nullptr);
  while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
    const unsigned char* name = sqlite3_column_text(st, 1);
    columns.emplace_back(name ? reinterpret_cast<const char*>(name) : "");
    rc = SQLITE_OK;
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE && rc != SQLITE_OK) refuse(openError(path, sqlite3_errmsg(db)));
  if (columns.empty())
    refuse(TableError(sjis::lit("ファイル ") + quotedName(path) + sjis::lit(" は有効なテーブルではありません")));
  for (const auto& field : schema.fields())
    if (std::find(columns.begin(), columns.end(), sjis::toUtf8(field.name)) == columns.end()) refuse(fieldNotFound(field.name));

  // Read by name, the records come out whatever the file's own order of columns.
  return backendOn(db, path, schema, Role::Owner, -1);
}

bool sqliteTableExists(const std::string& directory, const TableSchema& schema) {
  return fileExists(joinPath(directory, schema.fileName()));
}

namespace {

/// The connection of a writer or a reader to a table file whose lock it holds (`lockFd`, closed
/// when the connection fails), inside a transaction from here on: a writer's exclusive one, a
/// reader's one read transaction, which sees the state committed when it began whatever the
/// writer commits meanwhile. A reader is opened for writing too, though nothing is written
/// through it: it takes its part in the engine's log like any connection (and, as the last one to
/// close, writes the log back), so that the writer never copies its log into the file under it.
/// The log's index is a small file beside the table that every connection shares, so that readers
/// can come; where it cannot be made (a full disk), the connection keeps the file to itself, the
/// index in its own memory, for as long as it has it open (a writer works on and readers are
/// refused; a reader reads and a writer has to wait).
std::unique_ptr<Backend> connectBeside(const std::string& path, const TableSchema& schema, int lockFd, Role role) {
  sqlite3* db = nullptr;
  auto refuse = [&](const auto& error) {
    execOn(db, "ROLLBACK");
    sqlite3_close(db);
    ::close(lockFd);
    throw error;
  };
  int rc = SQLITE_OK;
  bool ok = false, alone = false;
  for (;;) {
    try {
      db = openConnection(path, SQLITE_OPEN_READWRITE);
    } catch (...) {
      ::close(lockFd);
      throw;
    }
    configureConnection(db, alone);
    if (role == Role::Reader) execOn(db, "PRAGMA query_only=ON");
    rc = execOn(db, role == Role::Writer ? "BEGIN EXCLUSIVE" : "BEGIN");
    ok = rc == SQLITE_OK && matchesSchema(db, schema, rc);
    if (ok || rc != SQLITE_IOERR || alone) break;
    execOn(db, "ROLLBACK");
    sqlite3_close(db);
    alone = true;
  }
  // Another connection keeps the file to itself.
  if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) refuse(inUse(path));
  if (!ok && (rc == SQLITE_OK || rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT || rc == SQLITE_ERROR))
    refuse(TableError(sjis::lit("ファイル ") + quotedName(path) + sjis::lit(" は有効なテーブルではありません")));
  if (!ok) refuse(openError(path, sqlite3_errmsg(db)));
  return backendOn(db, path, schema, role, lockFd, alone);
}

}  // namespace

std::unique_ptr<Backend> openSqliteTable(const std::string& directory, const TableSchema& schema) {
  std::string path = joinPath(directory, schema.fileName());
  if (!fileExists(path)) createTableFile(path, schema);
  return connectBeside(path, schema, takeWriterLock(path), Role::Writer);
}

std::unique_ptr<Backend> openSqliteTableForReading(const std::string& directory, const TableSchema& schema) {
  const std::string path = joinPath(directory, schema.fileName());
  if (!fileExists(path)) createTableFile(path, schema);
  int lockFd = -1;
  // A writer putting a new file in place holds the byte; once it is in, read the new file.
  const bool entered = retryFor(kReplaceWaitMs, [&] {
    bool replaced = false;
    lockFd = openLocked(path, O_RDONLY, F_RDLCK, kReadersByte, &replaced);
    return lockFd >= 0;
  });
  if (!entered) throw inUse(path);

  return connectBeside(path, schema, lockFd, Role::Reader);
}

}  // namespace vendaro::table
