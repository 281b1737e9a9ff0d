/*
 * Tests the field list of the estimate display: the numbered entry texts, and which fields a list
 * of entries marks as shown. It also tests how placeColumns orders the 123 columns from place and
 * width pairs and from a shown order, and how readColumnPairs reads those pairs from a file.
 */
#include "book/display_pattern.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <gtest/gtest.h>

#include "platform/sjis.h"
#include "support/temp_dir.h"

namespace vendaro::book {
namespace {

using sjis::lit;

TEST(DisplayPattern, EntriesAreTheNumberInThreeCharactersACommaAndTheName) {
  const auto& entries = displayEntries();
  // There are 122 fields numbered from 1, each number right-aligned in three characters before the
  // comma.
  ASSERT_EQ(entries.size(), 122u);
  EXPECT_EQ(entries[0], lit("  1,作成日"));
  EXPECT_EQ(entries[9], lit(" 10,型式"));
  EXPECT_EQ(entries[121], lit("122,備考"));
}

TEST(DisplayPattern, ShownFlagsComeFromTheLeadingNumbersInRange) {
  // Only entries whose leading number lies from 1 to 122 count; 999, 0, −3, a line without a
  // number and 123 are all ignored.
  std::vector<bool> shown =
      shownFields({lit("  4,氏名"), lit("  7,住所"), lit("999,ほげ"), lit("  0,項番"), lit(" -3,x"), lit("abc"), lit("123,x")});
  // One slot more than there are entries, so a field's number indexes its flag directly and slot 0
  // is never set.
  ASSERT_EQ(shown.size(), 123u);
  for (std::size_t n = 0; n < shown.size(); ++n) EXPECT_EQ(shown[n], n == 4 || n == 7) << n;
}

TEST(DisplayPattern, ColumnsArePlacedFromThePairsInFileOrder) {
  std::vector<bool> shown(123, false);
  shown[4] = shown[7] = shown[9] = true;  // 氏名, 住所, 排気量
  // A place is one more than the field number: place 8 puts field 7 in column 1 and place 5 puts
  // field 4 next, with column 0 always holding field 0. Pairs apply in file order. A repeated
  // place keeps its first pair, places below 2 or above 123 are ignored and a hidden field's pair
  // is skipped. A width of 0, a negative width or 100000 still places the field but records no
  // width.
  struct Case {
    const char* name;
    std::vector<ColumnPair> pairs;
    std::vector<int> leading;  // the first columns after placing
    std::vector<std::pair<int, int>> widths;
  } cases[] = {
      {"two pairs", {{8, 30}, {5, 12}}, {0, 7, 4}, {{7, 30}, {4, 12}}},
      {"a pair of a hidden field is skipped", {{3, 20}, {8, 30}, {10, 8}, {5, 12}}, {0, 7, 9, 4}, {{7, 30}, {9, 8}, {4, 12}}},
      {"a repeated pair is ignored", {{8, 30}, {8, 40}, {5, 12}, {8, 5}}, {0, 7, 4}, {{7, 30}, {4, 12}}},
      {"out-of-range places are ignored",
       {{0, 5}, {1, 5}, {-7, 5}, {124, 5}, {242, 5}, {99999, 5}, {INT_MIN, 5}, {INT_MAX, 5}, {8, 30}, {5, 12}}, {0, 7, 4}, {{7, 30}, {4, 12}}},
      {"unusable widths keep the column's own", {{8, 0}, {5, -3}, {10, 100000}}, {0, 7, 4, 9}, {}},
      {"a place without its width", {{5, 12}, {8, std::nullopt}}, {0, 4, 7}, {{4, 12}}},
      {"no pairs", {}, {0, 1, 2, 3}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ColumnLayout layout = placeColumns(shown, c.pairs);
    std::vector<int> sorted = layout.order;
    std::sort(sorted.begin(), sorted.end());
    // Whatever the pairs are, the order must stay a permutation of all 123 fields.
    for (int f = 0; f < 123; ++f) ASSERT_EQ(sorted[static_cast<std::size_t>(f)], f);  // every column once
    EXPECT_EQ(std::vector<int>(layout.order.begin(), layout.order.begin() + static_cast<std::ptrdiff_t>(c.leading.size())),
              c.leading);
    EXPECT_EQ(layout.widths, c.widths);
  }
}

TEST(DisplayPattern, TheShownListsOrderComesFirstAndThePairsStillWin) {
  std::vector<bool> shown(123, false);
  shown[3] = shown[4] = shown[7] = true;  // ふりがな, 氏名, 住所
  // shownOrder keeps the list's order and drops the out-of-range 999 and the repeated 4.
  const std::vector<int> order = shownOrder({lit("  4,氏名"), lit("  7,住所"), lit("999,x"), lit("  4,氏名"), lit("  3,ふりがな")});
  EXPECT_EQ(order, (std::vector<int>{4, 7, 3}));
  struct Case {
    const char* name;
    std::vector<ColumnPair> pairs;
    std::vector<int> leading;
  } cases[] = {
      {"no pairs: the list's order", {}, {0, 4, 7, 3}},
      {"a pair places its field first, the others keep the list's order", {{4, 10}}, {0, 3, 4, 7}},
      {"pairs for every field", {{8, 10}, {4, 10}, {5, 10}}, {0, 7, 3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Fields placed by pairs come first after field 0, in pair order, and shown fields without a
    // pair follow in the list's order: the pair for place 4 moves field 3 ahead of fields 4 and 7.
    const ColumnLayout layout = placeColumns(shown, c.pairs, order);
    std::vector<int> visible;
    // Hidden fields are filtered out, so only the relative order of field 0 and the shown fields
    // is checked.
    for (int f : layout.order)
      if (f == 0 || shown[static_cast<std::size_t>(f)]) visible.push_back(f);
    EXPECT_EQ(visible, c.leading);
  }
}

TEST(DisplayPattern, EveryShownFieldCanBePlacedUpToTheLastColumn) {
  std::vector<bool> shown(123, true);
  shown[0] = false;
  std::vector<ColumnPair> pairs;
  // Places 123 down to 2 put field 122 in column 1 and field 1 in column 122, so column p holds
  // field 123 − p.
  for (int place = 123; place >= 2; --place) pairs.push_back({place, 5});
  pairs.push_back({50, 9});  // after the last position: nothing more happens
  ColumnLayout layout = placeColumns(shown, pairs);
  ASSERT_EQ(layout.order.size(), 123u);
  EXPECT_EQ(layout.order[0], 0);
  for (int p = 1; p <= 122; ++p) EXPECT_EQ(layout.order[static_cast<std::size_t>(p)], 123 - p);
  // One width per placed field; the repeated place 50 adds none.
  EXPECT_EQ(layout.widths.size(), 122u);
}

TEST(DisplayPattern, ColumnPairsAreReadTwoLinesAtATime) {
  test::TempDir dir;
  // A missing file gives nothing rather than an empty list.
  EXPECT_FALSE(readColumnPairs(dir.file("EstimateLen.INI")).has_value());
  // The lines end in CRLF. The space before 5 and the x after 12 are tolerated, and the odd last
  // line gives a place without a width.
  std::ofstream(dir.file("EstimateLen.INI"), std::ios::binary) << "8\r\n30\r\n 5\r\n12x\r\n9\r\n";
  auto pairs = readColumnPairs(dir.file("EstimateLen.INI"));
  ASSERT_TRUE(pairs.has_value());
  ASSERT_EQ(pairs->size(), 3u);
  EXPECT_EQ((*pairs)[0].place, 8);
  EXPECT_EQ((*pairs)[0].width, 30);
  EXPECT_EQ((*pairs)[1].place, 5);
  EXPECT_EQ((*pairs)[1].width, 12);
  EXPECT_EQ((*pairs)[2].place, 9);
  EXPECT_FALSE((*pairs)[2].width.has_value());
}

}  // namespace
}  // namespace vendaro::book
