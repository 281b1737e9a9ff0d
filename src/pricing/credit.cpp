#include "pricing/credit.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/sjis.h"

namespace vendaro::pricing {
namespace {

std::string f(const char* utf8) { return sjis::lit(utf8); }

// The equal payment of an amount over n periods at rate a/D per period is
//   amount · a · Q^n / (D · (Q^n − D^n)),  Q = D + a,
// a fraction of whole numbers. Q^n runs to some 180 digits for 36 months, so the fraction is held
// in unsigned limbs of 32 bits (lowest first) and divided exactly: no payment depends on how a
// floating-point number happens to round near a whole yen.
using Limbs = std::vector<uint32_t>;

Limbs big(uint64_t v) {
  Limbs out;
  for (; v; v >>= 32) out.push_back(static_cast<uint32_t>(v));
  return out;
}

Limbs times(Limbs a, uint64_t m) {
  unsigned __int128 carry = 0;
  for (uint32_t& limb : a) {
    const unsigned __int128 cur = static_cast<unsigned __int128>(limb) * m + carry;
    limb = static_cast<uint32_t>(cur);
    carry = cur >> 32;
  }
  for (; carry; carry >>= 32) a.push_back(static_cast<uint32_t>(carry));
  while (!a.empty() && a.back() == 0) a.pop_back();
  return a;
}

int compare(const Limbs& a, const Limbs& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (std::size_t i = a.size(); i-- > 0;)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

/// a − b, for a not below b.
Limbs minus(Limbs a, const Limbs& b) {
  int64_t borrow = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    int64_t cur = int64_t{a[i]} - (i < b.size() ? int64_t{b[i]} : 0) - borrow;
    borrow = cur < 0;
    if (cur < 0) cur += int64_t{1} << 32;
    a[i] = static_cast<uint32_t>(cur);
  }
  while (!a.empty() && a.back() == 0) a.pop_back();
  return a;
}

Limbs power(uint64_t base, int n) {
  Limbs out = big(1);
  for (int i = 0; i < n; ++i) out = times(out, base);
  return out;
}

/// num ÷ den rounded down, for a quotient below 2^62.
int64_t quotient(const Limbs& num, const Limbs& den) {
  int64_t lo = 0, hi = int64_t{1} << 62;
  while (lo < hi) {
    const int64_t mid = lo + (hi - lo + 1) / 2;
    if (compare(times(den, static_cast<uint64_t>(mid)), num) <= 0) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}

struct Part {
  int64_t each = 0;   ///< the equal payment rounded down
  int64_t total = 0;  ///< the exact total of the payments rounded down
};

/// `amount` repaid in `count` equal payments, one each period, at `hundredths` (of a percent a
/// year) ÷ `periodsPerYear` a period.
Part amortised(int64_t amount, int32_t hundredths, int count, int periodsPerYear) {
  if (count == 0 || amount == 0) return {};
  if (hundredths == 0) return {amount / count, amount};
  const uint64_t d = 10000u * static_cast<uint64_t>(periodsPerYear);
  const uint64_t q = d + static_cast<uint64_t>(hundredths);
  const Limbs qn = power(q, count);
  const Limbs num = times(times(qn, static_cast<uint64_t>(amount)), static_cast<uint64_t>(hundredths));
  const Limbs den = times(minus(qn, power(d, count)), d);
  return {quotient(num, den), quotient(times(num, static_cast<uint64_t>(count)), den)};
}

}  // namespace

int bonusPaymentsWithin(int payments, int bonusesPerYear) { return payments * bonusesPerYear / 12; }

CreditPlan creditPlan(const CreditTerms& t) {
  if (t.financed <= 0 || t.financed > INT32_MAX) throw CreditRefused(f("元金は 1 円以上の金額を入れてください。"));
  if (t.annualRate < 0 || t.annualRate > 10000)
    throw CreditRefused(f("実質年率は 0 ～ 100 % の間で入れてください。"));
  if (std::find(std::begin(kCreditPayments), std::end(kCreditPayments), t.payments) == std::end(kCreditPayments))
    throw CreditRefused(f("支払回数は 2、6、12、24、36 回から選んでください。"));
  if (t.bonusesPerYear < 0 || t.bonusesPerYear > 2)
    throw CreditRefused(f("ボーナス払いは、なし・年 1 回・年 2 回から選んでください。"));
  if (t.bonusPart < 0) throw CreditRefused(f("ボーナス払い分にマイナスの金額は入れられません。"));
  if (t.bonusPart >= t.financed && t.bonusPart > 0)
    throw CreditRefused(f("ボーナス払い分は元金より少ない金額にしてください。"));
  const int bonusCount = bonusPaymentsWithin(t.payments, t.bonusesPerYear);
  if (t.bonusPart > 0 && t.bonusesPerYear == 0)
    throw CreditRefused(f("ボーナス払い分があるときは、ボーナス払いを年 1 回か年 2 回にしてください。"));
  if (t.bonusPart > 0 && bonusCount == 0)
    throw CreditRefused(f("支払回数 ") + std::to_string(t.payments) +
                        f(" 回のうちにはボーナス払いの月がありません。ボーナス払い分を 0 にするか、回数を増やしてください。"));

  const Part monthly = amortised(t.financed - t.bonusPart, t.annualRate, t.payments, 12);
  const Part bonus = amortised(t.bonusPart, t.annualRate, bonusCount, std::max(t.bonusesPerYear, 1));
  CreditPlan plan;
  plan.payments = t.payments;
  plan.monthly = monthly.each;
  plan.bonus = bonus.each;
  plan.bonusCount = bonusCount;
  // What rounding each payment down leaves of both parts is paid with the first payment.
  plan.first = monthly.each + (monthly.total - monthly.each * t.payments) + (bonus.total - bonus.each * bonusCount);
  plan.total = monthly.total + bonus.total;
  plan.charge = plan.total - t.financed;
  if (plan.total > INT32_MAX) throw CreditRefused(f("支払総額が大きすぎるため計算できません。"));
  return plan;
}

void fillPlan(table::Cursor& cursor, int number, const CreditPlan& plan, int bonusesPerYear) {
  if (number != 1 && number != 2) throw std::invalid_argument("plan 1 or 2");
  const std::string prefix = f("プラン") + std::to_string(number);
  auto field = [&](const char* rest) { return cursor.fieldIndex(prefix + f(rest)); };
  const int count = field("回数"), first = field("初回"), monthly = field("月々"), bonus = field("賞与"),
            bonusCount = field("賞与回数");
  if (cursor.state() == table::Cursor::State::Browse) cursor.edit();
  cursor.setInteger(count, plan.payments);
  cursor.setInteger(first, static_cast<int32_t>(plan.first));
  cursor.setInteger(monthly, static_cast<int32_t>(plan.monthly));
  if (plan.bonus > 0 && bonusesPerYear > 0) {
    cursor.setInteger(bonus, static_cast<int32_t>(plan.bonus));
    cursor.setInteger(bonusCount, bonusesPerYear);
  } else {
    cursor.clear(bonus);
    cursor.clear(bonusCount);
  }
}

}  // namespace vendaro::pricing
