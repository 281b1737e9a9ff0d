// The place CARDATA names: a table directory, or a PostgreSQL database given as any connection
// string or URI libpq takes. A string that is neither is refused, and never becomes a folder of the
// seat's own (where its estimates would never reach the shared book).
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>

#include "platform/sjis.h"
#include "platform/table/cursor.h"
#include "support/cli_run.h"
#include "support/temp_dir.h"

namespace vendaro::table {
namespace {

/// The entries of a directory, by name.
std::set<std::string> entries(const std::string& dir) {
  std::set<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) out.insert(e.path().filename().string());
  return out;
}

TEST(TableLocation, ConnectionStringsAreDatabasesAndWhatIsNeitherIsRefused) {
  // No server listens here: a location taken as a database fails to connect.
  const std::string nowhere = "/nonexistent-socket-dir";
  struct Case {
    std::string location;
    const char* message;  // in what vendaro-cli dump prints; empty: the dump succeeds
    const char* hidden;   // must not appear in what it prints
  } cases[] = {
      {"user=postgres password=secret host=" + nowhere + " dbname=dealer", "パスワード", "secret"},
      {"port=5432 host=" + nowhere + " dbname=dealer", "を開けません", ""},
      {" host=" + nowhere + " dbname=dealer", "を開けません", ""},
      {"user=postgres host=" + nowhere, "を開けません", ""},
      {"postgresql://postgres:secret@/dealer?host=" + nowhere, "パスワード", "secret"},
      {"postgresql:///dealer?host=" + nowhere + "&password=secret", "パスワード", "secret"},
      {"POSTGRESQL://postgres:secret@localhost/dealer", "接続先が正しくありません", "secret"},
      {" postgresql://localhost/dealer", "接続先が正しくありません", ""},
      {"dbname=dealer colour=blue", "colour", ""},
      {"book-folder", "", ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE("[" + k.location + "]");
    test::TempDir programDir;
    const auto before = entries(programDir.path());
    const test::CliRun run = test::runCli(programDir.path(), "dump", "VENDARO_CARDATA='" + k.location + "'",
                                           " 2>&1 >/dev/null");
    if (!*k.message) {
      EXPECT_EQ(run.status, 0) << run.out;
      EXPECT_TRUE(std::filesystem::exists(programDir.file(k.location) + "/Estimate.DB"));
      continue;
    }
    EXPECT_EQ(run.status, 1) << run.out;
    const std::string& said = run.out;  // printed as UTF-8
    EXPECT_NE(said.find(k.message), std::string::npos) << said;
    if (*k.hidden) {
      EXPECT_EQ(said.find(k.hidden), std::string::npos) << said;
    }
    EXPECT_EQ(entries(programDir.path()), before) << "a folder was made for it";
  }
}

TEST(TableLocation, AFullPathIsAFolderWhateverItHoldsAndAFileThereIsRefused) {
  test::TempDir dir;
  {
    std::FILE* f = std::fopen(dir.file("file").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  const TableSchema schema("Any.DB", {{sjis::lit("番号"), FieldType::Integer, 8, false}});
  struct Case {
    std::string location;
    const char* message;  // empty: opened, its file in the folder
  } cases[] = {
      {dir.file("a=b c/CARDATA"), ""},
      {dir.file("host=x/CARDATA"), ""},
      {dir.file("file"), "フォルダではありません"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.location);
    try {
      ensureDirectory(k.location);
      Cursor::open(k.location, schema);
      EXPECT_STREQ(k.message, "");
      EXPECT_TRUE(std::filesystem::exists(k.location + "/Any.DB"));
    } catch (const TableError& e) {
      EXPECT_NE(*k.message, 0) << sjis::toUtf8(e.what());
      EXPECT_NE(sjis::toUtf8(e.what()).find(k.message), std::string::npos) << sjis::toUtf8(e.what());
    }
  }
}

}  // namespace
}  // namespace vendaro::table
