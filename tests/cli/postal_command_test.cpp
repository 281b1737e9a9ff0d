// vendaro-cli postal and kana, run as a user would in a program directory.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "support/cli_run.h"
#include "support/temp_dir.h"

namespace vendaro {
namespace {

test::CliRun cli(const std::string& dir, const std::string& args) { return test::runCli(dir, args); }

TEST(PostalCommand, ImportsTheRealListAndFindsInIt) {
  test::TempDir dir;
  std::filesystem::copy_file(VENDARO_POSTAL_SAMPLE, dir.file("KEN_ALL.CSV"));
  // Column settings in CR LF lines: 3, 7, 8 and 9, the same columns a first import writes down on
  // its own.
  std::ofstream(dir.file("PostData.INI"), std::ios::binary) << "3\r\n7\r\n8\r\n9\r\n";
  struct Case {
    const char* args;
    int status;
    const char* out;
  };
  // The cases run in order: the import comes first so every later lookup reads its table. For the
  // failing cases only the exit status is checked: 1 for a missing file, 2 for a usage error.
  const Case cases[] = {
      {"postal import KEN_ALL.CSV", 0, "4087\n"},
      {"postal address 105", 0, "東京都港区\n"},                       // the first code beginning with 105
      {"postal address 1050014", 0, "東京都港区芝（１～３丁目）\n"},
      {"postal address 999", 0, "\n"},
      {"postal code 東京都港区芝公園", 0, "1050011\n"},
      {"postal code 東京都港区芝公園１丁目", 0, "\n"},
      {"postal lookup 東京都港区芝２丁目３－４", 0, "1050014\n"},
      {"postal lookup 大阪府堺市堺区", 0, "\n"},
      {"kana ﾗｰﾒﾝ", 0, "らあめん\n"},
      {"kana 'ｳﾞｧｲｵﾘﾝ A-1'", 0, "う゛ぁいおりん Aー1\n"},
      {"postal import missing.csv", 1, nullptr},
      {"postal frobnicate x", 2, nullptr},
      {"kana", 2, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    test::CliRun run = cli(dir.path(), c.args);
    EXPECT_EQ(run.status, c.status) << run.out;
    if (c.out) {
      EXPECT_EQ(run.out, c.out);
    }
  }
  // The failed import left the rows of the first one.
  EXPECT_EQ(cli(dir.path(), "postal address 1000301").out, "東京都利島村\n");
}


TEST(PostalCommand, ListsReadAlikeWithCrLfLfOrCrLineEnds) {
  std::ifstream in(VENDARO_POSTAL_SAMPLE, std::ios::binary);
  const std::string list(std::istreambuf_iterator<char>(in), {});
  // The split below cuts on CR LF, so the sample must contain CR LF or it would be treated as one
  // line.
  ASSERT_NE(list.find("\r\n"), std::string::npos);
  for (const char* ending : {"\r\n", "\n", "\r"}) {
    SCOPED_TRACE(std::string(ending) == "\r" ? "CR" : std::string(ending) == "\n" ? "LF" : "CR LF");
    test::TempDir dir;
    std::string converted;
    // `at = end + 2` steps over the CR LF pair. A last line without CR LF runs to the end of the
    // list and still gets the chosen ending, and a list ending in CR LF stops without adding an
    // empty line.
    for (std::size_t at = 0, end; at < list.size(); at = end + 2) {
      end = list.find("\r\n", at);
      if (end == std::string::npos) end = list.size();
      converted += list.substr(at, end - at) + ending;
    }
    std::ofstream(dir.file("KEN_ALL.CSV"), std::ios::binary) << converted;
    // Each line ending must give the same 4087 rows and the same answers as the original file.
    EXPECT_EQ(cli(dir.path(), "postal import KEN_ALL.CSV").out, "4087\n");
    EXPECT_EQ(cli(dir.path(), "postal address 1050014").out, "東京都港区芝（１～３丁目）\n");
    EXPECT_EQ(cli(dir.path(), "postal lookup 東京都港区芝２丁目３－４").out, "1050014\n");
  }
}

}  // namespace
}  // namespace vendaro
