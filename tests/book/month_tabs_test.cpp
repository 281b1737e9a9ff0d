#include "book/month_tabs.h"

#include <gtest/gtest.h>

#include "book/estimate_fields.h"
#include "book/estimate_table.h"
#include "platform/sjis.h"
#include "support/temp_dir.h"

namespace vendaro::book {
namespace {

std::string cp(const char* utf8) { return sjis::fromUtf8(utf8).value(); }

// Every name a table can hold, typed or restored from an old backup, gives a "個人" filter that
// selects exactly the estimates with that name: no more (a prefix match), no fewer, and never a
// filter the table refuses to read.
TEST(PersonFilter, EveryStoredNameSelectsExactlyItsOwnEstimates) {
  const std::string yamada = cp("山田");
  const std::string names[] = {
      "O'Brien",
      "'",
      yamada,
      yamada + cp("太郎"),
      yamada + "*",             // a star is a prefix match only in the month tabs
      yamada + "\x82",          // a lead byte with no second byte, as a cut-off restore leaves it
      "\x82",
      "\x82'X",                 // a lead byte before a quote: the quote is a character of its own
      "A\x82'",                 // ... also at the very end
      "",
  };
  test::TempDir dir;
  auto c = openEstimateTable(dir.path());
  // Each name twice, so that a filter has something to count.
  for (int copy = 0; copy < 2; ++copy)
    for (const std::string& name : names) {
      c->append();
      c->setText(kNameField, name);
      c->post();
    }
  c->setFiltered(true);
  for (const std::string& name : names) {
    SCOPED_TRACE(sjis::toUtf8(name));
    ASSERT_NO_THROW(c->setFilter(personFilter(name)));
    EXPECT_EQ(c->recordCount(), 2);
    for (c->first(); !c->eof(); c->next()) EXPECT_EQ(c->text(kNameField), name);
  }
}

TEST(MonthTabsByYear, EachYearOfTheLabelsWithItsMonthsInTabOrder) {
  struct Case {
    const char* what;
    Date first, last;
    int settlementDay;
    std::vector<std::pair<const char*, std::vector<const char*>>> years;
  } cases[] = {
      {"across a change of era", {2018, 11, 5}, {2019, 6, 1}, 0,
       {{"令和０１年", {"０６月", "０５月"}},
        {"平成３１年", {"０４月", "０３月", "０２月", "０１月"}},
        {"平成３０年", {"１２月", "１１月"}}}},
      {"settlement day 20 moves the last days on", {2002, 12, 21}, {2003, 1, 25}, 20,
       {{"平成１５年", {"０２月", "０１月"}}}},
      {"one month", {2003, 3, 1}, {2003, 3, 31}, 0, {{"平成１５年", {"０３月"}}}},
      {"no month", {2003, 4, 1}, {2003, 3, 31}, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto tabs = buildMonthTabs(c.first, c.last, c.settlementDay);
    const auto years = monthTabsByYear(tabs);
    ASSERT_EQ(years.size(), c.years.size());
    for (std::size_t y = 0; y < years.size(); ++y) {
      EXPECT_EQ(years[y].year, cp(c.years[y].first));
      ASSERT_EQ(years[y].months.size(), c.years[y].second.size());
      for (std::size_t m = 0; m < years[y].months.size(); ++m) {
        EXPECT_EQ(years[y].months[m].month, cp(c.years[y].second[m]));
        // Year and month give back the tab's label.
        EXPECT_EQ(years[y].year + years[y].months[m].month, tabs.at(years[y].months[m].tab).caption);
      }
    }
  }
}

}  // namespace
}  // namespace vendaro::book
