/*
 * Tests the estimate arithmetic: handlers run on leaving a typed-amount box, summing vehicle
 * lines, options, accessories, costs and down payments into the record's totals, taxing at the
 * current TaxRule and refusing any figure outside 32 bits. AmountsTest keeps one saved estimate in
 * a table under a temporary directory; a test writes figures with store, runs a handler on an
 * Amounts over the cursor, then reads fields back. Other tests read a saved quote's rate and
 * rounding back from its taxes, build the notice shown when they change, and parse, refuse and
 * show amount text.
 */
#include "pricing/amounts.h"

#include <climits>
#include <gtest/gtest.h>

#include "book/estimate_fields.h"
#include "book/estimate_table.h"
#include "platform/sjis.h"
#include "support/temp_dir.h"

namespace vendaro::pricing {
namespace {

std::string f(const char* utf8) { return sjis::lit(utf8); }

/// One stored estimate and the recalculations on it at a rate the test can change.
class AmountsTest : public ::testing::Test {
 protected:
  // Appends and posts one record holding only a creation date, so each test starts on a saved
  // record with the cursor in Browse, a state some tests assert.
  void SetUp() override {
    cursor = book::openEstimateTable(dir.path());
    cursor->append();
    cursor->setText(f("作成日"), f("平成１５年０３月２０日"));
    cursor->post();
  }

  /// Stores figures in the record as the bound boxes would and saves them.
  void store(std::initializer_list<std::pair<const char*, int32_t>> figures) {
    // store saves at once, so a later cancel in a loop undoes only the handler's unsaved writes
    // and the stored figures stay.
    cursor->edit();
    for (const auto& [field, value] : figures) cursor->setInteger(f(field), value);
    cursor->post();
  }
  int32_t at(const char* field) const { return cursor->integer(f(field)); }
  /// Every field of the record as text, to check that nothing was written.
  std::vector<std::string> snapshot() const {
    std::vector<std::string> out;
    // Reads by index over the whole schema, so a write to any field at all shows up as a
    // difference.
    for (int i = 0; i < cursor->schema().fieldCount(); ++i) out.push_back(cursor->text(i));
    return out;
  }
  Amounts amounts() {
    // The lambda reads rate and rounding when Amounts calls it, so a test may change either after
    // amounts() and the next handler uses the new values.
    return Amounts(*cursor, [this] { return TaxRule(rate, rounding); });
  }

  test::TempDir dir;
  std::unique_ptr<table::Cursor> cursor;
  int32_t rate = 5;
  TaxRounding rounding = TaxRounding::Down;
};

TEST_F(AmountsTest, VehicleBodyWithAnAdjustmentLineFeedsEveryTotal) {
  store({{"車両価格1", 1000000}, {"車両価格2", -50000}, {"車両価格4", 100000}, {"車両消費税4", 5000},
         {"小計", 20000}, {"諸費用合計", 80000}, {"諸費用消費税", 1000}, {"頭金合計", 300000}});
  amounts().DBEdit1Exit();
  // The handler leaves its writes unsaved with the record in Edit.
  EXPECT_EQ(cursor->state(), table::Cursor::State::Edit);
  EXPECT_EQ(at("車両価格3"), 950000);
  EXPECT_EQ(at("車両消費税3"), 47500);
  EXPECT_EQ(at("車両合計"), 950000 + 100000);
  EXPECT_EQ(at("車両消費税"), 47500 + 5000);
  EXPECT_EQ(at("販売合計"), 1050000 + 52500 + 80000 + 1000);
  EXPECT_EQ(at("見積金額"), 1183500 - 300000);
}

TEST_F(AmountsTest, EachVehicleLineTaxIsTruncatedTowardZero) {
  struct Case {
    int32_t amount;
    int32_t rate;
    int32_t tax;
  } cases[] = {{-1999, 5, -99}, {1999, 5, 99}, {19, 5, 0}, {-19, 5, 0}, {1999, 8, 159}, {-1999, 8, -159},
               {2000000000, 5, 100000000}, {-2000000000, 5, -100000000}};
  // −1,999 × 5 % is −99.95 and becomes −99: truncation goes toward zero on both signs.
  // 2,000,000,000 × 5 is past 32 bits, so the expected 100,000,000 needs the product formed in
  // wider arithmetic.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.amount << " at " << c.rate);
    store({{"車両価格6", c.amount}, {"車両価格3", 0}, {"車両価格4", 0}, {"車両価格5", 0}});
    rate = c.rate;
    amounts().DBEdit9Exit();
    EXPECT_EQ(at("車両消費税6"), c.tax);
    EXPECT_EQ(at("車両合計"), c.amount);
    // Discards the handler's writes so the next case starts again from store.
    cursor->cancel();
  }
}

TEST_F(AmountsTest, EachVehicleLineTaxIsRoundedAsTheCompanyChose) {
  // The rounding works on the size of the tax: a minus line mirrors the plus one.
  struct Case {
    int32_t amount;
    int32_t rate;
    int32_t down, nearest, up;
  } cases[] = {{1999, 5, 99, 100, 100},    {-1999, 5, -99, -100, -100}, {1990, 5, 99, 100, 100},
               {1989, 5, 99, 99, 100},     {-1989, 5, -99, -99, -100},  {2000, 5, 100, 100, 100},
               {19, 5, 0, 1, 1},           {-19, 5, 0, -1, -1},         {1001, 10, 100, 100, 101},
               {1005, 10, 100, 101, 101},  {0, 10, 0, 0, 0},            {1999999999, 5, 99999999, 100000000, 100000000}};
  // 1,989 at 5 % is 99.45: down and nearest give 99, up gives 100. 1,005 at 10 % is 100.5, which
  // nearest takes to 101.
  for (const auto& c : cases) {
    for (const auto& [chosen, tax] : {std::pair{TaxRounding::Down, c.down}, std::pair{TaxRounding::Nearest, c.nearest},
                                      std::pair{TaxRounding::Up, c.up}}) {
      SCOPED_TRACE(testing::Message() << c.amount << " at " << c.rate << " " << sjis::toUtf8(taxRoundingName(chosen)));
      store({{"車両価格6", c.amount}, {"車両価格3", 0}, {"車両価格4", 0}, {"車両価格5", 0}});
      rate = c.rate;
      rounding = chosen;
      amounts().DBEdit9Exit();
      EXPECT_EQ(at("車両消費税6"), tax);
      // With one line nonzero, the vehicle tax is that line's tax and the sale total is amount
      // plus tax.
      EXPECT_EQ(at("車両消費税"), tax);
      EXPECT_EQ(at("販売合計"), int64_t{c.amount} + tax);
      cursor->cancel();
    }
  }
}

TEST_F(AmountsTest, CostsAreRoundedOnceOnTheSubTotal) {
  // 10,001 + 10,001 at 5 % is 1,000.1 yen: rounded up once that is 1,001, not 501 + 501.
  struct Case {
    TaxRounding rounding;
    int32_t tax;
  } cases[] = {{TaxRounding::Down, 1000}, {TaxRounding::Nearest, 1000}, {TaxRounding::Up, 1001}};
  for (const auto& c : cases) {
    SCOPED_TRACE(sjis::toUtf8(taxRoundingName(c.rounding)));
    store({{"販売費用1", 10001}, {"販売費用2", 10001}});
    rounding = c.rounding;
    amounts().DBEdit17Exit();
    EXPECT_EQ(at("小計"), 20002);
    // The one rounded value goes into both the sub-total tax and the costs tax fields.
    EXPECT_EQ(at("小計消費税"), c.tax);
    EXPECT_EQ(at("諸費用消費税"), c.tax);
    EXPECT_EQ(at("見積金額"), 20002 + c.tax);
    cursor->cancel();
  }
}

TEST_F(AmountsTest, TheNoticeOfARecalculationNamesWhatChanged) {
  using R = TaxRounding;
  // Roundings are searched for in the notice by their display names, converted to UTF-8.
  const std::string down = sjis::toUtf8(taxRoundingName(R::Down)), nearest = sjis::toUtf8(taxRoundingName(R::Nearest));
  struct Case {
    const char* name;
    std::vector<TaxRule> stored;
    TaxRule today;
    std::vector<std::string> said;  // parts of the notice; none: nothing is said
  } cases[] = {
      {"quoted as today", {{10, R::Down}, {10, R::Nearest}}, {10, R::Nearest}, {}},
      {"another rate", {{8, R::Down}}, {10, R::Down}, {"8%", "10%"}},
      {"another rounding", {{10, R::Down}}, {10, R::Nearest}, {down, nearest}},
      {"both", {{8, R::Down}}, {10, R::Nearest}, {"8%", "10%", down, nearest}},
      {"taxes typed by hand", {}, {10, R::Down}, {"10%"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // No notice when today's rule is among the rules the stored taxes fit, as 10 % nearest is in
    // the first case; otherwise the notice names the rates or roundings that differ. With no
    // fitting rule, as for hand-typed taxes, it still names today's rate.
    const auto notice = recalculatedNotice(c.stored, c.today);
    // ASSERT guards the dereference of the notice below.
    ASSERT_EQ(notice.has_value(), !c.said.empty());
    for (const auto& part : c.said) EXPECT_NE(sjis::toUtf8(*notice).find(part), std::string::npos) << part;
  }
}

TEST_F(AmountsTest, VehicleTaxIsTheSumOfFourTruncatedLineTaxes) {
  store({{"車両価格3", 19}, {"車両価格4", 19}, {"車両価格5", 19}, {"車両価格6", 19},
         {"車両消費税3", 0}, {"車両消費税4", 0}, {"車両消費税5", 0}});
  auto a = amounts();
  // CarCalc taxes one line at a time: 19 × 5 % is 0.95, truncated to 0 on each of the four lines.
  for (int line = 3; line <= 6; ++line) a.CarCalc(line);
  EXPECT_EQ(at("車両合計"), 76);
  EXPECT_EQ(at("車両消費税"), 0);  // not 76 × 5 % = 3
}

TEST_F(AmountsTest, CostsAreTaxedOnceOnTheSubTotal) {
  store({{"販売費用1", 10010}, {"販売費用2", 10010}, {"車両価格3", 1000000}});
  amounts().DBEdit17Exit();
  EXPECT_EQ(at("小計"), 20020);
  EXPECT_EQ(at("小計消費税"), 1001);  // not 500 + 500
  EXPECT_EQ(at("諸費用消費税"), 1001);
  EXPECT_EQ(at("諸費用合計"), 20020);
  EXPECT_EQ(at("販売合計"), 1050000 + 20020 + 1001);
  EXPECT_EQ(at("見積金額"), 1071021);
}

TEST_F(AmountsTest, FeesTaxesAndInsuranceAreNeverTaxed) {
  store({{"販売費用1", 10010}, {"販売費用2", 10010}});
  amounts().DBEdit17Exit();
  // Posted so each later store edits from a saved base.
  cursor->post();
  const int32_t before = at("諸費用合計");
  const int32_t taxBefore = at("小計消費税");
  struct Case {
    const char* field;
    int32_t amount;
  } cases[] = {{"販売費用9", 30000}, {"販売費用13", 1}, {"税金1", 39500}, {"税金5", 7}, {"保険1", 22470}, {"保険3", 3}};
  int64_t added = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    store({{c.field, c.amount}});
    // added accumulates because every earlier case's field stays set after its post.
    added += c.amount;
    amounts().DBEdit17Exit();
    EXPECT_EQ(at("諸費用合計"), before + added);
    EXPECT_EQ(at("小計消費税"), taxBefore);
    EXPECT_EQ(at("諸費用消費税"), taxBefore);
    cursor->post();
  }
}

TEST_F(AmountsTest, LeavingAnOptionBoxReplacesAHandTypedLineFourByTheOptionTotal) {
  store({{"車両価格4", 123456}, {"オプション金額1", 50000}, {"オプション金額6", 30001}});
  amounts().DBEdit56Exit();
  EXPECT_EQ(at("オプション合計"), 80001);
  EXPECT_EQ(at("車両価格4"), 80001);
  EXPECT_EQ(at("車両消費税4"), 4000);
  EXPECT_EQ(at("車両合計"), 80001);
}

TEST_F(AmountsTest, LeavingAnAccessoryBoxSumsAllTenLines) {
  store({{"車両価格5", 9}, {"付属品金額1", 1000}, {"付属品金額7", 200}, {"付属品金額8", 30}, {"付属品金額10", 4}});
  amounts().DBEdit63Exit();
  EXPECT_EQ(at("付属品合計"), 1234);
  EXPECT_EQ(at("車両価格5"), 1234);
  EXPECT_EQ(at("車両消費税5"), 61);
}

TEST_F(AmountsTest, AHandTypedDownPaymentTotalIsUsedUntilADownPaymentBoxIsLeft) {
  store({{"車両価格3", 800000}, {"頭金合計", 120000}, {"頭金1", 50000}, {"頭金2", 20000}});
  amounts().DBEdit17Exit();  // a cost box: the typed total is taken as it stands
  // 800,000 plus its 40,000 tax; the quoted 720,000 is that less the typed 120,000.
  EXPECT_EQ(at("販売合計"), 840000);
  EXPECT_EQ(at("見積金額"), 720000);
  EXPECT_EQ(at("頭金合計"), 120000);
  // Leaving a down payment box sums the lines, 50,000 + 20,000, replacing the typed 120,000.
  amounts().DBEdit13Exit();
  EXPECT_EQ(at("頭金合計"), 70000);
  EXPECT_EQ(at("見積金額"), 770000);
}

TEST_F(AmountsTest, EveryRecalculationTakesEveryTaxToTheRateInEffect) {
  // An estimate quoted at 5 %, then the rate goes to 8 %: whichever box is left next, no tax of
  // the estimate stays at 5 %, and the sums of lines that box does not feed are kept.
  for (const auto& [box, handler] : Amounts::exitHandlers()) {
    SCOPED_TRACE(box);
    store({{"車両価格1", 1000000}, {"車両価格4", 100000}, {"車両価格5", 20000}, {"車両価格6", -5000},
           {"販売費用1", 30000}, {"販売費用9", 10000}, {"頭金1", 50000}, {"オプション金額1", 100000},
           {"付属品金額1", 20000}});
    rate = 5;
    auto a = amounts();
    // Three handlers at 5 % fill every tax field before the quote is saved.
    a.DBEdit1Exit();
    a.DBEdit17Exit();
    a.DBEdit13Exit();
    cursor->post();
    ASSERT_EQ(at("車両消費税4"), 5000);
    ASSERT_EQ(at("小計消費税"), 1500);
    // After a is built the rate goes to 8 %: lines of 1,000,000, 100,000, 20,000 and −5,000 give
    // 80,000, 8,000, 1,600 and −400, summing 89,200, and the 30,000 taxed cost gives 2,400 while
    // the untaxed 10,000 only joins the costs total.
    rate = 8;
    (a.*handler)();
    EXPECT_EQ(at("車両消費税3"), 80000);
    EXPECT_EQ(at("車両消費税4"), 8000);
    EXPECT_EQ(at("車両消費税5"), 1600);
    EXPECT_EQ(at("車両消費税6"), -400);
    EXPECT_EQ(at("車両消費税"), 89200);
    EXPECT_EQ(at("小計消費税"), 2400);
    EXPECT_EQ(at("諸費用消費税"), 2400);
    // 1,115,000 is the sum of the four lines, whichever handler ran.
    EXPECT_EQ(at("車両合計"), 1115000);
    EXPECT_EQ(at("諸費用合計"), 40000);
    EXPECT_EQ(at("販売合計"), 1115000 + 89200 + 40000 + 2400);
    EXPECT_EQ(at("見積金額"), at("販売合計") - 50000);
    cursor->cancel();
  }
  // An estimate nobody touches keeps its figures.
  rate = 5;
  store({{"車両価格3", 1000000}});
  amounts().DBEdit3Exit();
  cursor->post();
  rate = 10;
  cursor->first();
  EXPECT_EQ(at("車両消費税3"), 50000);
}

TEST_F(AmountsTest, LeavingABoxWithoutAChangeStillPutsTheRecordIntoEditState) {
  ASSERT_EQ(cursor->state(), table::Cursor::State::Browse);
  // Even with nothing to change the handler puts the record into Edit; every figure is blank, so
  // the quoted amount is 0.
  amounts().DBEdit13Exit();
  EXPECT_EQ(cursor->state(), table::Cursor::State::Edit);
  EXPECT_EQ(at("見積金額"), 0);
}

TEST_F(AmountsTest, TheRateOfAStoredQuoteIsReadFromItsTaxes) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, int32_t>> figures;
    std::vector<int32_t> rates;
  } cases[] = {
      {"quoted at 8 %", {{"車両価格3", 3000000}, {"車両消費税3", 240000}, {"小計", 50000}, {"小計消費税", 4000}}, {8}},
      {"quoted at 10 %", {{"車両価格3", 3000000}, {"車両消費税3", 300000}}, {10}},
      {"a tax typed by hand", {{"車両価格3", 3000000}, {"車両消費税3", 123}}, {}},
      {"lines taxed at two rates", {{"車両価格3", 1000}, {"車両消費税3", 80}, {"車両価格4", 1000}, {"車両消費税4", 100}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case first zeroes the fields the other cases set, so no figure carries over.
    store({{"車両価格3", 0}, {"車両消費税3", 0}, {"車両価格4", 0}, {"車両消費税4", 0}, {"小計", 0}, {"小計消費税", 0}});
    // Nothing taxed fits every rate.
    EXPECT_EQ(ratesOfStoredTaxes(*cursor).size(), 101u);
    cursor->edit();
    for (const auto& [field, value] : c.figures) cursor->setInteger(f(field), value);
    cursor->post();
    // 240,000 on 3,000,000 and 4,000 on 50,000 both fit 8 % only; 123 fits no rate; 80 and 100 on
    // 1,000 fit 8 % and 10 % apart, and no one rate fits both.
    EXPECT_EQ(ratesOfStoredTaxes(*cursor), c.rates);
  }
}

TEST_F(AmountsTest, TheRoundingOfAStoredQuoteIsReadFromItsTaxes) {
  // 1,999 at 10 % is 199.9 yen: 199 truncated, 200 rounded either other way.
  store({{"車両価格3", 1999}, {"車両消費税3", 200}});
  // Truncation gives 199, not the stored 200, so Down yields no rate.
  EXPECT_EQ(ratesOfStoredTaxes(*cursor, TaxRounding::Down), std::vector<int32_t>{});
  EXPECT_EQ(ratesOfStoredTaxes(*cursor, TaxRounding::Nearest), std::vector<int32_t>{10});
  EXPECT_EQ(ratesOfStoredTaxes(*cursor, TaxRounding::Up), std::vector<int32_t>{10});
  // Both rate and rounding pairs the stored tax fits are listed, here two at 10 %.
  EXPECT_EQ(rulesOfStoredTaxes(*cursor), (std::vector<TaxRule>{{10, TaxRounding::Nearest}, {10, TaxRounding::Up}}));
}

TEST_F(AmountsTest, AFigureLeavingTheThirtyTwoBitRangeIsNeverWritten) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, int32_t>> figures;
    Amounts::Handler handler;
    const char* tooLarge;
  } cases[] = {
      {"vehicle body sum", {{"車両価格1", INT32_MAX}, {"車両価格2", 1}}, &Amounts::DBEdit1Exit, "車両価格3"},
      {"negative body sum", {{"車両価格1", INT32_MIN}, {"車両価格2", -1}}, &Amounts::DBEdit1Exit, "車両価格3"},
      {"vehicle total", {{"車両価格3", INT32_MAX}, {"車両価格6", 1}}, &Amounts::DBEdit9Exit, "車両合計"},
      {"grand total", {{"車両価格3", 2000000000}, {"諸費用合計", 200000000}}, &Amounts::DBEdit3Exit, "販売合計"},
      {"quoted amount", {{"車両価格3", -2000000000}, {"頭金1", 100000000}}, &Amounts::DBEdit13Exit, "見積金額"},
      {"option total", {{"オプション金額1", INT32_MAX}, {"オプション金額2", INT32_MAX}}, &Amounts::DBEdit56Exit,
       "オプション合計"},
      {"cost sub-total", {{"販売費用1", INT32_MAX}, {"販売費用8", 1}}, &Amounts::DBEdit17Exit, "小計"},
      {"costs total", {{"販売費用1", 2000000000}, {"保険3", 200000000}}, &Amounts::DBEdit17Exit, "諸費用合計"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cursor->edit();
    for (int i = 0; i < cursor->schema().fieldCount(); ++i)
      if (cursor->schema().field(i).type == table::FieldType::Integer && i != book::kItemNumberField) cursor->clear(i);
    for (const auto& [field, value] : c.figures) cursor->setInteger(f(field), value);
    cursor->post();
    // Taken after posting: a failed handler must leave every field as saved and the cursor back in
    // Browse.
    const auto before = snapshot();
    auto a = amounts();
    try {
      (a.*c.handler)();
      ADD_FAILURE() << "no overflow reported";
    } catch (const AmountTooLarge& e) {
      // The exception names the field, and its message contains that name too.
      EXPECT_EQ(e.field(), f(c.tooLarge));
      EXPECT_NE(std::string(e.what()).find(f(c.tooLarge)), std::string::npos);
    }
    EXPECT_EQ(cursor->state(), table::Cursor::State::Browse);
    EXPECT_EQ(snapshot(), before);
  }
}

TEST_F(AmountsTest, AHugeRateIsRefusedInsteadOfWrappingTheTax) {
  // 100,000,000 at 10,000 % would be 10,000,000,000 yen, past 32 bits, so the handler throws
  // before writing anything.
  store({{"車両価格6", 100000000}});
  rate = 10000;
  const auto before = snapshot();
  auto a = amounts();
  EXPECT_THROW(a.DBEdit9Exit(), AmountTooLarge);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(AmountsTest, AFailedRecalculationLeavesTheTotalsStaleUntilOneSucceeds) {
  // INT32_MAX + 1 overflows the cost sub-total.
  store({{"販売費用1", INT32_MAX}, {"販売費用2", 1}, {"頭金1", 7}});
  auto a = amounts();
  EXPECT_FALSE(a.stale());
  EXPECT_THROW(a.DBEdit17Exit(), AmountTooLarge);
  EXPECT_TRUE(a.stale());
  // Another box left meanwhile: the costs are tried again first, so nothing is written.
  const auto before = snapshot();
  EXPECT_THROW(a.DBEdit13Exit(), AmountTooLarge);
  EXPECT_EQ(snapshot(), before);
  EXPECT_TRUE(a.stale());
  // Once the figure is put right, whichever box is left next makes the totals whole again.
  cursor->edit();
  cursor->setInteger(f("販売費用1"), 1000);
  // The pending cost and down payment work runs too: 1,001 at 5 % is 50.05, taxed 50, and 1,051
  // less the 7 down payment is quoted.
  a.DBEdit1Exit();
  EXPECT_FALSE(a.stale());
  EXPECT_EQ(at("小計"), 1001);
  EXPECT_EQ(at("諸費用合計"), 1001);
  EXPECT_EQ(at("小計消費税"), 50);
  EXPECT_EQ(at("頭金合計"), 7);  // the down payment box left meanwhile has its turn too
  EXPECT_EQ(at("見積金額"), 1051 - 7);
  // A failure forgotten (its record cancelled) leaves nothing to run again.
  cursor->setInteger(f("オプション金額1"), INT32_MAX);
  cursor->setInteger(f("オプション金額2"), 1);
  EXPECT_THROW(a.DBEdit56Exit(), AmountTooLarge);
  // forgetStale drops the pending option failure, so the next handler does not retry it and does
  // not throw.
  a.forgetStale();
  EXPECT_FALSE(a.stale());
  EXPECT_NO_THROW(a.DBEdit13Exit());
}

// Accepted: full-width digits, commas only in groups of three, a yen mark before or 円 after, a
// sign on either side of the yen mark, and blanks of either width around; anything else, or a
// value past 32 bits, is nullopt.
TEST(AmountText, IsReadAsPeopleTypeIt) {
  struct Case {
    const char* typed;
    std::optional<int32_t> amount;
  } cases[] = {
      {"1200000", 1200000},      {"1,200,000", 1200000},     {"１２０００００", 1200000}, {"￥1,200,000", 1200000},
      {"\\1,200,000", 1200000},  {"１，２００，０００円", 1200000}, {" 1,200,000円 ", 1200000}, {"-1,999", -1999},
      {"－１９９９", -1999},       {"￥-500", -500},           {"-￥500", -500},             {"+12", 12},
      {"　３００", 300},          {"0", 0},                   {"999", 999},                {"2,147,483,647", INT32_MAX},
      {"-2147483648", INT32_MIN}, {"", std::nullopt},          {" ", std::nullopt},         {"abc", std::nullopt},
      {"1,20,000", std::nullopt}, {"1200,000", std::nullopt}, {"1,200,00", std::nullopt},  {",200", std::nullopt},
      {"1,200,", std::nullopt},   {"1.200.000", std::nullopt}, {"12 000", std::nullopt},   {"円", std::nullopt},
      {"--5", std::nullopt},      {"5円円", std::nullopt},       {"2147483648", std::nullopt}, {"1e6", std::nullopt},
      {"百", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(readAmount(f(c.typed)), c.amount);
    // A readable amount is stored as its plain decimal; unreadable text is returned unchanged.
    EXPECT_EQ(amountToStore(f(c.typed)), c.amount ? std::to_string(*c.amount) : f(c.typed));
  }
  // The string ends in a lone lead byte.
  EXPECT_EQ(readAmount(std::string("12\x82", 3)), std::nullopt);  // a cut two-byte character
}

TEST(AmountText, WhatABoxCannotStoreIsSaidInTheDealersWords) {
  struct Case {
    const char* typed;
    const char* stored;   // nullptr: refused
    const char* refusal;  // the reason given
  } cases[] = {
      {"1,200,000", "1200000", nullptr},
      {"", "", nullptr},
      {"  ", "", nullptr},
      {"-2,147,483,648", "-2147483648", nullptr},
      {"abc", nullptr, "'abc' は金額として読めません。数字で入力してください。"},
      {"1,20,000", nullptr, "'1,20,000' は金額として読めません。数字で入力してください。"},
      {"99999999999", nullptr, "'99999999999' は金額が大きすぎます。2,147,483,647 円までの金額を入力してください。"},
      {"2,147,483,648円", nullptr, "'2,147,483,648円' は金額が大きすぎます。2,147,483,647 円までの金額を入力してください。"},
      {"－９９９９９９９９９９９", nullptr,
       "'－９９９９９９９９９９９' はマイナスの金額が大きすぎます。-2,147,483,648 円までの金額を入力してください。"},
  };
  // Empty or blank input stores ""; otherwise AmountRefused quotes the typed text and says whether
  // it is unreadable, too large or too far negative, naming the limit.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    if (c.stored) {
      EXPECT_EQ(storedAmount(f(c.typed)), c.stored);
      continue;
    }
    try {
      storedAmount(f(c.typed));
      ADD_FAILURE() << "stored";
    } catch (const AmountRefused& e) {
      EXPECT_EQ(e.what(), f(c.refusal));
    }
  }
}

TEST(AmountText, IsShownGroupedInThrees) {
  struct Case {
    const char* stored;
    const char* shown;
  } cases[] = {
      {"1850490", "1,850,490"}, {"0", "0"},           {"999", "999"},       {"1000", "1,000"},
      {"-1999", "-1,999"},      {"-350", "-350"},     {"2147483647", "2,147,483,647"},
      {"-2147483648", "-2,147,483,648"},              {"", ""},             {"abc", "abc"},
      {"100000", "100,000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // A comma goes in every three digits from the right, after any minus sign; non-numeric text
    // passes through unchanged.
    EXPECT_EQ(shownAmount(c.stored), c.shown);
  }
}

TEST(AmountExits, EveryTypedAmountBoxOfTheSheetRecalculates) {
  std::vector<std::string> boxes;
  for (const auto& [box, handler] : Amounts::exitHandlers()) boxes.push_back(box);
  // Every Yen field's control must have an exit handler; three derived boxes must have one too,
  // and the five quiet boxes must not.
  for (const auto& field : book::estimateFields()) {
    if (field.kind != book::FieldKind::Yen) continue;
    SCOPED_TRACE(field.nameUtf8);
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), field.control), boxes.end());
  }
  for (const char* derivedButLeft : {"DBEdit3", "DBEdit5", "DBEdit7"})
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), derivedButLeft), boxes.end());
  for (const char* quiet : {"DBEdit16", "DBEdit75", "DBEdit43", "DBEdit62", "DBEdit70"})
    EXPECT_EQ(std::find(boxes.begin(), boxes.end(), quiet), boxes.end()) << quiet;
}

}  // namespace
}  // namespace vendaro::pricing
