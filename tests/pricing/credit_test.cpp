/*
 * Checks the instalment plans that creditPlan computes and the way fillPlan writes them into an
 * estimate record. Each plan is compared with hand-worked figures and with a closed annuity
 * formula evaluated in long double, for every offered payment count. The plans are split into a
 * monthly part and a bonus part. Payments are rounded down to the yen, and what the rounding
 * leaves is added to the first payment. Other tests cover the counting of bonus dates, the refusal
 * of terms that give no plan, and fillPlan changing only the plan fields.
 */
#include "pricing/credit.h"

#include <cmath>
#include <gtest/gtest.h>

#include "book/estimate_table.h"
#include "platform/sjis.h"
#include "support/temp_dir.h"

namespace vendaro::pricing {
namespace {

// Field names and values are written in UTF-8 here and passed through sjis::lit so they compare
// with what the table holds.
std::string f(const char* utf8) { return sjis::lit(utf8); }

/// One part of a plan (the monthly or the bonus part) by the closed formula in long double:
/// each payment and the part's total, both rounded down to the yen.
struct Part {
  int64_t each = 0;
  int64_t total = 0;
};
// The rate is in hundredths of a percent per year, so 390 at 12 periods gives r = 0.039 / 12 =
// 0.00325 per month. A count of 0 gives an empty part, which is the case when a plan has no bonus
// dates.
Part closedFormula(int64_t amount, int32_t hundredths, int count, int periodsPerYear) {
  if (count == 0) return {};
  // At 0 % the amount is split evenly and the total is exactly the amount: 1,000,000 over 36 gives
  // 27,777 each with a total of 1,000,000.
  if (hundredths == 0) return {amount / count, amount};
  const long double r = hundredths / 10000.0L / periodsPerYear;
  const long double x = amount * r / (1 - powl(1 + r, -count));
  return {static_cast<int64_t>(floorl(x)), static_cast<int64_t>(floorl(x * count))};
}

CreditPlan expectedPlan(const CreditTerms& t) {
  // For example 24 payments with 2 bonuses a year gives 24 * 2 / 12 = 4 bonus payments, and 6
  // payments with 1 bonus gives 0.
  const int bonusCount = t.payments * t.bonusesPerYear / 12;
  const Part m = closedFormula(t.financed - t.bonusPart, t.annualRate, t.payments, 12);
  const Part b = t.bonusesPerYear ? closedFormula(t.bonusPart, t.annualRate, bonusCount, t.bonusesPerYear) : Part{};
  CreditPlan p;
  p.monthly = m.each;
  // The first payment absorbs the rounding remainders of both parts: 1,000,000 at 0 % over 36
  // leaves 1,000,000 - 27,777 * 36 = 28, so the first payment is 27,805.
  p.first = m.each + (m.total - m.each * t.payments) + (b.total - b.each * bonusCount);
  p.payments = t.payments;
  p.bonus = b.each;
  p.bonusCount = bonusCount;
  p.total = m.total + b.total;
  p.charge = p.total - t.financed;
  return p;
}

// Comparing field by field makes a failure name the figure that differs.
void expectPlan(const CreditPlan& got, const CreditPlan& want) {
  EXPECT_EQ(got.first, want.first);
  EXPECT_EQ(got.monthly, want.monthly);
  EXPECT_EQ(got.payments, want.payments);
  EXPECT_EQ(got.bonus, want.bonus);
  EXPECT_EQ(got.bonusCount, want.bonusCount);
  EXPECT_EQ(got.total, want.total);
  EXPECT_EQ(got.charge, want.charge);
}

TEST(CreditPlanTest, FiguresCheckedByHand) {
  // Worked out apart with exact fractions: payments rounded down, what they leave in the first.
  struct Case {
    CreditTerms terms;
    // Plan values are in the order first, monthly, payments, bonus, bonusCount, total, charge. In
    // the first row 43,380 * 24 + 10 = 1,041,130 and the charge is 1,041,130 - 1,000,000.
    CreditPlan plan;
  } cases[] = {
      {{1000000, 390, 24, 0, 0}, {43390, 43380, 24, 0, 0, 1041130, 41130}},
      {{1000000, 390, 24, 2, 300000}, {30375, 30366, 24, 78691, 4, 1043557, 43557}},
      {{2500000, 490, 36, 2, 600000}, {56879, 56859, 36, 108747, 6, 2699426, 199426}},
      {{300000, 1500, 6, 2, 50000}, {43510, 43508, 6, 53750, 1, 314800, 14800}},
      {{1234567, 990, 12, 1, 234567}, {87873, 87869, 12, 257789, 1, 1312221, 77654}},
      {{100, 990, 36, 0, 0}, {10, 3, 36, 0, 0, 115, 15}},
      // 0 %: the amount divided evenly, the remainder in the first payment, no charge.
      {{1000000, 0, 36, 0, 0}, {27805, 27777, 36, 0, 0, 1000000, 0}},
      {{1000000, 0, 24, 2, 200000}, {33341, 33333, 24, 50000, 4, 1000000, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.terms.financed << " at " << c.terms.annualRate << " in " << c.terms.payments
                                    << ", bonuses " << c.terms.bonusesPerYear << " of " << c.terms.bonusPart);
    expectPlan(creditPlan(c.terms), c.plan);
  }
}

// Sweeps amounts down to 2 yen and rates down to one hundredth of a percent, over every payment
// count in kCreditPayments and 0 to 2 bonuses a year.
TEST(CreditPlanTest, EveryPlanOfferedAgreesWithTheClosedFormulaToTheYen) {
  const int64_t amounts[] = {2, 99999, 1000000, 2345678, 98765432};
  const int32_t rates[] = {0, 1, 290, 390, 499, 990, 1500, 2999};
  for (int64_t amount : amounts)
    for (int32_t rate : rates)
      for (int payments : kCreditPayments)
        for (int bonuses = 0; bonuses <= 2; ++bonuses) {
          // Terms with bonuses but no bonus date inside the term are refused by creditPlan, so the
          // closed formula has nothing to compare them with.
          if (bonuses && bonusPaymentsWithin(payments, bonuses) == 0) continue;
          const int64_t bonusPart = bonuses ? amount / 3 : 0;
          const CreditTerms terms{amount, rate, payments, bonuses, bonusPart};
          SCOPED_TRACE(testing::Message() << amount << " at " << rate << " in " << payments << ", bonuses "
                                          << bonuses << " of " << bonusPart);
          const CreditPlan plan = creditPlan(terms);
          expectPlan(plan, expectedPlan(terms));
          // The payments must add up to the total: the first, then payments - 1 monthly payments,
          // then every bonus payment.
          EXPECT_EQ(plan.first + plan.monthly * (payments - 1) + plan.bonus * plan.bonusCount, plan.total);
        }
}

TEST(CreditPlanTest, BonusDatesFallEverySixOrTwelveMonths) {
  struct Case {
    int payments, bonusesPerYear, count;
  } cases[] = {{2, 2, 0}, {6, 2, 1}, {6, 1, 0}, {12, 2, 2}, {12, 1, 1}, {24, 2, 4}, {36, 1, 3}, {36, 2, 6}, {36, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.payments << " payments, " << c.bonusesPerYear << " a year");
    EXPECT_EQ(bonusPaymentsWithin(c.payments, c.bonusesPerYear), c.count);
  }
}

// Each set of terms must throw CreditRefused with a message. Any other exception escapes the try
// and fails the test.
TEST(CreditPlanTest, TermsThatGiveNoPlanAreRefused) {
  const CreditTerms cases[] = {
      {0, 390, 24, 0, 0},                  // nothing financed
      {-1000, 390, 24, 0, 0},              // a negative amount
      {1000000, -1, 24, 0, 0},             // a negative rate
      {1000000, 390, 10, 0, 0},            // a number of payments not offered
      {1000000, 390, 24, 3, 100000},       // three bonuses a year
      {1000000, 390, 24, 2, -1},           // a negative bonus part
      {1000000, 390, 24, 2, 1000000},      // everything by bonuses
      {1000000, 390, 24, 0, 100000},       // a bonus part without bonuses
      {1000000, 390, 6, 1, 100000},        // no bonus date within 6 months
      {2000000000, 2999, 36, 0, 0},        // a total beyond what an amount field holds
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(testing::Message() << t.financed << " at " << t.annualRate << " in " << t.payments << ", bonuses "
                                    << t.bonusesPerYear << " of " << t.bonusPart);
    try {
      creditPlan(t);
      ADD_FAILURE() << "no refusal";
    } catch (const CreditRefused& e) {
      EXPECT_FALSE(std::string(e.what()).empty());
    }
  }
}

// Plan 2's bonus fields are set to 5 and 2 beforehand so the test can see them cleared when plan 2
// has no bonus.
TEST(CreditPlanTest, APlanFillsItsFiveFieldsAndNoOther) {
  test::TempDir dir;
  auto cursor = book::openEstimateTable(dir.path());
  cursor->append();
  cursor->setText(f("作成日"), f("令和０８年１２月１３日"));
  cursor->setInteger(f("見積金額"), 1000000);
  cursor->setInteger(f("プラン2賞与"), 5);
  cursor->setInteger(f("プラン2賞与回数"), 2);
  cursor->post();
  std::vector<std::string> before;
  for (int i = 0; i < cursor->schema().fieldCount(); ++i) before.push_back(cursor->text(i));

  // The last argument is what lands in the 賞与回数 field: plan 1 shows 2 there, although the plan
  // itself has 4 bonus payments.
  fillPlan(*cursor, 1, creditPlan({1000000, 390, 24, 2, 300000}), 2);
  fillPlan(*cursor, 2, creditPlan({1000000, 390, 36, 0, 0}), 0);
  // fillPlan leaves the record in edit mode without posting it.
  EXPECT_EQ(cursor->state(), table::Cursor::State::Edit);
  const std::pair<const char*, const char*> filled[] = {
      {"プラン1回数", "24"}, {"プラン1初回", "30375"}, {"プラン1月々", "30366"}, {"プラン1賞与", "78691"},
      {"プラン1賞与回数", "2"}, {"プラン2回数", "36"}, {"プラン2初回", "29497"}, {"プラン2月々", "29479"},
      {"プラン2賞与", ""}, {"プラン2賞与回数", ""}};
  for (const auto& [field, text] : filled) {
    SCOPED_TRACE(field);
    EXPECT_EQ(cursor->text(f(field)), text);
  }
  for (int i = 0; i < cursor->schema().fieldCount(); ++i) {
    const std::string& name = cursor->schema().field(i).name;
    // rfind with position 0 is a prefix test. Every field whose name starts with プラン is skipped,
    // and each remaining field must keep the text it had after the post.
    if (name.rfind(f("プラン"), 0) == 0) continue;
    EXPECT_EQ(cursor->text(i), before[static_cast<std::size_t>(i)]) << sjis::toUtf8(name);
  }
}

}  // namespace
}  // namespace vendaro::pricing
