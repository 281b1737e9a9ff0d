#pragma once
// Instalment plans of a credit sale: what the customer pays each month and at each bonus for an
// amount financed at an annual percentage rate, computed to the yen.
//
// Conventions, as the manual states them for the dealer:
// - The monthly rate is the annual rate ÷ 12; the part paid by bonuses is amortised over the bonus
//   dates at the rate of one bonus period (annual ÷ 2 for two bonuses a year, the annual rate for
//   one). Each part is repaid in equal payments, the first one period after the contract.
// - The bonus dates fall every 6 months (two a year) or 12 months (one a year) within the months of
//   the plan: 24 payments with two bonuses a year hold 4 bonus payments, 6 payments with one hold
//   none.
// - Each payment is the exact equal payment rounded down to the yen; the total of a part is its
//   exact total rounded down to the yen; what the rounding leaves of both parts is added to the
//   first monthly payment. At 0 % the amount is divided evenly, the remainder in the first payment.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/table/cursor.h"

namespace vendaro::pricing {

/// Numbers of monthly payments a plan offers.
inline constexpr int kCreditPayments[] = {2, 6, 12, 24, 36};

/// What a plan is asked for.
struct CreditTerms {
  int64_t financed = 0;    ///< the amount financed, in yen
  int32_t annualRate = 0;  ///< 実質年率 in hundredths of a percent (3.9 % is 390)
  int payments = 0;        ///< number of monthly payments
  int bonusesPerYear = 0;  ///< 0, 1 or 2
  int64_t bonusPart = 0;   ///< the part of the amount paid by bonuses, in yen
};

/// A plan computed: `payments` monthly payments (the first one `first`, the others `monthly`) and
/// `bonusCount` bonus payments of `bonus`.
struct CreditPlan {
  int64_t first = 0;
  int64_t monthly = 0;
  int payments = 0;
  int64_t bonus = 0;
  int bonusCount = 0;
  int64_t total = 0;   ///< 分割支払金合計: every payment added up
  int64_t charge = 0;  ///< 分割手数料: the total less the amount financed
};

/// A plan that cannot be computed. what() says why in the dealer's words (CP932).
class CreditRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// How many bonus dates fall within `payments` months at `bonusesPerYear` bonuses a year.
int bonusPaymentsWithin(int payments, int bonusesPerYear);

/// The plan for the terms. Throws CreditRefused for an amount financed not above 0, a negative
/// rate, a number of payments or bonuses not offered, a bonus part below 0 or not below the amount,
/// a bonus part without bonus dates, or any payment or total beyond what an amount field holds.
CreditPlan creditPlan(const CreditTerms& terms);

/// Writes plan `number` (1 or 2) into the current estimate: プランN回数, 初回, 月々, and 賞与 and
/// 賞与回数 (bonuses a year), both left empty for a plan without bonuses. Puts the record into
/// edit state first if it is not.
void fillPlan(table::Cursor& cursor, int number, const CreditPlan& plan, int bonusesPerYear);

}  // namespace vendaro::pricing
