/*
 * Builds the plain-A4 estimate sheet once, as ruled lines, captions and print items placed in
 * tenths of a millimetre, and installs it into the layout tables and the layout list. Builder
 * collects everything into one PlainEstimateSheet. buildSheet lays the sections out from the top
 * of the page down, and each block returns its bottom edge so that the next one starts below it.
 * Items are converted to layout units as they are added, while lines and captions stay in tenths.
 * installPlainEstimate writes the form image, appends one record to each of the four tables,
 * commits the four transactions only after all appends, opens that layout and rewrites the list.
 * The declined flag lives in its own settings file in the program directory.
 */
#include "formprint/plain_estimate.h"

#include <algorithm>
#include <cstdint>

#include "platform/safe_file.h"
#include "platform/settings_file.h"
#include "platform/sjis.h"
#include "platform/table/cursor.h"

namespace vendaro::formprint {
namespace {

// Every place below is in tenths of a millimetre. The sheet keeps 6 mm from every edge; the
// column of the price lines is caption, amount and consumption tax.
constexpr int kLeft = 60, kRight = 2040;
// Price blocks on the left end 2 mm short of this line and those on the right start 2 mm past it,
// which leaves a 4 mm gutter between them.
constexpr int kMid = 1050;  // the two halves of the price lines
// These are the heights of a data row and of a section header band. A block's height is kHead plus
// its rows times kRow, so seven price rows take 45 + 350 = 395.
constexpr int kRow = 50, kHead = 45;
constexpr int kThin = 2, kBold = 4;
constexpr int kAmountCells = 11;  // 99,999,999 and a sign
// In amount(), a field's width in layout units is cells × kPitch × points / 100, rounded to the
// nearest unit.
constexpr int kPitch = 50;        // the default character pitch of a printer set

// Collects the sheet's lines, captions and items in the order they are drawn. Boxes are given in
// tenths of a millimetre, and only text() and amount() turn positions into layout units.
class Builder {
 public:
  PlainEstimateSheet sheet;

  void line(int x1, int y1, int x2, int y2, int weight = kThin) { sheet.lines.push_back({x1, y1, x2, y2, weight}); }
  // Draws four lines around the box, bold unless a weight is given. Blocks draw their rows first
  // and their frame last.
  void frame(const SheetBox& b, int weight = kBold) {
    line(b.left, b.top, b.right, b.top, weight);
    line(b.left, b.bottom, b.right, b.bottom, weight);
    line(b.left, b.top, b.left, b.bottom, weight);
    line(b.right, b.top, b.right, b.bottom, weight);
  }
  void caption(const char* text, int x, int y, int points = 7, bool centred = false) {
    sheet.captions.push_back({text, x, y, points, centred});
  }
  /// Text from the left of a box, 1 mm in, its line (1.45 em at 9 points) in the middle of a row.
  void text(const std::string& expression, const SheetBox& box, int points = 9) {
    // The item sits 0.2 mm below the box top, and its position is rounded to layout units here.
    // For example, a box at left 60 puts the item at (70 × 379 + 500) / 1000 = 27.
    sheet.items.push_back({expression, tenthsToLayoutUnits(box.left + 10), tenthsToLayoutUnits(box.top + 2), points,
                           box, false});
  }
  /// An amount right-aligned with separators, ending 1.5 mm inside the box's right edge.
  void amount(const std::string& field, const SheetBox& box, int points = 9, int cells = kAmountCells) {
    // Worked example: a tax cell that ends at 1030 tenths gives end = (1015 × 379 + 500) / 1000 =
    // 385. Eleven cells at 9 points are (11 × 50 × 9 + 50) / 100 = 50 units wide, so the item
    // starts at 335.
    const int end = tenthsToLayoutUnits(box.right - 15);
    const int fieldUnits = (cells * kPitch * points + 50) / 100;
    // The field name carries its width in cells after a '$', and the item is flagged right-aligned
    // so that its box edge is kept clear.
    sheet.items.push_back({field + "$" + std::to_string(cells), end - fieldUnits, tenthsToLayoutUnits(box.top + 2),
                           points, box, true});
  }

  /// A section header band across [left, right) at y with its title and column heads.
  void header(int left, int right, int y, const char* title, const std::vector<std::pair<int, const char*>>& heads) {
    // The band is framed with a thin line, and each column head is centred on the x it is given.
    frame({left, y, right, y + kHead}, kThin);
    caption(title, left + 10, y + 4, 7);
    for (const auto& [x, head] : heads) caption(head, x, y + 4, 7, true);
  }

  /// A price block of rows: caption item, amount, and (when given) its consumption tax.
  struct PriceRow {
    std::string caption;  ///< item expression of the caption
    std::string amount;
    std::string tax;
  };
  // Returns the block's bottom so the caller can start the next block below it. Measured from the
  // right edge, the amount column is 25 mm wide and the tax column 22 mm, whatever the block's
  // width.
  int priceBlock(int left, int right, int y, const char* title, const std::vector<PriceRow>& rows) {
    const int amountLeft = right - 470, taxLeft = right - 220;
    header(left, right, y, title, {{(amountLeft + taxLeft) / 2, "金額"}, {(taxLeft + right) / 2, "消費税"}});
    int top = y + kHead;
    for (const PriceRow& r : rows) {
      // Each row's bottom rule is drawn as the row is placed. The frame drawn after the loop
      // supplies the block's outer edges.
      line(left, top + kRow, right, top + kRow);
      text(r.caption, {left, top, amountLeft, top + kRow});
      // An empty amount or tax name leaves that cell blank, as in the rows that have no
      // consumption tax.
      if (!r.amount.empty()) amount(r.amount, {amountLeft, top, taxLeft, top + kRow});
      if (!r.tax.empty()) amount(r.tax, {taxLeft, top, right, top + kRow});
      top += kRow;
    }
    frame({left, y, right, top});
    // The column dividers run from y, through the header band, down to the last row.
    line(amountLeft, y, amountLeft, top);
    line(taxLeft, y, taxLeft, top);
    return top;
  }
};

/// "#amount\0<caption": the caption prints only when the amount is not zero.
std::string whenNotZero(const std::string& amountField, const std::string& caption) {
  // The backslash is doubled, so the expression holds a backslash followed by 0, not a NUL
  // character.
  return "#" + amountField + "\\0<" + caption;
}
std::string fixedCaption(const std::string& amountField, const char* caption) {
  // Puts '@' before the caption text and passes it to whenNotZero with the same amount field.
  return whenNotZero(amountField, std::string("@") + caption);
}

// The last section, the remarks, ends at 2910, exactly 6 mm above the foot of the 297 mm sheet.
// kRight likewise sits 6 mm inside the 210 mm width.
PlainEstimateSheet buildSheet() {
  Builder b;
  // The title.
  b.caption("御見積書", 1050, 60, 22, true);
  // Draws two thin rules 1 mm apart under the title, centred on the page's middle at 1050.
  b.line(800, 170, 1300, 170, kThin);
  b.line(800, 180, 1300, 180, kThin);

  // The customer.
  {
    const int labelRight = 260, right = 1100;
    int top = 200;
    // The outer box is fixed before the rows move top: 50 + 80 + 50 + 100 + 50 spans 200 to 530.
    const SheetBox all{kLeft, top, right, top + 50 + 80 + 50 + 100 + 50};
    // Each call draws the label and the row's bottom rule, advances top by the row height and
    // returns the value box to the right of the label column. The rows must therefore be made in
    // printed order.
    auto row = [&](const char* label, int height) {
      SheetBox value{labelRight, top, right, top + height};
      b.caption(label, kLeft + 10, top + 6, 7);
      b.line(kLeft, top + height, right, top + height);
      top += height;
      return value;
    };
    b.text("ふりがな", row("ふりがな", 50), 8);
    // The name row is 8 mm tall. Its item is pushed directly so that it sits 1 mm down at 11
    // points, rather than text()'s 0.2 mm down at 9 points.
    const SheetBox name = row("お名前", 80);
    // 11 points: a name and its 様 of up to 42 bytes fit.
    b.sheet.items.push_back({"氏名　様", tenthsToLayoutUnits(name.left + 10), tenthsToLayoutUnits(name.top + 10), 11,
                             name, false});
    b.text("郵便番号", row("郵便番号", 50));
    // The 10 mm address row is printed as two 5 mm lines, each its own item.
    const SheetBox address = row("ご住所", 100);
    // An address of up to 52 bytes (82.6 mm at 9 points) prints whole on the first line; a longer
    // one goes on two lines, at its first full-width blank.
    b.text("^住所,　,前,52", {address.left, address.top, address.right, address.top + 50});
    b.text("^住所,　,後,52", {address.left, address.top + 50, address.right, address.bottom});
    b.text("電話番号", row("電話番号", 50));
    // The frame and the label divider come last and cover the full height fixed in all.
    b.frame(all);
    b.line(labelRight, all.top, labelRight, all.bottom);
  }

  // The dates, the company and its seal.
  {
    const int left = 1140, labelRight = 1340;
    int top = 200;
    // Draws two rows, the date made and the validity limit, from 200 to 300. Only in the second
    // row do the caption and the field name differ.
    for (const auto& [label, field] : {std::pair{"作成日", "作成日"}, std::pair{"有効期限", "見積有効期限"}}) {
      b.caption(label, left + 10, top + 6, 7);
      b.text(field, {labelRight, top, kRight, top + kRow});
      b.line(left, top + kRow, kRight, top + kRow);
      top += kRow;
    }
    // Framed from the fixed 200, because top has already moved on to 300.
    b.frame({left, 200, kRight, top});
    b.line(labelRight, 200, labelRight, top);

    // Seven 4.5 mm lines of the dealer's own details run from 320 to 635, left of the seal box.
    // The seal box spans 1820 to 2020 across and 340 to 560 down.
    const int companyTop = 320, companyRow = 45, sealLeft = 1820;
    static const char* const lines[] = {"自社名", "自社名付", "自住所", "自電話番号", "自社情報追加１", "自社情報追加２",
                                        "自社情報追加３"};
    int y = companyTop;
    for (const char* field : lines) {
      // Each line ends 2 mm before the seal box.
      b.text(field, {left, y, sealLeft - 20, y + companyRow}, 8);
      y += companyRow;
    }
    b.frame({sealLeft, companyTop + 20, kRight - 20, companyTop + 240}, kThin);
    b.caption("印", kRight - 80, companyTop + 30, 7);
  }

  // The vehicle.
  {
    // The vehicle section runs from 680 to 825: a 4.5 mm header and two 5 mm rows.
    const int top = 680;
    b.header(kLeft, kRight, top, "車両", {});
    // Cells as wide as their values usually are (9 points: 1.59 mm a byte), a 15 mm caption in each.
    const int labelWidth = 150;
    struct Cell {
      const char* caption;
      const char* field;
      int width;
    };
    // Each row's widths add up to 1980, the full width from kLeft to kRight, so the last cell
    // meets the frame.
    const Cell rows[2][5] = {{{"車種", "車種", 600},
                              {"型式", "型式", 380},
                              {"排気量", "排気量", 260},
                              {"ミッション", "ミッション", 300},
                              {"車体色", "車体色", 440}},
                             {{"年式", "年式", 330},
                              {"車検満期", "車検満期", 360},
                              {"登録番号", "登録番号", 480},
                              {"走行距離", "走行距離", 330},
                              {"コメント", "コメント", 480}}};
    for (int r = 0; r < 2; ++r) {
      const int y = top + kHead + r * kRow;
      int x = kLeft;
      for (const Cell& c : rows[r]) {
        // The caption is drawn at 6 points, 1.4 mm down, and the value starts after the 15 mm
        // caption.
        b.caption(c.caption, x + 10, y + 14, 6);
        b.text(c.field, {x + labelWidth, y, x + c.width, y + kRow});
        // No divider is drawn at the left edge or at the far right edge, because the frame draws
        // both.
        if (x > kLeft) b.line(x, y, x, y + kRow);
        x += c.width;
      }
      b.line(kLeft, y + kRow, kRight, y + kRow);
    }
    b.frame({kLeft, top, kRight, top + kHead + 2 * kRow});
  }

  // The price lines: the vehicle, the sales costs and the statutory fees on the left; taxes and
  // insurance, the totals, the down payment and the quoted amount on the right.
  int leftBottom = 0;
  {
    // Starting at 840 leaves 1.5 mm below the vehicle section, which ends at 825.
    int y = 840;
    // Each block starts 1 mm below the previous one: the three left blocks end at 1235, 1740 and
    // 2045.
    y = b.priceBlock(kLeft, kMid - 20, y, "車両価格",
                     {{fixedCaption("車両価格1", "車両本体価格"), "車両価格1", ""},
                      {whenNotZero("車両価格2", "車両項目2"), "車両価格2", ""},
                      {fixedCaption("車両価格3", "車両本体課税対象額"), "車両価格3", "車両消費税3"},
                      {fixedCaption("車両価格4", "メーカーオプション"), "車両価格4", "車両消費税4"},
                      {fixedCaption("車両価格5", "付属品・特別仕様"), "車両価格5", "車両消費税5"},
                      {whenNotZero("車両価格6", "車両項目6"), "車両価格6", "車両消費税6"},
                      {fixedCaption("車両合計", "車両価格合計"), "車両合計", "車両消費税"}});
    y = b.priceBlock(kLeft, kMid - 20, y + 10, "販売諸費用",
                     {{fixedCaption("販売費用1", "検査登録手続代行費用"), "販売費用1", ""},
                      {fixedCaption("販売費用2", "車庫証明手続代行費用"), "販売費用2", ""},
                      {fixedCaption("販売費用3", "下取車諸手続代行費用"), "販売費用3", ""},
                      {fixedCaption("販売費用4", "納車費用"), "販売費用4", ""},
                      {fixedCaption("販売費用5", "廃車処理費用"), "販売費用5", ""},
                      {fixedCaption("販売費用6", "預り行政書士料"), "販売費用6", ""},
                      {whenNotZero("販売費用7", "販売項目7"), "販売費用7", ""},
                      {whenNotZero("販売費用8", "販売項目8"), "販売費用8", ""},
                      {fixedCaption("小計", "小計"), "小計", "小計消費税"}});
    y = b.priceBlock(kLeft, kMid - 20, y + 10, "預り法定費用",
                     {{fixedCaption("販売費用9", "預り法定費用（非課税）"), "販売費用9", ""},
                      {fixedCaption("販売費用10", "・検査登録"), "販売費用10", ""},
                      {fixedCaption("販売費用11", "・車庫証明"), "販売費用11", ""},
                      {fixedCaption("販売費用12", "・下取車"), "販売費用12", ""},
                      {whenNotZero("販売費用13", "販売項目13"), "販売費用13", ""}});
    // Kept so that the lists can be placed below the taller left column.
    leftBottom = y;
  }
  {
    const int left = kMid + 20;
    int y = 840;
    // The right-hand blocks end at 1285, 1440 and 1695.
    y = b.priceBlock(left, kRight, y, "税金・保険料",
                     {{fixedCaption("税金1", "自動車税"), "税金1", ""},
                      {fixedCaption("税金2", "自動車取得税"), "税金2", ""},
                      {fixedCaption("税金3", "自動車重量税"), "税金3", ""},
                      {fixedCaption("税金4", "下取車未納自動車税"), "税金4", ""},
                      {whenNotZero("税金5", "税金項目5"), "税金5", ""},
                      {fixedCaption("保険1", "自賠責保険"), "保険1", ""},
                      {fixedCaption("保険2", "任意保険"), "保険2", ""},
                      {whenNotZero("保険3", "保険項目3"), "保険3", ""}});
    // The months of the automobile tax and the compulsory insurance, in the tax column of their
    // rows, which those lines do not use.
    const int taxLeft = kRight - 220, firstRow = 840 + kHead;
    // The month count takes 2 cells, (2 × 50 × 9 + 50) / 100 = 9 units wide, and ends 1.5 mm
    // before the 9 mm 'ヶ月' cell. Both print only when 税金1 is not zero.
    b.amount(whenNotZero("税金1", "税金月数"), {taxLeft, firstRow, kRight - 90, firstRow + kRow}, 9, 2);
    b.text(fixedCaption("税金1", "ヶ月"), {kRight - 90, firstRow, kRight, firstRow + kRow}, 8);
    // 自賠責保険 is the sixth row of the block, five rows below the first: 885 + 250 = 1135.
    const int insuranceRow = firstRow + 5 * kRow;
    b.amount(whenNotZero("保険1", "保険月数"), {taxLeft, insuranceRow, kRight - 90, insuranceRow + kRow}, 9, 2);
    b.text(fixedCaption("保険1", "ヶ月"), {kRight - 90, insuranceRow, kRight, insuranceRow + kRow}, 8);

    y = b.priceBlock(left, kRight, y + 10, "合計",
                     {{fixedCaption("諸費用合計", "諸費用合計"), "諸費用合計", "諸費用消費税"},
                      {fixedCaption("販売合計", "合計"), "販売合計", ""}});
    y = b.priceBlock(left, kRight, y + 10, "頭金",
                     {{fixedCaption("頭金1", "頭金(現金)"), "頭金1", ""},
                      {fixedCaption("頭金2", "下取車価格"), "頭金2", ""},
                      {whenNotZero("頭金3", "頭金項目3"), "頭金3", ""},
                      {fixedCaption("頭金合計", "頭金合計"), "頭金合計", ""}});
    // The quoted amount, larger, in a double frame of its own.
    const int top = y + 30, bottom = top + 90, amountLeft = kRight - 470;
    // The quoted-amount box starts 3 mm under the down-payment block and spans 1725 to 1815, with
    // a thin inner frame 1 mm inside it.
    const SheetBox inner{left + 10, top + 10, kRight - 10, bottom - 10};
    // The caption is pushed directly so that it sits 0.5 mm down at 12 points, in the inner box up
    // to the amount column.
    b.sheet.items.push_back({fixedCaption("見積金額", "お見積金額"), tenthsToLayoutUnits(inner.left + 10),
                             tenthsToLayoutUnits(inner.top + 5), 12, {inner.left, inner.top, amountLeft, inner.bottom},
                             false});
    // At 12 points, 11 cells are (11 × 50 × 12 + 50) / 100 = 66 units wide.
    b.amount("見積金額", {amountLeft, inner.top, inner.right, inner.bottom}, 12);
    b.frame({left, top, kRight, bottom});
    b.frame(inner, kThin);
  }

  // Maker options on the left, accessories on the right, the trade-in under the options.
  const int listTop = leftBottom + 30;
  // Draws a titled list of count numbered item and amount rows from listTop, with the amount
  // column taking the right 30 mm, and returns the list's bottom.
  auto listBlock = [&](int left, int right, const char* title, const char* itemPrefix, const char* amountPrefix,
                       int count) {
    const int amountLeft = right - 300;
    b.header(left, right, listTop, title, {{(amountLeft + right) / 2, "金額"}});
    int top = listTop + kHead;
    for (int k = 1; k <= count; ++k) {
      const std::string n = std::to_string(k);
      b.text(std::string(itemPrefix) + n, {left, top, amountLeft, top + kRow});
      b.amount(std::string(amountPrefix) + n, {amountLeft, top, right, top + kRow});
      b.line(left, top + kRow, right, top + kRow);
      top += kRow;
    }
    b.frame({left, listTop, right, top});
    b.line(amountLeft, listTop, amountLeft, top);
    return top;
  };
  // The options end at 2075 + 45 + 300 = 2420, and the accessories at 2075 + 45 + 500 = 2620.
  int y = listBlock(kLeft, kMid - 20, "メーカーオプション", "オプション項目", "オプション金額", 6);
  const int accessoriesBottom = listBlock(kMid + 20, kRight, "付属品・特別仕様", "付属品項目", "付属品金額", 10);
  {
    // The trade-in block sits 1 mm under the options, and its width is split into two halves of
    // paired cells.
    const int top = y + 10, right = kMid - 20, half = (kLeft + right) / 2, labelWidth = 150;
    b.header(kLeft, right, top, "下取車", {});
    const char* const cells[][2] = {{"車名", "下取車1"}, {"登録番号", "下取車2"}, {"車台番号", "下取車3"},
                                    {"型式", "下取車4"},   {"年式", "下取車5"},     {"車検満期", "下取車6"},
                                    {"走行距離", "下取車7"}};
    int row = top + kHead;
    for (int i = 0; i < 7; ++i) {
      // Even-numbered cells go in the left half and odd-numbered cells in the right half.
      const int x = i % 2 == 0 ? kLeft : half, cellRight = i % 2 == 0 ? half : right;
      b.caption(cells[i][0], x + 10, row + 14, 6);
      b.text(cells[i][1], {x + labelWidth, row, cellRight, row + kRow});
      // A row closes after each right-hand cell and after the seventh cell, which stands alone.
      // The seven cells therefore take four rows, ending at 2475 + 200 = 2675.
      if (i % 2 == 1 || i == 6) {
        b.line(kLeft, row + kRow, right, row + kRow);
        row += kRow;
      }
    }
    b.line(half, top + kHead, half, row);
    b.frame({kLeft, top, right, row});
    // The plans go below whichever block ends lower: max(2675, 2620) = 2675.
    y = std::max(row, accessoriesBottom);
  }

  // The two instalment plans.
  {
    const int top = y + 20;
    // These are the column edges of the plan table; the outermost edges are the sheet's margins.
    const int columns[] = {kLeft, 360, 560, 900, 1240, 1580, kRight};
    b.header(kLeft, kRight, top, "お支払プラン",
             {{(columns[1] + columns[2]) / 2, "回数"},
              {(columns[2] + columns[3]) / 2, "初回"},
              {(columns[3] + columns[4]) / 2, "月々"},
              {(columns[4] + columns[5]) / 2, "ボーナス"},
              {(columns[5] + columns[6]) / 2, "ボーナス回数（年）"}});
    int row = top + kHead;
    for (int p = 1; p <= 2; ++p) {
      const std::string plan = "プラン" + std::to_string(p);
      // The plan's label prints only when its count is not zero.
      b.text(whenNotZero(plan + "回数", p == 1 ? "@プラン１" : "@プラン２"), {columns[0], row, columns[1], row + kRow});
      // Counts get 3 cells instead of the usual 11.
      b.amount(plan + "回数", {columns[1], row, columns[2], row + kRow}, 9, 3);
      b.amount(plan + "初回", {columns[2], row, columns[3], row + kRow});
      b.amount(plan + "月々", {columns[3], row, columns[4], row + kRow});
      b.amount(plan + "賞与", {columns[4], row, columns[5], row + kRow});
      b.amount(plan + "賞与回数", {columns[5], row, columns[6], row + kRow}, 9, 3);
      b.line(kLeft, row + kRow, kRight, row + kRow);
      row += kRow;
    }
    // Only the interior dividers are drawn here, below the header band; the frame draws the outer
    // edges.
    for (int c = 1; c < 6; ++c) b.line(columns[c], top + kHead, columns[c], row);
    b.frame({kLeft, top, kRight, row});
    y = row;
  }

  // Remarks.
  {
    // The remarks run from 2860 to 2910.
    const int top = y + 20, labelRight = 260;
    b.caption("備考", kLeft + 10, top + 6, 7);
    b.text("備考", {labelRight, top, kRight, top + kRow});
    b.frame({kLeft, top, kRight, top + kRow});
    b.line(labelRight, top, labelRight, top + kRow);
  }
  return b.sheet;
}

// This file holds a single setting line: whether the offer was declined.
const char* const kDeclinedFile = "EsPlainForm.INI";

}  // namespace

int tenthsToLayoutUnits(int tenths) {
  // The 64-bit product avoids overflow, and adding ±500 before the truncating division rounds half
  // away from zero. So 60 gives (22740 + 500) / 1000 = 23, and -60 gives -23.
  return static_cast<int>((int64_t{tenths} * 379 + (tenths < 0 ? -500 : 500)) / 1000);
}

const PlainEstimateSheet& plainEstimateSheet() {
  // Built on the first call and kept for the rest of the program, so every caller shares the same
  // sheet.
  static const PlainEstimateSheet sheet = buildSheet();
  return sheet;
}

const std::string& plainEstimateName() {
  // Converted once to CP932 so that it compares byte for byte with the names stored in the layout
  // table.
  static const std::string name = sjis::lit("見積書（Ａ４普通紙）");
  return name;
}

std::string plainEstimateFormFileName() { return "見積書（Ａ４普通紙）.jpg"; }

bool listHasPlainEstimate(const LayoutList& list) {
  const auto layouts = list.layouts();
  // Compares each listed name exactly against the CP932 name.
  return std::any_of(layouts.begin(), layouts.end(),
                     [](const LayoutListEntry& e) { return e.name == plainEstimateName(); });
}

bool isNewLayoutBook(LayoutTables& tables, const std::string& programDirectory) {
  // Both conditions are needed: a book that has layout records, or a list file, has been given
  // layouts before.
  return tables.layoutCount() == 0 && !fileExists(joinPath(programDirectory, "EsPrintName.INI"));
}

int plainEstimateRecord(LayoutTables& tables) {
  // Scans the layout names in order; the first match wins. Returning 0 means none, since layout
  // numbers start at 1.
  for (int r = 1, count = tables.layoutCount(); r <= count; ++r)
    if (tables.data().rowAt(r)[kPrintNameField].text == plainEstimateName()) return r;
  return 0;
}

int installPlainEstimate(LayoutTables& tables, const std::string& programDirectory, std::string_view formJpeg) {
  // An image file that is already present under this name is never overwritten.
  const std::string image = joinPath(programDirectory, plainEstimateFormFileName());
  // The form holds nothing personal: it may stay readable by everyone, like the blank form.
  if (!fileExists(image)) writeFileWhole(image, formJpeg, 0644);

  LayoutList list;
  list.read(programDirectory);
  // A book that holds it already (another seat of a shared book added it) only lists it.
  if (const int held = plainEstimateRecord(tables)) {
    // The tables stay as they are. The list gains an entry for the held record and a new-layout
    // entry one past the last record, and is written with every record's name.
    std::vector<LayoutListEntry> entries = list.layouts();
    entries.push_back({plainEstimateName(), std::to_string(held)});
    entries.push_back({newLayoutName(), std::to_string(tables.layoutCount() + 1)});
    list.setEntries(entries);
    std::vector<std::string> names;
    for (int r = 1; r <= tables.layoutCount(); ++r) names.push_back(tables.data().rowAt(r)[kPrintNameField].text);
    list.writeByEditor(programDirectory, names);
    return held;
  }
  const PlainEstimateSheet& sheet = plainEstimateSheet();
  // The new layout's number, one past the last layout record.
  const int n = tables.layoutCount() + 1;
  {
    // One transaction per table. None is committed until all four records have been appended.
    table::Transaction inData(tables.data()), inX(tables.posX()), inY(tables.posY()), inSize(tables.size());
    // Attribute tables a layout record was once inserted without are brought level first.
    for (table::Cursor* attributes : {&tables.posX(), &tables.posY(), &tables.size()})
      for (int count = attributes->recordCount(); count < n - 1; ++count) attributes->appendRecord({});
    // One slot per field up to 項目240. Slots left empty are items the sheet does not use.
    std::vector<std::optional<std::string>> data(std::size_t(kFirstItemField + kItemCount));
    data[kPrintNameField] = plainEstimateName();
    data[kFormNameField] = plainEstimateName();
    // The form image prints with the items, printing is not continuous, dates print as stored and
    // the date spacing is 0.
    data[kPrintFormField] = boolText(true);
    data[kPaperWidthField] = std::to_string(kPlainPaperWidth);
    data[kPaperHeightField] = std::to_string(kPlainPaperHeight);
    data[kContinuousField] = boolText(false);
    data[kShowDateUnitsField] = boolText(true);
    data[kDateSpacingField] = "0";
    std::vector<std::optional<std::string>> xs(kItemCount), ys(kItemCount), sizes(kItemCount);
    // Items fill 項目1 onward in the order the builder added them; any beyond the 240th are not
    // stored.
    for (std::size_t k = 0; k < sheet.items.size() && k < std::size_t(kItemCount); ++k) {
      const SheetItem& item = sheet.items[k];
      // Expressions are built as UTF-8 and stored after conversion by sjis::lit. The positions are
      // already in layout units, and the size is the point size.
      data[kFirstItemField + k] = sjis::lit(item.expression);
      xs[k] = std::to_string(item.x);
      ys[k] = std::to_string(item.y);
      sizes[k] = std::to_string(item.points);
    }
    // Because of the padding above, this append lands at record n in all four tables.
    tables.data().appendRecord(data);
    tables.posX().appendRecord(xs);
    tables.posY().appendRecord(ys);
    tables.size().appendRecord(sizes);
    // Committed only after all four appends have returned.
    inData.commit();
    inX.commit();
    inY.commit();
    inSize.commit();
  }
  // Makes the new layout current in all four tables.
  tables.openLayout(n);

  // The list names the book's layouts in their order, then the new one; the new-layout entry
  // comes last, numbered one past the last record.
  std::vector<LayoutListEntry> entries = list.layouts();
  entries.push_back({plainEstimateName(), std::to_string(n)});
  entries.push_back({newLayoutName(), std::to_string(n + 1)});
  list.setEntries(entries);
  std::vector<std::string> names;
  // Names are read back from the layout table, so the list is written with every record's name,
  // the new one included.
  for (int r = 1; r <= n; ++r) names.push_back(tables.data().rowAt(r)[kPrintNameField].text);
  list.writeByEditor(programDirectory, names);
  return n;
}

bool plainEstimateDeclined(const std::string& programDirectory) {
  // Reads the first line as a boolean, false when it is not set.
  return SettingsLines::load(joinPath(programDirectory, kDeclinedFile)).boolean(0, false);
}

void rememberPlainEstimateDeclined(const std::string& programDirectory) {
  // Overwrites the file with a single true line.
  writeSettingsLines(joinPath(programDirectory, kDeclinedFile), {boolText(true)});
}

}  // namespace vendaro::formprint
