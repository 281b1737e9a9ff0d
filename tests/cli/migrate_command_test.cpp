// vendaro-cli migrate: a book moved from its table directory into a database and back, as a
// dealership does when a second seat joins.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sys/wait.h>
#include <unistd.h>

#include "book/estimate_table.h"
#include "platform/sjis.h"
#include "platform/table/cursor.h"
#include "pricing/reference_tables.h"
#include "support/cli_run.h"
#include "support/estimate_samples.h"
#include "support/pg_server.h"
#include "support/temp_dir.h"

namespace vendaro {
namespace {

// Builds an environment assignment for runCli, so the CLI reads its book from `location`, whether
// that is a directory or a database URI; the single quotes keep the shell from splitting the
// location.
std::string in(const std::string& location) { return "VENDARO_CARDATA='" + location + "'"; }

/// Every record of a table in its natural order, each value with its kind.
std::vector<std::string> records(const std::string& location, const table::TableSchema& schema) {
  // Opens the table at either kind of location with the same schema, so a directory book and a
  // database book can be compared value for value.
  auto cursor = table::Cursor::open(location, schema);
  std::vector<std::string> out;
  cursor->scanView(1, [&](const std::vector<table::Value>& row) {
    std::string line;
    // Each value is tagged with its kind: a null becomes "|null", an integer "|7", and a text
    // "|t:7". So a null, an empty text, and an integer that reads like a text never compare equal,
    // and a row (null, 7, "A") becomes "|null|7|t:A".
    for (const auto& v : row)
      line += v.isNull() ? "|null" : v.kind == table::Value::Kind::Int ? "|" + std::to_string(v.integer) : "|t:" + v.text;
    out.push_back(line);
  });
  return out;
}

class MigrateCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    auto estimates = book::openEstimateTable(cardata());
    test::appendHardEstimates(*estimates, 40);
    auto tax = table::Cursor::open(cardata(), pricing::carTaxSchema());
    // Three tax records. Integer field f of record i gets 1000*i - f, so field 2 of record 1 holds
    // 998. Text fields get the literal plus the field index, except in record 1, which leaves
    // every text field unwritten, so the round trip also carries values never set.
    for (int i = 0; i < 3; ++i) {
      tax->append();
      for (int f = 0; f < tax->schema().fieldCount(); ++f)
        if (tax->schema().field(f).type == table::FieldType::Integer) tax->setInteger(f, 1000 * i - f);
        else if (i != 1) tax->setText(f, sjis::lit("軽自動車") + std::to_string(f));
      tax->post();
    }
  }
  // The CLI runs with dir.path() as its working directory, so the relative argument "CARDATA" in
  // the commands names this same directory.
  std::string cardata() const { return dir.file("CARDATA"); }

  test::TempDir dir;
  test::PgDatabase db;
};

TEST_F(MigrateCommand, ABookMovedIntoADatabaseAndBackDumpsTheSame) {
  test::CliRun before = test::runCli(dir.path(), "dump", "", " 2>/dev/null");
  ASSERT_EQ(before.status, 0);
  // A dump of at least 4000 bytes shows the fixture reached the output, so the later equality
  // checks compare real content rather than two empty dumps.
  ASSERT_GT(before.out.size(), 4000u);

  // The migrate prints each copied table with its record count: 40 estimates and 3 tax records
  // from SetUp.
  test::CliRun there = test::runCli(dir.path(), "migrate CARDATA '" + db.uri() + "'");
  ASSERT_EQ(there.status, 0) << there.out;
  EXPECT_NE(there.out.find("Estimate.DB 40\n"), std::string::npos) << there.out;
  EXPECT_NE(there.out.find("CarTax.db 3\n"), std::string::npos) << there.out;
  EXPECT_EQ(there.out.find("INDATA.db"), std::string::npos) << "a table the book lacks is left out";

  test::CliRun shared = test::runCli(dir.path(), "dump", in(db.uri()), " 2>/dev/null");
  EXPECT_EQ(shared.status, 0);
  EXPECT_EQ(shared.out, before.out);

  // " 2>&1" folds stderr into back.out, so a failing migrate shows its message in the assertion
  // below.
  test::CliRun back = test::runCli(dir.path(), "migrate '" + db.uri() + "' back", "", " 2>&1");
  ASSERT_EQ(back.status, 0) << back.out;
  test::CliRun after = test::runCli(dir.path(), "dump", in(dir.file("back")), " 2>/dev/null");
  EXPECT_EQ(after.out, before.out);

  // Every value, with its kind and in entry order among equal keys, of the other tables too.
  for (const table::TableSchema* schema : {&book::estimateSchema(), &pricing::carTaxSchema()}) {
    SCOPED_TRACE(schema->fileName());
    std::vector<std::string> original = records(cardata(), *schema);
    EXPECT_EQ(records(db.uri(), *schema), original);
    EXPECT_EQ(records(dir.file("back"), *schema), original);
  }
}

TEST_F(MigrateCommand, ATargetThatIsNotEmptyAndOtherMistakesAreRefused) {
  // The first migrate fills the database, which makes the first two refusals below meet a
  // non-empty target.
  ASSERT_EQ(test::runCli(dir.path(), "migrate CARDATA '" + db.uri() + "'").status, 0);
  test::TempDir empty;
  struct Case {
    const char* label;
    std::string args;
    int status;
    const char* message;
  } cases[] = {
      {"into a book that has records", "migrate CARDATA '" + db.uri() + "'", 1, "は空ではありません"},
      {"from the database into the directory it came from", "migrate '" + db.uri() + "' CARDATA", 1, "は空ではありません"},
      {"from a place without tables", "migrate '" + empty.path() + "' elsewhere", 1, "テーブルがありません"},
      {"into itself", "migrate CARDATA CARDATA", 1, "同じです"},
      {"with one place only", "migrate CARDATA", 2, "migrate needs"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.label);
    test::CliRun run = test::runCli(dir.path(), k.args);
    EXPECT_EQ(run.status, k.status) << run.out;
    EXPECT_NE(run.out.find(k.message), std::string::npos) << run.out;
  }
  // Nothing was added anywhere.
  EXPECT_EQ(records(db.uri(), book::estimateSchema()).size(), 40u);
  EXPECT_EQ(records(cardata(), book::estimateSchema()).size(), 40u);
}

TEST_F(MigrateCommand, AMigrateKilledHalfwayLeavesNoBookBehindAndARerunFinishesIt) {
  ASSERT_EQ(test::runCli(dir.path(), "migrate CARDATA '" + db.uri() + "'").status, 0);
  test::CliRun before = test::runCli(dir.path(), "dump", "", " 2>/dev/null");
  ASSERT_EQ(before.status, 0);

  // Another program holds the second table of the book: the migrate has copied the estimates and
  // waits for it, and is killed there.
  PGconn* holder = PQconnectdb(db.uri().c_str());
  ASSERT_EQ(PQstatus(holder), CONNECTION_OK);
  // The open transaction holds an exclusive lock on the tax table until ROLLBACK, so the migrate
  // blocks on its first use of that table after copying the estimates.
  PQclear(PQexec(holder, ("BEGIN; LOCK TABLE \"" + pricing::carTaxSchema().fileName() + "\" IN ACCESS EXCLUSIVE MODE").c_str()));
  const pid_t migrate = ::fork();
  ASSERT_GE(migrate, 0);
  if (migrate == 0) {
    // Exit codes 120 and 121 mark a failed chdir or a failed exec in the child, which never
    // returns to the test's own code.
    if (::chdir(dir.path().c_str()) != 0) ::_exit(120);
    ::setenv("VENDARO_CARDATA", cardata().c_str(), 1);
    ::execl(test::cliProgram().c_str(), "vendaro-cli", "migrate", db.uri().c_str(), "back", static_cast<char*>(nullptr));
    ::_exit(121);
  }
  // Polled from a connection of its own: the activity a transaction sees stays as it first read it.
  PGconn* watch = PQconnectdb(db.uri().c_str());
  bool waiting = false;
  // At most 2000 polls 10 ms apart, about 20 s. Only a waiting server process counts; the holder
  // itself holds the lock and is not waiting.
  for (int i = 0; i < 2000 && !waiting; ++i) {
    PGresult* r = PQexec(watch, "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                 "AND pid <> pg_backend_pid() AND wait_event_type = 'Lock'");
    waiting = PQresultStatus(r) == PGRES_TUPLES_OK && std::string(PQgetvalue(r, 0, 0)) != "0";
    PQclear(r);
    if (!waiting) ::usleep(10000);
  }
  ::kill(migrate, SIGKILL);
  int status = 0;
  ::waitpid(migrate, &status, 0);
  PQfinish(watch);
  PQclear(PQexec(holder, "ROLLBACK"));
  PQfinish(holder);
  ASSERT_TRUE(waiting) << "the migrate never reached the second table";

  // What the killed run wrote is nowhere a program would take for a book.
  EXPECT_FALSE(table::tableExists(dir.file("back"), book::estimateSchema()));
  EXPECT_FALSE(table::tableExists(dir.file("back"), pricing::carTaxSchema()));

  test::CliRun rerun = test::runCli(dir.path(), "migrate '" + db.uri() + "' back");
  ASSERT_EQ(rerun.status, 0) << rerun.out;
  EXPECT_EQ(test::runCli(dir.path(), "dump", in(dir.file("back")), " 2>/dev/null").out, before.out);
  // Nothing of the killed run is left beside it.
  std::vector<std::string> left;
  // Only CARDATA and "back" may remain: any partial file the killed run left beside the target
  // must be gone after the rerun.
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"CARDATA", "back"}));
}

TEST_F(MigrateCommand, IntoAnExistingFolderWithEmptyTablesTheOtherFilesStay) {
  test::TempDir target;
  std::FILE* note = std::fopen((target.path() + "/memo.txt").c_str(), "w");
  ASSERT_NE(note, nullptr);
  std::fputs("memo", note);
  std::fclose(note);
  // The returned cursor is discarded at once; opening it creates the estimate table with no
  // records.
  table::Cursor::open(target.path(), book::estimateSchema());  // an empty book
  // The target already holds a file and an empty table, and the migrate is still accepted and
  // leaves the unrelated file in place.
  test::CliRun run = test::runCli(dir.path(), "migrate CARDATA '" + target.path() + "'");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(records(target.path(), book::estimateSchema()).size(), 40u);
  EXPECT_EQ(records(target.path(), pricing::carTaxSchema()).size(), 3u);
  EXPECT_TRUE(std::filesystem::exists(target.path() + "/memo.txt"));
}

}  // namespace
}  // namespace vendaro
