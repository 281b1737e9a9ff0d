/*
 * Recalculates an estimate's money figures through a staging sheet laid over the current record,
 * and converts typed amount text to and from the digits a box stores. AmountSheet reads staged
 * values before falling back to the cursor, checks range and field existence before staging, and
 * writes everything only in commit. Each step fills its sub-total and then calls allTaxes;
 * Amounts::run replays the steps that failed earlier, runs the new one, and commits only if
 * nothing threw, keeping a failed step in pending_ for the next run. The tax helpers also search
 * which rate and rounding a stored estimate's taxes fit, to word a notice when today's rule
 * differs.
 */
#include "pricing/amounts.h"

#include <algorithm>
#include <climits>

#include "platform/sjis.h"

namespace vendaro::pricing {
namespace {
std::string f(const char* utf8) { return sjis::lit(utf8); }

// numbered(f("頭金"), 2) gives the field name 頭金 followed by the digit 2.
std::string numbered(std::string_view prefix, int n) { return std::string(prefix) + std::to_string(n); }
}  // namespace

AmountTooLarge::AmountTooLarge(const std::string& field)
    : std::runtime_error(sjis::lit("「") + field + sjis::lit("」の金額が大きすぎるため計算できません")),
      field_(field) {}

int64_t AmountSheet::get(std::string_view field) const {
  // A staged value wins, so a later step in the same run sees what an earlier step wrote, not the
  // record's old figure.
  if (auto it = values_.find(field); it != values_.end()) return it->second;
  return cursor_.integer(field);
}

void AmountSheet::set(std::string_view field, int64_t value) {
  // 2147483648 throws here, naming the field, before anything is staged.
  if (value < INT32_MIN || value > INT32_MAX) throw AmountTooLarge(std::string(field));
  // The call is made only for its check; its index is discarded.
  cursor_.fieldIndex(field);  // a field the table lacks ends the recalculation before any write
  auto it = values_.find(field);
  if (it == values_.end()) {
    // Only the first write of a field records its order; later writes update the value in place,
    // so commit writes fields in the order they were first staged.
    order_.emplace_back(field);
    values_.emplace(std::string(field), value);
  } else {
    it->second = value;
  }
}

// Both ends are inclusive; from greater than to gives 0.
int64_t AmountSheet::sum(std::string_view prefix, int from, int to) const {
  int64_t total = 0;
  for (int i = from; i <= to; ++i) total += get(numbered(prefix, i));
  return total;
}

std::string AmountSheet::text(std::string_view field) const {
  if (auto it = texts_.find(field); it != texts_.end()) return it->second;
  return cursor_.text(field);
}

void AmountSheet::setText(std::string_view field, std::string value) {
  cursor_.fieldIndex(field);
  texts_[std::string(field)] = std::move(value);
}

void AmountSheet::commit(table::Cursor& cursor) const {
  if (cursor.state() == table::Cursor::State::Browse) cursor.edit();
  // The cast cannot truncate, because set admitted only values in the 32-bit range.
  for (const auto& field : order_) cursor.setInteger(field, static_cast<int32_t>(values_.find(field)->second));
  for (const auto& [field, value] : texts_) cursor.setText(field, value);
}

int64_t taxOf(int64_t amount, int32_t rate, TaxRounding rounding) {
  // Both factors fit 32 bits, so the product fits 64 bits with room to spare.
  const int64_t product = amount * rate;
  const int64_t whole = product / 100, cents = product % 100;  // C++ truncates toward zero
  const int64_t away = product < 0 ? -1 : 1;                    // one yen further from zero
  switch (rounding) {
    case TaxRounding::Down: return whole;
    // Amount 1234 at 10 percent: product 12340, whole 123, cents 40, so Down and Nearest give 123
    // and Up gives 124; amount -1235 gives cents -50, so Nearest gives -124.
    case TaxRounding::Nearest: return (cents >= 50 || cents <= -50) ? whole + away : whole;
    case TaxRounding::Up: return cents != 0 ? whole + away : whole;
  }
  return whole;
}

std::vector<int32_t> ratesOfStoredTaxes(const table::Cursor& cursor, TaxRounding rounding) {
  std::vector<std::pair<int64_t, int64_t>> taxed;  // amount and its stored tax
  for (int line = 3; line <= 6; ++line)
    taxed.emplace_back(cursor.integer(numbered(f("車両価格"), line)), cursor.integer(numbered(f("車両消費税"), line)));
  taxed.emplace_back(cursor.integer(f("小計")), cursor.integer(f("小計消費税")));
  std::vector<int32_t> rates;
  // Every rate from 0 to 100 is tried; a zero amount with zero tax fits every rate, so an all-zero
  // estimate yields all 101.
  for (int32_t rate = 0; rate <= 100; ++rate) {
    if (std::all_of(taxed.begin(), taxed.end(),
                    [rate, rounding](const auto& t) { return taxOf(t.first, rate, rounding) == t.second; }))
      rates.push_back(rate);
  }
  return rates;
}

std::vector<TaxRule> rulesOfStoredTaxes(const table::Cursor& cursor) {
  std::vector<TaxRule> rules;
  // Rules come grouped by rounding in kTaxRoundings order, rates ascending within each.
  for (TaxRounding rounding : kTaxRoundings)
    for (int32_t rate : ratesOfStoredTaxes(cursor, rounding)) rules.emplace_back(rate, rounding);
  return rules;
}

std::optional<std::string> recalculatedNotice(const std::vector<TaxRule>& stored, const TaxRule& today) {
  if (std::find(stored.begin(), stored.end(), today) != stored.end()) return std::nullopt;
  const std::string rate = std::to_string(today.rate) + "%";
  const std::string rounding = f("「") + taxRoundingName(today.rounding) + f("」");
  // An empty list means the stored taxes fitted no rule at all.
  if (stored.empty())
    return f("この見積の消費税は、いまの税率 ") + rate + f(" で計算した額と違っていました。金額が変わったため、") + rate +
           f(" で計算し直しました。");
  auto with = [&](auto same) { return std::find_if(stored.begin(), stored.end(), same); };
  // Since today is not in the list, a stored rule with the same rounding differs only in rate; the
  // first such rule is quoted.
  if (auto it = with([&](const TaxRule& r) { return r.rounding == today.rounding; }); it != stored.end())
    return f("この見積は消費税率 ") + std::to_string(it->rate) + f("% で計算されていました。金額が変わったため、いまの税率 ") +
           rate + f(" で計算し直しました。");
  if (auto it = with([&](const TaxRule& r) { return r.rate == today.rate; }); it != stored.end())
    return f("この見積の消費税は端数を「") + taxRoundingName(it->rounding) +
           f("」で計算していました。金額が変わったため、いまの設定の") + rounding + f("で計算し直しました。");
  // Neither rate nor rounding matches, so the first stored rule stands for how it was quoted.
  const TaxRule& was = stored.front();
  return f("この見積は消費税率 ") + std::to_string(was.rate) + f("%・端数「") + taxRoundingName(was.rounding) +
         f("」で計算されていました。金額が変わったため、いまの税率 ") + rate + f("・端数") + rounding +
         f("で計算し直しました。");
}

namespace {

/// What the text typed into an amount box is.
enum class Typed { Amount, TooLarge, NotAmount };

/// Reads `typed` as an amount, its figure into `value` when it fits 32 bits.
Typed parseAmount(std::string_view typed, int32_t& value) {
  static const std::string yen = f("円");
  // First each character becomes one mark: digits, ',', '-', '+', a backslash for a yen sign, ' '
  // for a blank and 'Y' for 円; any other character means the text is no amount.
  std::string marks;
  for (std::size_t i = 0; i < typed.size();) {
    const unsigned char c = static_cast<unsigned char>(typed[i]);
    if (sjis::isLeadByte(c)) {
      // A lead byte as the last byte has no second half, so the text is no amount.
      if (i + 1 >= typed.size()) return Typed::NotAmount;
      const unsigned char d = static_cast<unsigned char>(typed[i + 1]);
      if (c == 0x82 && d >= 0x4F && d <= 0x58) marks += static_cast<char>('0' + (d - 0x4F));  // ０-９
      else if (c == 0x81 && d == 0x43) marks += ',';   // ，
      else if (c == 0x81 && d == 0x7C) marks += '-';   // －
      else if (c == 0x81 && d == 0x7B) marks += '+';   // ＋
      else if (c == 0x81 && d == 0x8F) marks += '\\';  // ￥
      else if (c == 0x81 && d == 0x40) marks += ' ';   // full-width blank
      else if (typed.substr(i, 2) == yen) marks += 'Y';
      else return Typed::NotAmount;
      i += 2;
      continue;
    }
    if ((c >= '0' && c <= '9') || c == ',' || c == '-' || c == '+' || c == '\\' || c == ' ') marks += static_cast<char>(c);
    else if (c == '\t') marks += ' ';
    else return Typed::NotAmount;
    ++i;
  }
  std::size_t i = 0;
  auto blanks = [&] {
    while (i < marks.size() && marks[i] == ' ') ++i;
  };
  blanks();
  bool negative = false, signed_ = false, yenSign = false;
  // At most two marks, each used once, so "-￥5" and "￥-5" both read; in "--5" the second minus
  // reaches the digit loop, which stops with no digits and returns NotAmount.
  for (int k = 0; k < 2 && i < marks.size(); ++k) {  // a sign and a yen sign, in either order
    if (!signed_ && (marks[i] == '-' || marks[i] == '+')) {
      signed_ = true;
      negative = marks[i++] == '-';
    } else if (!yenSign && marks[i] == '\\') {
      yenSign = true;
      ++i;
    }
    blanks();
  }
  int64_t figure = 0;
  std::size_t digits = 0, group = 0;  // digits in all, digits since the last comma
  bool grouped = false;
  for (; i < marks.size(); ++i) {
    const char m = marks[i];
    if (m >= '0' && m <= '9') {
      // Past the 32-bit range the figure is only counted as too large; the text is still read.
      if (figure <= int64_t{INT32_MAX} + 1) figure = figure * 10 + (m - '0');
      ++digits, ++group;
    } else if (m == ',') {
      // The first group holds one to three digits, every later one exactly three.
      if (group == 0 || (grouped ? group != 3 : group > 3)) return Typed::NotAmount;
      grouped = true;
      group = 0;
    } else {
      break;
    }
  }
  // A trailing group must also have three digits, so "1,20" fails.
  if (digits == 0 || (grouped && group != 3)) return Typed::NotAmount;
  blanks();
  // One 円 may follow the digits, with blanks on either side; any mark left after that makes the
  // text no amount.
  if (i < marks.size() && marks[i] == 'Y') ++i;
  blanks();
  if (i != marks.size()) return Typed::NotAmount;
  if (negative) figure = -figure;
  // The check comes after the sign, so "-2,147,483,648" reads while "2,147,483,648" is too large.
  if (figure > INT32_MAX || figure < INT32_MIN) return Typed::TooLarge;
  value = static_cast<int32_t>(figure);
  return Typed::Amount;
}

}  // namespace

std::optional<int32_t> readAmount(std::string_view typed) {
  int32_t value = 0;
  // Too large and not an amount both give nothing here; storedAmount is what tells them apart.
  if (parseAmount(typed, value) != Typed::Amount) return std::nullopt;
  return value;
}

std::string amountToStore(std::string_view typed) {
  if (auto amount = readAmount(typed)) return std::to_string(*amount);
  return std::string(typed);
}

std::string storedAmount(std::string_view typed) {
  // Text of only ordinary blanks and tabs clears the box; a full-width blank alone goes on to the
  // parser.
  if (typed.find_first_not_of(" \t") == std::string_view::npos) return {};
  int32_t value = 0;
  switch (parseAmount(typed, value)) {
    case Typed::Amount: return std::to_string(value);
    case Typed::TooLarge:
      // In a text that parsed as too large the only minus can be the sign, so searching the whole
      // text picks the right message.
      if (typed.find('-') != std::string_view::npos || typed.find(f("－")) != std::string_view::npos)
        throw AmountRefused("'" + std::string(typed) + f("' はマイナスの金額が大きすぎます。-2,147,483,648 円までの金額を入力してください。"));
      throw AmountRefused("'" + std::string(typed) + f("' は金額が大きすぎます。2,147,483,647 円までの金額を入力してください。"));
    case Typed::NotAmount: break;
  }
  throw AmountRefused("'" + std::string(typed) + f("' は金額として読めません。数字で入力してください。"));
}

std::string shownAmount(std::string_view stored) {
  const auto value = sjis::parseInt32(stored);
  if (!value) return std::string(stored);
  const bool negative = *value < 0;
  // Negating in 64 bits lets -2147483648 become 2147483648.
  std::string digits = std::to_string(negative ? -int64_t{*value} : int64_t{*value});
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before each digit with a multiple of three digits left: "1850490" gets commas
    // before its second and fifth digits, giving "1,850,490".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

void allTaxes(AmountSheet& s, const TaxRule& rule) {
  // Line taxes are staged first because the vehicle tax total sums them; 販売合計 then reads the
  // totals staged just above, and 見積金額 subtracts 頭金合計.
  for (int line = 3; line <= 6; ++line)
    s.set(numbered(f("車両消費税"), line), taxOf(s.get(numbered(f("車両価格"), line)), rule.rate, rule.rounding));
  s.set(f("車両合計"), s.sum(f("車両価格"), 3, 6));
  s.set(f("車両消費税"), s.sum(f("車両消費税"), 3, 6));
  s.set(f("小計消費税"), taxOf(s.get(f("小計")), rule.rate, rule.rounding));
  s.set(f("諸費用消費税"), s.get(f("小計消費税")));
  s.set(f("販売合計"), s.get(f("車両合計")) + s.get(f("車両消費税")) + s.get(f("諸費用合計")) + s.get(f("諸費用消費税")));
  s.set(f("見積金額"), s.get(f("販売合計")) - s.get(f("頭金合計")));
}

void vehicleBody(AmountSheet& s, const TaxRule& rule) {
  s.set(f("車両価格3"), s.get(f("車両価格1")) + s.get(f("車両価格2")));
  allTaxes(s, rule);
}

void optionTotal(AmountSheet& s, const TaxRule& rule) {
  s.set(f("オプション合計"), s.sum(f("オプション金額"), 1, 6));
  s.set(f("車両価格4"), s.get(f("オプション合計")));
  allTaxes(s, rule);
}

void accessoryTotal(AmountSheet& s, const TaxRule& rule) {
  s.set(f("付属品合計"), s.sum(f("付属品金額"), 1, 10));
  s.set(f("車両価格5"), s.get(f("付属品合計")));
  allTaxes(s, rule);
}

void costs(AmountSheet& s, const TaxRule& rule) {
  s.set(f("小計"), s.sum(f("販売費用"), 1, 8));
  // The consumption tax is not part of the costs total.
  s.set(f("諸費用合計"), s.get(f("小計")) + s.sum(f("販売費用"), 9, 13) + s.sum(f("税金"), 1, 5) + s.sum(f("保険"), 1, 3));
  allTaxes(s, rule);
}

void downPayment(AmountSheet& s, const TaxRule& rule) {
  s.set(f("頭金合計"), s.sum(f("頭金"), 1, 3));
  allTaxes(s, rule);
}

void Amounts::run(Step step) {
  AmountSheet sheet(cursor_);
  const TaxRule rule = rule_();
  try {
    // Earlier failed steps run again first, on the same sheet, so their sub-totals are rebuilt
    // before the new step reads them.
    for (Step failed : pending_) failed(sheet, rule);
    step(sheet, rule);
  } catch (const AmountTooLarge&) {
    // Steps are compared by function pointer, so a step that fails repeatedly is queued once, and
    // the queue keeps the order of first failure.
    if (std::find(pending_.begin(), pending_.end(), step) == pending_.end()) pending_.push_back(step);
    // The sheet is dropped unwritten, so the record keeps every figure it had before this run.
    throw;
  }
  sheet.commit(cursor_);
  // Cleared only after a commit, so stale() stays true until some run succeeds.
  pending_.clear();
}

void Amounts::CarCalc(int line) {
  // The line is only checked; every valid line runs the same whole-estimate recalculation.
  if (line < 3 || line > 6) throw std::invalid_argument("vehicle line 3 to 6");
  run(allTaxes);
}
void Amounts::DBEdit1Exit() { run(vehicleBody); }
void Amounts::DBEdit3Exit() { CarCalc(3); }
void Amounts::DBEdit5Exit() { CarCalc(4); }
void Amounts::DBEdit7Exit() { CarCalc(5); }
void Amounts::DBEdit9Exit() { CarCalc(6); }
void Amounts::DBEdit56Exit() { run(optionTotal); }
void Amounts::DBEdit63Exit() { run(accessoryTotal); }
void Amounts::DBEdit17Exit() { run(costs); }
void Amounts::DBEdit13Exit() { run(downPayment); }

const std::vector<std::pair<std::string, Amounts::Handler>>& Amounts::exitHandlers() {
  // The table is built once, on the first call, and the same vector is returned afterwards.
  static const std::vector<std::pair<std::string, Handler>> table = [] {
    std::vector<std::pair<std::string, Handler>> t = {
        {"DBEdit1", &Amounts::DBEdit1Exit}, {"DBEdit2", &Amounts::DBEdit1Exit}, {"DBEdit3", &Amounts::DBEdit3Exit},
        {"DBEdit5", &Amounts::DBEdit5Exit}, {"DBEdit7", &Amounts::DBEdit7Exit}, {"DBEdit9", &Amounts::DBEdit9Exit},
    };
    // Adds one entry for each box from `from` to `to`, both inclusive, all sharing handler h.
    auto boxes = [&t](int from, int to, Handler h) {
      for (int i = from; i <= to; ++i) t.emplace_back("DBEdit" + std::to_string(i), h);
    };
    boxes(56, 61, &Amounts::DBEdit56Exit);  // オプション金額1-6
    boxes(63, 69, &Amounts::DBEdit63Exit);  // 付属品金額1-7
    boxes(71, 73, &Amounts::DBEdit63Exit);  // 付属品金額8-10
    boxes(17, 24, &Amounts::DBEdit17Exit);  // 販売費用1-8
    boxes(27, 31, &Amounts::DBEdit17Exit);  // 販売費用9-13
    boxes(32, 36, &Amounts::DBEdit17Exit);  // 税金1-5
    boxes(37, 39, &Amounts::DBEdit17Exit);  // 保険1-3
    boxes(13, 15, &Amounts::DBEdit13Exit);  // 頭金1-3
    return t;
  }();
  return table;
}

}  // namespace vendaro::pricing
