// vendaro-cli's bulk commands on the shared book, on a server's bad day: a connection lost after
// the work is stored, and two bulk jobs at once. The server's own locks hold each command at a
// chosen statement, so that every run meets the same moment.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <thread>

#include "book/estimate_table.h"
#include "support/cli_run.h"
#include "support/estimate_samples.h"
#include "support/pg_server.h"
#include "support/temp_dir.h"

namespace vendaro {
namespace {

/// A connection of the test's own to its database.
class Sql {
 public:
  explicit Sql(const std::string& uri) : c_(PQconnectdb(uri.c_str())) {
    if (PQstatus(c_) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(c_));
  }
  ~Sql() { PQfinish(c_); }
  Sql(const Sql&) = delete;
  Sql& operator=(const Sql&) = delete;

  /// Runs statements; the first value of the last result ("" when there is none).
  std::string run(const std::string& sql) {
    PGresult* r = PQexec(c_, sql.c_str());
    const ExecStatusType status = PQresultStatus(r);
    std::string value = status == PGRES_TUPLES_OK && PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
    PQclear(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) throw std::runtime_error(sql + ": " + PQerrorMessage(c_));
    return value;
  }
  /// Sends a statement without waiting for it; finish() collects its end.
  void send(const std::string& sql) {
    if (!PQsendQuery(c_, sql.c_str())) throw std::runtime_error(PQerrorMessage(c_));
  }
  void finish() {
    while (PGresult* r = PQgetResult(c_)) PQclear(r);
  }
  std::string pid() { return run("SELECT pg_backend_pid()"); }

 private:
  PGconn* c_;
};

/// The number of the other server processes of this database that wait for a lock while running
/// a statement that starts with `statement` (any, when empty), polled until `n` do or 20 s pass.
bool awaitWaiting(Sql& watcher, int n, const std::string& statement = "") {
  const std::string sql = "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                          "AND pid <> pg_backend_pid() AND wait_event_type = 'Lock' AND query LIKE '" +
                          statement + "%'";
  for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
       std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(std::chrono::milliseconds(10)))
    if (std::stoi(watcher.run(sql)) >= n) return true;
  return false;
}

/// Waits until a job asks again and again for a table that another job's bulk work owns.
bool awaitAskingForTheTable(Sql& watcher) {
  const std::string sql = "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                          "AND pid <> pg_backend_pid() AND query LIKE 'SELECT pg_try_advisory_xact_lock%'";
  for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
       std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(std::chrono::milliseconds(10)))
    if (std::stoi(watcher.run(sql)) >= 1) return true;
  return false;
}

/// A restore file of `copies` times the 30 sample estimates.
std::string restoreFile(const test::TempDir& dir, const std::string& name, int copies) {
  std::ifstream in(VENDARO_SAMPLES_DIR "/estimates.csv", std::ios::binary);
  std::string header, body, line;
  std::getline(in, header);
  while (std::getline(in, line)) body += line + "\n";
  const std::string path = dir.file(name);
  std::ofstream out(path, std::ios::binary);
  out << header << "\n";
  for (int i = 0; i < copies; ++i) out << body;
  return path;
}

class SharedBookCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    auto estimates = book::openEstimateTable(db.uri());
    test::appendHardEstimates(*estimates, 5);
  }
  /// vendaro-cli with the shared book as CARDATA, in a thread of its own.
  std::future<test::CliRun> start(const std::string& args) {
    return std::async(std::launch::async,
                      [this, args] { return test::runCli(dir.path(), args, "VENDARO_CARDATA='" + db.uri() + "'"); });
  }
  /// FEW.CSV, the first 20 lines of the postal-code list, and the columns it is read by.
  void fewPostalCodes() {
    std::ifstream in(VENDARO_POSTAL_SAMPLE, std::ios::binary);
    std::ofstream out(dir.file("FEW.CSV"), std::ios::binary);
    std::string line;
    for (int i = 0; i < 20 && std::getline(in, line); ++i) out << line << "\n";
    std::ofstream(dir.file("PostData.INI"), std::ios::binary) << "3\r\n7\r\n8\r\n9\r\n";
  }
  Sql& watcher() {
    if (!watcher_) watcher_ = std::make_unique<Sql>(db.uri());
    return *watcher_;
  }

  test::TempDir dir;
  test::PgDatabase db;

 private:
  std::unique_ptr<Sql> watcher_;
};

TEST_F(SharedBookCommands, WorkStoredIsReportedStoredWhenReadingTheTableAfterItFails) {
  const std::string file = restoreFile(dir, "book.CSV", 1);
  fewPostalCodes();
  struct Case {
    const char* table;
    const char* seed;  // gives the table a record first
    std::string args;
    const char* says;
    int records;
  } cases[] = {
      {"Estimate.DB", "", "restore '" + file + "'", "30 estimates restored, 5 deleted before", 30},
      {"PostData.db", "postal import FEW.CSV", "postal import FEW.CSV", "20\n", 20},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.table);
    if (*k.seed) {
      ASSERT_EQ(start(k.seed).get().status, 0);
    }
    // A seat holds one record for a while: the job waits in its transaction.
    Sql seat(db.uri());
    seat.run(std::string("BEGIN; SELECT rid FROM \"") + k.table + "\" LIMIT 1 FOR UPDATE");
    auto job = start(k.args);
    ASSERT_TRUE(awaitWaiting(watcher(), 1));
    // Someone asks for the whole table: they get it the moment the job commits, so the job's next
    // read of the table waits, and its connection is then cut.
    Sql owner(db.uri());
    owner.run("BEGIN");
    owner.send(std::string("LOCK TABLE \"") + k.table + "\" IN ACCESS EXCLUSIVE MODE");
    ASSERT_TRUE(awaitWaiting(watcher(), 2));
    seat.run("COMMIT");
    ASSERT_TRUE(awaitWaiting(watcher(), 1, "SELECT rid"));
    // Its connection is cut, and no new one is let in: the read fails, also when tried again.
    test::PgServer::instance().admin("ALTER DATABASE " + db.name() + " ALLOW_CONNECTIONS false");
    watcher().run("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
                  "AND wait_event_type = 'Lock' AND query LIKE 'SELECT rid%'");
    owner.finish();
    owner.run("ROLLBACK");

    const test::CliRun run = job.get();
    test::PgServer::instance().admin("ALTER DATABASE " + db.name() + " ALLOW_CONNECTIONS true");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find(k.says), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("読み直せません"), std::string::npos) << run.out;
    EXPECT_EQ(std::stoi(watcher().run(std::string("SELECT count(*) FROM \"") + k.table + "\"")), k.records);
  }
}

TEST_F(SharedBookCommands, TwoBulkJobsAtOnceNeverMergeTheirTables) {
  const std::string large = restoreFile(dir, "large.CSV", 100), small = restoreFile(dir, "small.CSV", 1);
  std::filesystem::copy_file(VENDARO_POSTAL_SAMPLE, dir.file("KEN_ALL.CSV"));
  fewPostalCodes();
  struct Case {
    const char* table;
    std::string large, small;  // the two jobs; each prints first how many records it stored
    const char* secondAlsoSays;
  } cases[] = {
      {"Estimate.DB", "restore '" + large + "'", "restore '" + small + "'", "3000 deleted before"},
      {"PostData.db", "postal import KEN_ALL.CSV", "postal import FEW.CSV", ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.table);
    ASSERT_EQ(start(k.small).get().status, 0);
    // A seat holds one record for a while; the large job starts first and waits in its
    // transaction, then the small one starts.
    Sql seat(db.uri());
    seat.run(std::string("BEGIN; SELECT rid FROM \"") + k.table + "\" LIMIT 1 FOR UPDATE");
    auto first = start(k.large);
    ASSERT_TRUE(awaitWaiting(watcher(), 1));
    auto second = start(k.small);
    ASSERT_TRUE(awaitAskingForTheTable(watcher()));
    seat.run("COMMIT");

    const test::CliRun one = first.get(), two = second.get();
    ASSERT_EQ(one.status, 0) << one.out;
    ASSERT_EQ(two.status, 0) << two.out;
    // The second waited for the first, then replaced what it stored.
    const int storedFirst = std::stoi(one.out), storedSecond = std::stoi(two.out);
    EXPECT_LT(storedSecond, storedFirst);
    EXPECT_EQ(std::stoi(watcher().run(std::string("SELECT count(*) FROM \"") + k.table + "\"")), storedSecond);
    EXPECT_NE(two.out.find(k.secondAlsoSays), std::string::npos) << two.out;
  }
}

}  // namespace
}  // namespace vendaro
