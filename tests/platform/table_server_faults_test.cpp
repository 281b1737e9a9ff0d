// A shared book whose server restarts or hangs: on a server of this test's own, which it restarts
// and freezes (never the server the other tests share).
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/sjis.h"
#include "platform/table/cursor.h"

namespace vendaro::table {
namespace {

using namespace std::chrono_literals;

std::string cp(const char* utf8) { return sjis::fromUtf8(utf8).value(); }
std::string utf8(const std::string& cp932) { return sjis::toUtf8(cp932); }

const TableSchema& schema() {
  static const TableSchema s("Faults.DB", {{cp("番号"), FieldType::Integer, 8, false}, {cp("名前"), FieldType::Text, 20, true}},
                             {{0, false}}, {});
  return s;
}

/// A server for this test alone, in a scratch directory.
class OwnServer {
 public:
  OwnServer() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vendaro-pgf-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("no scratch directory");
    ::chmod(pattern.c_str(), 0755);  // the server may run as its own user
    dir_ = pattern;
    if (!tool("start")) throw std::runtime_error("the server did not start");
  }
  ~OwnServer() {
    tool("thaw");
    tool("stop");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  bool tool(const char* command) {
    return std::system((std::string(VENDARO_PG_SERVER) + " " + command + " '" + dir_ + "/server' >/dev/null 2>&1").c_str()) == 0;
  }
  std::string uri() const { return "postgresql:///postgres?host=" + dir_ + "/server&user=postgres"; }

 private:
  std::string dir_;
};

class ServerFaultsTest : public ::testing::Test {
 protected:
  static void add(Cursor& c, int number, const std::string& name) {
    c.append();
    c.setInteger(0, number);
    c.setText(1, name);
    c.post();
  }
  static std::vector<std::string> names(Cursor& c) {
    std::vector<std::string> out;
    for (c.first(); !c.eof(); c.next()) out.push_back(utf8(c.text(1)));
    return out;
  }
  OwnServer server;
};

TEST_F(ServerFaultsTest, TheFirstCallAfterARestartGoesThrough) {
  // What a seat does first after the server came back, on a connection made before.
  struct Case {
    const char* what;
    std::function<void(Cursor&)> act;
    std::vector<std::string> after;
  } cases[] = {
      {"a new record", [](Cursor& c) { add(c, 2, "new"); }, {"one", "new"}},
      {"an edit",
       [](Cursor& c) {
         c.first();
         c.edit();
         c.setText(1, "edited");
         c.post();
       },
       {"edited"}},
      {"a read of the view", [](Cursor& c) { EXPECT_EQ(names(c), std::vector<std::string>{"one"}); }, {"one"}},
      {"a delete", [](Cursor& c) { c.first(); c.remove(); }, {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    auto seat = Cursor::open(server.uri(), schema());
    seat->removeAll();
    add(*seat, 1, "one");
    ASSERT_TRUE(server.tool("restart"));
    try {
      k.act(*seat);
    } catch (const TableError& e) {
      ADD_FAILURE() << utf8(e.what());
      continue;
    }
    EXPECT_EQ(names(*seat), k.after);
  }
}

TEST_F(ServerFaultsTest, AHungServerGivesAMessageInTimeAndTheSaveLandsOnceItIsBack) {
  auto seat = Cursor::open(server.uri(), schema());
  add(*seat, 1, "one");
  ASSERT_TRUE(server.tool("freeze"));
  seat->append();
  seat->setInteger(0, 2);
  seat->setText(1, "typed");
  const auto start = std::chrono::steady_clock::now();
  auto save = std::async(std::launch::async, [&]() -> std::string {
    try {
      seat->post();
      return "saved";
    } catch (const TableError& e) {
      return utf8(e.what());
    }
  });
  const bool answered = save.wait_for(25s) == std::future_status::ready;
  if (!answered) server.tool("thaw");  // lets the blocked call return
  const std::string outcome = save.get();
  ASSERT_TRUE(answered) << "no answer within 25 s";
  EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
  EXPECT_NE(outcome.find("15秒以上応答しません"), std::string::npos) << outcome;
  // A seat that starts meanwhile is told too, in time.
  auto other = std::async(std::launch::async, [&]() -> std::string {
    try {
      Cursor::open(server.uri(), schema());
      return "opened";
    } catch (const TableError& e) {
      return utf8(e.what());
    }
  });
  const bool opened = other.wait_for(25s) == std::future_status::ready;
  ASSERT_TRUE(server.tool("thaw"));
  const std::string refusal = other.get();
  ASSERT_TRUE(opened) << "no answer within 25 s";
  EXPECT_NE(refusal.find("応答しません"), std::string::npos) << refusal;

  // The typing is still in the record buffer; saving again once the server is back stores it once.
  EXPECT_EQ(seat->state(), Cursor::State::Insert);
  EXPECT_EQ(utf8(seat->text(1)), "typed");
  seat->post();
  auto check = Cursor::open(server.uri() + "&application_name=check", schema());
  EXPECT_EQ(names(*check), (std::vector<std::string>{"one", "typed"}));
}

}  // namespace
}  // namespace vendaro::table
