#include "maintenance/period.h"

#include "book/eradate.h"
#include "platform/sjis.h"

namespace vendaro::maintenance {
namespace {

const book::MonthTab* tabAt(const std::vector<book::MonthTab>& tabs, int i) {
  if (i < 0 || i >= static_cast<int>(tabs.size())) return nullptr;
  return &tabs[static_cast<std::size_t>(i)];
}

}  // namespace

MonthSpan wholeSpan(const std::vector<book::MonthTab>& tabs) {
  int n = static_cast<int>(tabs.size());
  return MonthSpan{n - 1, n > 0 ? 0 : -1};
}

std::string periodText(const std::vector<book::MonthTab>& tabs, MonthSpan span) {
  const book::MonthTab* from = tabAt(tabs, span.from);
  const book::MonthTab* to = tabAt(tabs, span.to);
  return (from ? from->caption : std::string()) + sjis::lit("～") + (to ? to->caption : std::string());
}

std::string periodFilter(const std::vector<book::MonthTab>& tabs, MonthSpan span, int settlementDay) {
  static const std::string created = sjis::lit("作成日");
  const book::MonthTab* from = tabAt(tabs, span.from);
  const book::MonthTab* to = tabAt(tabs, span.to);
  // No month to choose: an empty lower bound would let every estimate with an empty or odd
  // creation date through, so the span holds nothing at all.
  if (!from || !to) return "(" + created + " < '')";
  if (settlementDay == 0)
    return "(" + created + " >= " + book::quoteFilterValue(from->caption) + ") and (" + created + " <= " +
           book::quoteFilterValue(to->caption + sjis::lit("３１日")) + ")";
  return "(" + created + " >= " + book::quoteFilterValue(from->periodStart) + ") and  (" + created + " <= " +
         book::quoteFilterValue(to->periodEnd) + ")";
}

std::string periodDateFilter(const std::vector<book::MonthTab>& tabs, MonthSpan span, int settlementDay) {
  static const std::string created = sjis::lit("作成日"), itemNumber = sjis::lit("項番"), firstDay = sjis::lit("０１日");
  const book::MonthTab* from = tabAt(tabs, span.from);
  const book::MonthTab* to = tabAt(tabs, span.to);
  if (!from || !to) return "(" + created + " < '')";
  // Every part of the bounds is in the texts, so the date they start from does not matter.
  const Date any{2000, 1, 1};
  Date first, last;
  if (settlementDay == 0) {
    first = era::charToDate(from->caption + firstDay, any);
    last = era::charToDate(to->caption + firstDay, any);
    last.day = 31;  // as the text bound "３１日", whatever the month's length
  } else {
    first = era::charToDate(from->periodStart, any);
    last = era::charToDate(to->periodEnd, any);
  }
  auto number = [](const Date& d) { return "'" + std::to_string(d.year * 10000 + d.month * 100 + d.day) + "'"; };
  return "(" + itemNumber + " >= " + number(first) + ") and (" + itemNumber + " <= " + number(last) + ") and (" +
         created + " > '')";
}

int monthTabIndex(const std::vector<book::MonthTab>& tabs, const std::string& caption) {
  for (std::size_t i = 0; i < tabs.size(); ++i)
    if (tabs[i].caption == caption) return static_cast<int>(i);
  return -1;
}

}  // namespace vendaro::maintenance
