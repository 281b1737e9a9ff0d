/*
 * Tests findInView, which moves a cursor to the next or previous record in its current index and
 * filter whose field contains a search text. It also tests the search field list read from
 * EsFind.INI. The fixture saves four estimates and switches to the descending index, so record 1
 * is the newest, 山田太郎, and record 4 the oldest, 鈴木. Searches are chained by starting each one at
 * recNo()+1, and a failed search leaves the cursor where it was.
 */
#include "book/find.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

#include "book/estimate_fields.h"
#include "book/estimate_table.h"
#include "platform/sjis.h"
#include "support/temp_dir.h"

namespace vendaro::book {
namespace {

std::string cp(const char* utf8) { return sjis::fromUtf8(utf8).value(); }

class FindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    estimates = openEstimateTable(dir.path());
    const std::pair<const char*, const char*> rows[] = {
        {"平成１５年０３月２０日", "山田太郎"}, {"平成１５年０３月０５日", "佐藤"},
        {"平成１５年０２月１０日", "小山"},     {"平成１５年０１月１０日", "鈴木"},
    };
    for (const auto& [date, name] : rows) {
      estimates->append();
      estimates->setText(cp("作成日"), cp(date));
      estimates->setText(cp("氏名"), cp(name));
      estimates->post();
    }
    estimates->setIndex(descendingIndexName());
    estimates->first();
  }
  // Returns the current record's name in UTF-8.
  std::string name() { return sjis::toUtf8(estimates->text(kNameField)); }

  test::TempDir dir;
  std::unique_ptr<table::Cursor> estimates;
};

// The from argument is a 1-based record number, and the record at from is itself searched, as the
// first hit at record 1 shows.
TEST_F(FindTest, FindsContainedBytesForwardUntilTheEndOfTheView) {
  const std::string field = cp("氏名"), text = cp("山");
  ASSERT_TRUE(findInView(*estimates, field, text, 1, true));
  EXPECT_EQ(name(), "山田太郎");
  ASSERT_TRUE(findInView(*estimates, field, text, estimates->recNo() + 1, true));
  EXPECT_EQ(name(), "小山");
  EXPECT_FALSE(findInView(*estimates, field, text, estimates->recNo() + 1, true));
  EXPECT_EQ(name(), "小山");  // the last match stays current
  EXPECT_EQ(sjis::toUtf8(notFoundMessage(field, text)), "氏名 の 山は、見つかりませんでした。");
}

// Searching backwards from 0 has nothing to scan. From record 4, starting at 3 skips the current
// record and reaches 小山 at record 3.
TEST_F(FindTest, FindPreviousAtTheFirstEstimateFindsNothing) {
  EXPECT_FALSE(findInView(*estimates, cp("氏名"), cp("山"), 0, false));
  EXPECT_EQ(estimates->recNo(), 1);
  estimates->setRecNo(4);
  ASSERT_TRUE(findInView(*estimates, cp("氏名"), cp("山"), 3, false));
  EXPECT_EQ(name(), "小山");
}

// The filter limits the search: 鈴木 exists but lies outside the 平成１５年０３月 view. Integer fields are
// compared as text, so 0305 matches the item number 20030305.
TEST_F(FindTest, AMonthLabelFindsTheMonthAndOnlyTheViewIsSearched) {
  ASSERT_TRUE(findInView(*estimates, cp("作成日"), cp("平成１５年０２月"), 1, true));
  EXPECT_EQ(name(), "小山");
  estimates->setFilter(cp("(作成日 = '平成１５年０３月*')"));
  estimates->setFiltered(true);
  EXPECT_FALSE(findInView(*estimates, cp("氏名"), cp("鈴木"), 1, true));
  EXPECT_TRUE(findInView(*estimates, cp("項番"), "0305", 1, true));  // integer fields read as text
  EXPECT_EQ(name(), "佐藤");
}

// Matching steps over whole double-byte characters, so a single-byte search text never matches the
// second byte of a character.
TEST_F(FindTest, MatchesOnlyWholeCharacters) {
  // 山 is 0x8E 0x52 and ０ is 0x82 0x4F: their second bytes are 'R' and 'O'.
  for (const char* name : {"中山", "山R商会"}) {
    estimates->append();
    estimates->setText(cp("作成日"), cp("平成１５年０４月０１日"));
    estimates->setText(cp("氏名"), cp(name));
    estimates->post();
  }
  estimates->setIndex(descendingIndexName());
  struct Case {
    const char* field;
    const char* text;
    std::vector<std::string> found;  // names, in view order
  } cases[] = {
      {"氏名", "R", {"山R商会"}},
      {"氏名", "山", {"中山", "山R商会", "山田太郎", "小山"}},
      {"作成日", "O", {}},
      {"作成日", "０４", {"中山", "山R商会"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> found;
    // Collects every match by restarting one past each hit until a search fails. Sorting both
    // lists makes the comparison independent of view order.
    for (int from = 1; findInView(*estimates, cp(c.field), cp(c.text), from, true); from = estimates->recNo() + 1)
      found.push_back(name());
    std::sort(found.begin(), found.end());
    auto expected = c.found;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
  }
}

// AsRead treats half-width and full-width forms and hiragana and katakana as equal and ignores
// blanks and hyphens, as the cases show. Exact compares the bytes. A search text of only blanks
// and hyphens leaves nothing to find and matches no record.
TEST_F(FindTest, AsReadIgnoresWidthKanaBlanksAndHyphensAndExactDoesNot) {
  const std::pair<const char*, const char*> rows[] = {
      {"ﾔﾏﾀﾞ ｲﾁﾛｳ", "045-987-6543"}, {"さとう", "０４５ー９８７ー６５４３"}, {"ラーメン", "0459876543"}};
  for (const auto& [name, phone] : rows) {
    estimates->append();
    estimates->setText(cp("作成日"), cp("平成１５年０４月０１日"));
    estimates->setText(cp("氏名"), cp(name));
    estimates->setText(cp("電話番号"), cp(phone));
    estimates->post();
  }
  estimates->setIndex(descendingIndexName());
  const struct {
    const char* field;
    const char* text;
    FindMatch match;
    std::vector<std::string> found;  // names
  } cases[] = {
      {"電話番号", "0459876543", FindMatch::AsRead, {"ﾔﾏﾀﾞ ｲﾁﾛｳ", "さとう", "ラーメン"}},
      {"電話番号", "045-987-6543", FindMatch::AsRead, {"ﾔﾏﾀﾞ ｲﾁﾛｳ", "さとう", "ラーメン"}},
      {"電話番号", "0459876543", FindMatch::Exact, {"ラーメン"}},
      {"氏名", "ヤマダイチロウ", FindMatch::AsRead, {"ﾔﾏﾀﾞ ｲﾁﾛｳ"}},
      {"氏名", "ヤマダ", FindMatch::Exact, {}},
      {"氏名", "サトウ", FindMatch::AsRead, {"さとう"}},
      {"氏名", "ラメン", FindMatch::AsRead, {}},
      {"氏名", "山", FindMatch::AsRead, {"山田太郎", "小山"}},
      {"氏名", " - ", FindMatch::AsRead, {}},  // nothing left to find
      {"項番", "0401", FindMatch::AsRead, {"ﾔﾏﾀﾞ ｲﾁﾛｳ", "さとう", "ラーメン"}},  // a number read as text
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.text);
    std::vector<std::string> found;
    for (int from = 1; findInView(*estimates, cp(c.field), cp(c.text), from, true, c.match);
         from = estimates->recNo() + 1)
      found.push_back(name());
    std::sort(found.begin(), found.end());
    auto expected = c.found;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
  }
  estimates->last();
  // The backward AsRead search starts at the last record itself and finds the full-width さとう from
  // a half-width ｻﾄｳ.
  ASSERT_TRUE(findInView(*estimates, cp("氏名"), cp("ｻﾄｳ"), estimates->recNo(), false, FindMatch::AsRead));
  EXPECT_EQ(name(), "さとう");
}

// An unknown field raises the table's TableError with the table's own message instead of returning
// a result.
TEST_F(FindTest, AFieldTheTableLacksGivesTheEngineMessage) {
  try {
    findInView(*estimates, cp("住所録"), cp("x"), 1, true);
    FAIL();
  } catch (const table::TableError& e) {
    EXPECT_EQ(sjis::toUtf8(e.what()), "項目 '住所録' が見つかりません");
  }
}

// A missing or empty EsFind.INI keeps the 17 default fields. Otherwise its CRLF-separated CP932
// lines become the whole list.
TEST(FindFields, EsFindIniReplacesTheDefaultListUnlessItIsEmpty) {
  test::TempDir dir;
  EXPECT_EQ(loadFindFields(dir.path()), defaultFindFields());
  EXPECT_EQ(defaultFindFields().size(), 17u);
  { std::ofstream(dir.file("EsFind.INI"), std::ios::binary) << ""; }
  EXPECT_EQ(loadFindFields(dir.path()), defaultFindFields());
  { std::ofstream(dir.file("EsFind.INI"), std::ios::binary) << cp("氏名\r\n備考\r\n"); }
  EXPECT_EQ(loadFindFields(dir.path()), (std::vector<std::string>{cp("氏名"), cp("備考")}));
}

}  // namespace
}  // namespace vendaro::book
