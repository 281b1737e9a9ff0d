/*
 * Converts between calendar dates and era date text in CP932. formatPlain picks the era with eraOf
 * and writes the era year, month and day as two ASCII digits each around the 年 月 日 marks; format
 * then passes the result through changeChar to widen the digits. charToDate reads stored text back
 * leniently: it keeps today's values for any part it does not find and clamps month and day.
 * readTypedDate reads what a person types strictly and returns nothing for any text it cannot
 * fully account for. The era table kEras and the names from eraName serve all of them.
 */
#include "book/eradate.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/sjis.h"

namespace vendaro::era {
namespace {
// Each era's base is the calendar year before its first year, so era year n is base + n: 平成 15 is
// 1988 + 15 = 2003. The table is ordered oldest first, which eraOf relies on.
const Era kEras[kEraCount] = {
    {"明治", 1867, {1868, 9, 8}},
    {"大正", 1911, {1912, 7, 30}},
    {"昭和", 1925, {1926, 12, 25}},
    {"平成", 1988, {1989, 1, 8}},
    {"令和", 2018, {2019, 5, 1}},
};

// Strict day order: compares the years, then the months, then the days; two equal dates are not
// before each other.
bool before(const Date& a, const Date& b) {
  if (a.year != b.year) return a.year < b.year;
  if (a.month != b.month) return a.month < b.month;
  return a.day < b.day;
}
}  // namespace

const Era* eras() { return kEras; }

// The CP932 names are converted once, on the first call. The index is not checked and must lie in
// 0 to kEraCount - 1.
const std::string& eraName(int index) {
  static const std::string names[kEraCount] = {
      sjis::lit(kEras[0].nameUtf8), sjis::lit(kEras[1].nameUtf8), sjis::lit(kEras[2].nameUtf8),
      sjis::lit(kEras[3].nameUtf8), sjis::lit(kEras[4].nameUtf8)};
  return names[index];
}

// Scans from oldest to newest and keeps the last era whose first day is not after the date. A date
// before 大正's first day, including one before 明治, stays at index 0. For example, 2019-04-30 is
// before 令和's first day and gives 平成 (index 3).
int eraOf(const Date& date) {
  int index = 0;
  for (int i = 1; i < kEraCount; ++i)
    if (!before(date, kEras[i].firstDay)) index = i;
  return index;
}

std::string formatPlain(const Date& date) {
  int index = eraOf(date);
  static const std::string nen = sjis::lit("年"), tsuki = sjis::lit("月"), hi = sjis::lit("日");
  char year[16], month[16], day[16];
  // The year within the era, zero-padded to two digits: 2003 under 平成 gives "15" and 1989 gives
  // "01". A year past 99 in the era prints with more digits.
  std::snprintf(year, sizeof year, "%02d", date.year - kEras[index].base);
  std::snprintf(month, sizeof month, "%02d", date.month);
  std::snprintf(day, sizeof day, "%02d", date.day);
  // For 2003-03-20 this gives the era name followed by 15年03月20日, with ASCII digits.
  return eraName(index) + year + nen + month + tsuki + day + hi;
}

// Works byte by byte. A byte in the CP932 lead-byte ranges is copied together with the byte after
// it, so era names and 年 月 日 pass unchanged. Every other byte c becomes 0x82 followed by c + 0x1F,
// so '0' (0x30) becomes 0x82 0x4F, the pair that charToDate and readTypedDate read as a full-width
// 0.
void changeChar(std::string& text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if ((c >= 0x80 && c <= 0x9F) || c >= 0xE0) {
      out += text[i];
      // A lead byte at the very end has no partner and is copied alone.
      if (i + 1 < text.size()) out += text[++i];
    } else {
      out += static_cast<char>(0x82);
      out += static_cast<char>(c + 0x1F);
    }
  }
  text.swap(out);
}

std::string format(const Date& date) {
  std::string text = formatPlain(date);
  changeChar(text);
  return text;
}

// Every slot starts from today, so any part the text does not give keeps today's value.
Date charToDate(std::string_view text, const Date& today) {
  int slots[3] = {today.year, today.month, today.day};
  int base = 0;
  // An era name at the start of the text only sets the base, which is added to the first number
  // read.
  for (int i = kEraCount - 1; i >= 0; --i) {
    if (text.substr(0, 4) == eraName(i)) {
      base = kEras[i].base;
      text.remove_prefix(4);
      break;
    }
  }
  int number = 0;
  int slot = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    // Full-width digits are 0x82 followed by 0x4F to 0x58. Ordinary ASCII digits are also
    // accepted, so text read before widening gives the same result.
    if (c == 0x82 && next >= 0x4F && next <= 0x58) {
      number = number * 10 + (next - 0x4F);
      ++i;
    } else if (c >= '0' && c <= '9') {
      number = number * 10 + (c - '0');
    } else {
      // A number is stored only when it is nonzero or an era base is pending, so 00 or a missing
      // number leaves today's value in that slot. The base is then cleared, so only the first
      // number receives it. For 平成１５年０３月２０日: 15 + 1988 is stored at 年, then 3 at 月 and 20 at 日.
      // Digits with no separator after them are never stored.
      if ((number != 0 || base != 0) && slot < 3) slots[slot] = number + base;
      ++slot;
      number = 0;
      base = 0;
      ++i;  // a separator is taken as a two-byte character
    }
    // Keep a run of digits from leaving the int range; no real date comes near it.
    if (number > 100000000) number = 100000000;
  }
  // The month is forced into 1 to 12, and the day is brought down to the month's last day;
  // February's limit depends on the year.
  int year = slots[0], month = slots[1], day = slots[2];
  if (month > 12) month = 12;
  if (month < 1) month = 1;
  if (month == 2) {
    int last = isLeapYear(year) ? 29 : 28;
    if (day > last) day = last;
  } else if ((month == 4 || month == 6 || month == 9 || month == 11) && day > 30) {
    day = 30;  // also for days past 31, which would otherwise give the 31st of a 30-day month
  } else if (day > 31) {
    day = 31;
  }
  return Date{year, month, day};
}

Date charToDate(std::string_view text) { return charToDate(text, today()); }

std::optional<Date> readTypedDate(std::string_view text) { return readTypedDate(text, today()); }

// Reading runs in stages: the era-name prefix, then one mark per character, then an era letter,
// then splitting the marks into numbers and separators, and last the calendar checks.
std::optional<Date> readTypedDate(std::string_view text, const Date& today) {
  static const std::string nen = sjis::lit("年"), tsuki = sjis::lit("月"), hi = sjis::lit("日"),
                           gan = sjis::lit("元");
  // Each character becomes one mark: digits, '/' '-' '.' as typed (full-width too), 'Y' 'M' 'D'
  // for 年 月 日, '1' for 元 (the first year), ' ' for a blank, and 'a' to 'z' for letters.
  std::string marks;
  int era = -1;
  // Tries the newest era first, as charToDate does; only the first four bytes are compared with
  // the name.
  for (int i = kEraCount - 1; i >= 0; --i) {
    if (text.substr(0, 4) == eraName(i)) {
      era = i;
      text.remove_prefix(4);
      break;
    }
  }
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (sjis::isLeadByte(c)) {
      // A lead byte with nothing after it makes the whole text unreadable.
      if (i + 1 >= text.size()) return std::nullopt;
      const unsigned char d = static_cast<unsigned char>(text[i + 1]);
      const std::string_view two = text.substr(i, 2);
      // 元 counts as year 1 only right after an era name and before any other mark, so 令和元年5月1日
      // reads as 令和1年5月1日. Any two-byte character not listed here ends the reading with nothing.
      if (c == 0x82 && d >= 0x4F && d <= 0x58) marks += static_cast<char>('0' + (d - 0x4F));
      else if (c == 0x82 && d >= 0x60 && d <= 0x79) marks += static_cast<char>('a' + (d - 0x60));  // Ａ-Ｚ
      else if (c == 0x82 && d >= 0x81 && d <= 0x9A) marks += static_cast<char>('a' + (d - 0x81));  // ａ-ｚ
      else if (c == 0x81 && d == 0x5E) marks += '/';
      else if (c == 0x81 && d == 0x7C) marks += '-';
      else if (c == 0x81 && d == 0x44) marks += '.';
      else if (c == 0x81 && d == 0x40) marks += ' ';
      else if (two == nen) marks += 'Y';
      else if (two == tsuki) marks += 'M';
      else if (two == hi) marks += 'D';
      else if (two == gan && era >= 0 && marks.empty()) marks += '1';
      else return std::nullopt;
      i += 2;
      continue;
    }
    // Upper-case letters are folded, so H31/4/30 and h31/4/30 read alike; a tab counts as a blank.
    if (c >= 'A' && c <= 'Z') marks += static_cast<char>(c - 'A' + 'a');
    else if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '/' || c == '-' || c == '.' || c == ' ') marks += static_cast<char>(c);
    else if (c == '\t') marks += ' ';
    else return std::nullopt;
    ++i;
  }
  // Blanks are trimmed from both ends; a text made only of blanks is no date.
  auto first = marks.find_first_not_of(' '), last = marks.find_last_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  marks = marks.substr(first, last - first + 1);
  // Without an era name, a leading letter picks the era by its place in "mtshr", oldest first:
  // R8.12.20 becomes era 4 (令和) with the marks "8.12.20". Any other letter fails.
  if (era < 0 && !marks.empty() && marks[0] >= 'a' && marks[0] <= 'z') {
    static const char letters[kEraCount + 1] = "mtshr";
    const char* at = std::char_traits<char>::find(letters, kEraCount, marks[0]);
    if (!at) return std::nullopt;
    era = static_cast<int>(at - letters);
    marks.erase(0, 1);
  }

  // Now three numbers with their separators: "y/m/d" (one of / - . throughout), "yYmMd[D]", or
  // eight digits in a row for a western date.
  std::vector<std::string> numbers(1);
  std::string separators;
  // Each separator must follow a number, so a leading separator or two separators in a row fail. A
  // trailing separator leaves an empty last number.
  for (char m : marks) {
    if (m >= '0' && m <= '9') {
      numbers.back() += m;
    } else {
      if (numbers.back().empty()) return std::nullopt;
      separators += m;
      numbers.emplace_back();
    }
  }
  // With 日 at the end, the last number is empty. Dropping it and its mark turns 2026年12月20日 into
  // 2026, 12, 20 with the separators "YM", the same result as the form without 日.
  if (separators == "YMD" || separators == "MD") {
    numbers.pop_back();
    separators.pop_back();
  }
  // A month and a day without a year: this year's.
  if (numbers.size() == 2 && era < 0 && !numbers[1].empty() && numbers[0].size() <= 2 && numbers[1].size() <= 2 &&
      (separators == "/" || separators == "-" || separators == "." || separators == "M")) {
    // 12/24 becomes today's year, 12, 24 with the separators "//". 12月24日, already cut to 12, 24
    // with "M", gets "YM".
    numbers.insert(numbers.begin(), std::to_string(today.year));
    separators = separators == "M" ? "YM" : separators + separators;
  }
  // Eight digits with no separator are split four, two and two: 20261220 becomes 2026, 12, 20.
  if (numbers.size() == 1 && era < 0 && numbers[0].size() == 8) {
    numbers = {numbers[0].substr(0, 4), numbers[0].substr(4, 2), numbers[0].substr(6, 2)};
    separators = "//";
  }
  // From here on, exactly three numbers are needed, separated either by "YM" or by the same one of
  // / - . or a blank used twice.
  if (numbers.size() != 3 || numbers[2].empty()) return std::nullopt;
  if (separators != "YM" && (separators[0] != separators[1] || separators[0] == 'Y' || separators[0] == 'M' ||
                             separators[0] == 'D'))
    return std::nullopt;
  for (const auto& n : numbers)
    if (n.size() > 4) return std::nullopt;
  // A western year needs exactly four digits and an era year one or two. No number is longer than
  // four digits, so stoi cannot overflow.
  if (era < 0 ? numbers[0].size() != 4 : numbers[0].size() > 2) return std::nullopt;
  if (numbers[1].size() > 2 || numbers[2].size() > 2) return std::nullopt;
  const int year = std::stoi(numbers[0]), month = std::stoi(numbers[1]), day = std::stoi(numbers[2]);
  // Era year 0 is refused; 元 has already become 1.
  if (era >= 0 && year < 1) return std::nullopt;
  const Date date{era < 0 ? year : kEras[era].base + year, month, day};
  // daysInMonth checks that the day exists, so 2026/2/29 fails while 2024/2/29 passes.
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(date.year, month)) return std::nullopt;
  // A western date must not fall before 明治's first day, and an era date not before its own era's
  // first day: R1/1/1 is 2019-01-01, which is before 令和 began, and is refused.
  if (before(date, kEras[era < 0 ? 0 : era].firstDay)) return std::nullopt;
  // The year is measured in the era the date actually falls in: western 2150 would be 令和 132 and
  // is refused.
  if (date.year - kEras[eraOf(date)].base > 99) return std::nullopt;  // the text has two digits for it
  return date;
}

}  // namespace vendaro::era
