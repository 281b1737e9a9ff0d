// Ten seats saving estimates into one shared book at once for half a minute, two of them editing
// the same estimates: each save either lands or is refused in words, and the book then holds
// exactly what the seats were told was stored.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "book/estimate_table.h"
#include "platform/sjis.h"
#include "platform/table/cursor.h"
#include "support/pg_server.h"
#include "support/temp_dir.h"

namespace vendaro {
namespace {

std::string cp(const char* utf8) { return sjis::fromUtf8(utf8).value(); }

constexpr int kSeats = 10;
constexpr int kEditors = 2;    // the last two seats edit the shared estimates
constexpr int kShared = 3;     // estimates both editors change
constexpr int kSeconds = 30;

/// What one seat does until the time is up, each outcome a line of its report: "added NAME",
/// "edited NAME VALUE PREVIOUS" (the remark it replaced, "-" for none), "refused …" or "error …".
void runSeat(const std::string& uri, int seat, const std::string& report) {
  std::ofstream out(report);
  const std::string name = cp("氏名"), remark = cp("備考"), price = cp("車両価格1");
  std::unique_ptr<table::Cursor> c;
  try {
    c = book::openEstimateTable(uri);
  } catch (const std::exception& e) {
    out << "error open " << e.what() << "\n";
    return;
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kSeconds);
  const bool editor = seat >= kSeats - kEditors;
  for (int n = 0; std::chrono::steady_clock::now() < end; ++n) {
    const std::string value = "seat" + std::to_string(seat) + "-" + std::to_string(n);
    std::string target;
    try {
      if (editor) {
        target = "shared" + std::to_string(n % kShared);
        c->refresh();
        if (!c->locate(name, target)) {
          out << "error lost " << target << "\n";
          continue;
        }
        const std::string previous = c->text(remark);
        c->edit();
        c->setText(remark, value);
        c->post();
        out << "edited " << target << " " << value << " " << (previous.empty() ? "-" : previous) << "\n";
      } else {
        c->append();
        c->setText(name, value);
        c->setInteger(price, n);
        c->post();
        out << "added " << value << "\n";
      }
    } catch (const table::RecordConflict&) {
      out << "refused " << target << " " << value << "\n";
      c->cancel();
    } catch (const std::exception& e) {
      out << "error " << value << " " << e.what() << "\n";
      try {
        c->cancel();
      } catch (const std::exception&) {
      }
    }
    out.flush();
  }
}

TEST(TenSeats, SavingForHalfAMinuteEverySaveLandsOrIsRefusedAndTheBookHoldsWhatWasReported) {
  test::PgDatabase db;
  test::TempDir dir;
  {
    auto c = book::openEstimateTable(db.uri());
    for (int i = 0; i < kShared; ++i) {
      c->append();
      c->setText(cp("氏名"), "shared" + std::to_string(i));
      c->post();
    }
  }
  std::vector<pid_t> children;
  for (int seat = 0; seat < kSeats; ++seat) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      runSeat(db.uri() + "&application_name=seat" + std::to_string(seat), seat,
              dir.file("seat" + std::to_string(seat) + ".txt"));
      std::fflush(nullptr);
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a seat ended with status " << status;
  }

  std::set<std::string> added;
  std::map<std::string, std::set<std::string>> edited, refused;
  std::map<std::string, std::multimap<std::string, std::string>> editedOver;  // previous -> value
  std::vector<std::string> errors;
  int saves = 0;
  for (int seat = 0; seat < kSeats; ++seat) {
    std::ifstream in(dir.file("seat" + std::to_string(seat) + ".txt"));
    std::string kind, first, second, third;
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      words >> kind >> first >> second >> third;
      if (kind == "added") ++saves, added.insert(first);
      else if (kind == "edited") ++saves, edited[first].insert(second), editedOver[first].emplace(third, second);
      else if (kind == "refused") refused[first].insert(second);
      else errors.push_back(line);
    }
  }
  EXPECT_TRUE(errors.empty()) << errors.size() << " errors, the first: " << errors.front();

  // The book: every estimate reported added, once, and no other; each shared estimate holds one
  // of the edits reported stored, never a refused one.
  auto c = book::openEstimateTable(db.uri());
  std::multiset<std::string> inBook;
  std::map<std::string, std::string> remarks;
  for (c->first(); !c->eof(); c->next()) {
    const std::string name = c->text(cp("氏名"));
    if (name.rfind("shared", 0) == 0) remarks[name] = c->text(cp("備考"));
    else inBook.insert(name);
  }
  EXPECT_EQ(inBook.size(), added.size());
  EXPECT_EQ(std::set<std::string>(inBook.begin(), inBook.end()), added);
  for (int i = 0; i < kShared; ++i) {
    const std::string shared = "shared" + std::to_string(i);
    SCOPED_TRACE(shared);
    if (edited[shared].empty()) {
      EXPECT_EQ(remarks[shared], "");
      continue;
    }
    EXPECT_EQ(edited[shared].count(remarks[shared]), 1u) << "holds " << remarks[shared];
    EXPECT_EQ(refused[shared].count(remarks[shared]), 0u);
    // No edit reported stored was lost under another: the stored edits make one chain, each over
    // the remark the one before left, from none to what the book holds.
    const auto& over = editedOver[shared];
    std::string at = "-";
    std::size_t length = 0;
    while (over.count(at) == 1 && length <= over.size()) at = over.find(at)->second, ++length;
    EXPECT_EQ(length, over.size()) << "two edits stored over " << at;
    EXPECT_EQ(at, remarks[shared]);
  }
  int refusals = 0;
  for (const auto& [name, values] : refused) refusals += static_cast<int>(values.size());
  EXPECT_GT(saves, 0);
  std::printf("ten seats for %d s: %d saves stored (%.1f a second), %d edits refused as another seat's\n",
              kSeconds, saves, saves / static_cast<double>(kSeconds), refusals);
  ::testing::Test::RecordProperty("saves_per_second", std::to_string(saves / kSeconds));
}

}  // namespace
}  // namespace vendaro
