/*
 * Describes the two reference tables, opens them in the CARDATA directory, and turns their rows
 * into choices an estimate can offer. It also reads, writes and applies the column width pairs of
 * their windows. Each schema is built on its first call, and every later call gets that same
 * object. taxChoices and insuranceChoices scan a table through the cursor and keep only amounts
 * that are present and fit 32 bits. Width pairs go from file to cursor through loadColumnWidths
 * and applyColumnWidths, and back to the file through saveColumnWidths.
 */
#include "pricing/reference_tables.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "platform/settings_file.h"
#include "platform/sjis.h"

namespace vendaro::pricing {
namespace {
// Both helpers turn the UTF-8 name into CP932 with sjis::lit. The lookups below ask fieldIndex for
// the same converted names, so the two must stay spelled alike.
table::FieldDef text(const char* utf8, int width) { return {sjis::lit(utf8), table::FieldType::Text, width, true}; }
table::FieldDef yen(const char* utf8) { return {sjis::lit(utf8), table::FieldType::Integer, 10, true}; }
}  // namespace

// This is a function-local static, so the schema is constructed once and shared by every cursor
// opened on it.
const table::TableSchema& carTaxSchema() {
  static const table::TableSchema schema("CarTax.db",
                                         {text("車種", 24), text("排気量", 14), yen("年税額"), yen("月割額")});
  return schema;
}

// insuranceChoices finds these premium fields by their 保険料 prefix, so the digits after the prefix
// must stay the months each premium covers.
const table::TableSchema& carInsureSchema() {
  static const table::TableSchema schema("CarInSure.db",
                                         {text("車種", 24), yen("保険料12"), yen("保険料13"), yen("保険料24"),
                                          yen("保険料25"), yen("保険料36"), yen("保険料37")});
  return schema;
}

// The directory is ensured before the open, so a first run without a CARDATA directory still gets
// a table.
std::unique_ptr<table::Cursor> openCarTaxTable(const std::string& cardataDirectory) {
  table::ensureDirectory(cardataDirectory);
  return table::Cursor::open(cardataDirectory, carTaxSchema());
}

std::unique_ptr<table::Cursor> openCarInsureTable(const std::string& cardataDirectory) {
  table::ensureDirectory(cardataDirectory);
  return table::Cursor::open(cardataDirectory, carInsureSchema());
}

namespace {

/// A stored amount, or nothing for an empty field.
std::optional<int64_t> amountOf(const table::Value& v) {
  // An Int is taken as it is, and a nonempty Text is read by sjis::leadingInt. An empty text, or a
  // value of any other kind, counts as no amount.
  if (v.kind == table::Value::Kind::Int) return v.integer;
  if (v.kind == table::Value::Kind::Text && !v.text.empty()) return sjis::leadingInt(v.text);
  return std::nullopt;
}

std::string textOf(const table::Value& v) {
  if (v.kind == table::Value::Kind::Text) return v.text;
  if (v.kind == table::Value::Kind::Int) return std::to_string(v.integer);
  return {};
}

}  // namespace

// Months outside 1 to 12 give an empty list before the table is read.
std::vector<ReferenceChoice> taxChoices(table::Cursor& carTax, int months) {
  std::vector<ReferenceChoice> out;
  if (months < 1 || months > 12) return out;
  const int kind = carTax.fieldIndex(sjis::lit("車種")), detail = carTax.fieldIndex(sjis::lit("排気量"));
  // For 12 months the yearly field is used and multiplied by 1. For any other count the monthly
  // field is multiplied: a 月割額 of 2500 over 5 months gives 12500.
  const int amount = carTax.fieldIndex(sjis::lit(months == 12 ? "年税額" : "月割額"));
  carTax.scanView(1, [&](const std::vector<table::Value>& row) {
    const auto a = amountOf(row[static_cast<std::size_t>(amount)]);
    if (!a) return;
    const int64_t total = *a * (months == 12 ? 1 : months);
    // A product outside the 32-bit range is skipped, so the cast below cannot wrap.
    if (total < INT32_MIN || total > INT32_MAX) return;
    out.push_back({textOf(row[static_cast<std::size_t>(kind)]), textOf(row[static_cast<std::size_t>(detail)]), months,
                   static_cast<int32_t>(total)});
  });
  return out;
}

std::vector<ReferenceChoice> insuranceChoices(table::Cursor& carInsure) {
  std::vector<ReferenceChoice> out;
  const std::string prefix = sjis::lit("保険料");
  const int kind = carInsure.fieldIndex(sjis::lit("車種"));
  std::vector<std::pair<int, int>> periods;  // field, months
  // The periods come from the schema, not a fixed list. Any field whose CP932 name starts with 保険料
  // and has more after it counts, and its months are the leading integer of the rest, so 保険料24
  // gives 24.
  for (int f = 0; f < carInsure.schema().fieldCount(); ++f) {
    const std::string& name = carInsure.schema().field(f).name;
    if (name.compare(0, prefix.size(), prefix) == 0 && name.size() > prefix.size())
      periods.emplace_back(f, sjis::leadingInt(name.substr(prefix.size())));
  }
  carInsure.scanView(1, [&](const std::vector<table::Value>& row) {
    for (const auto& [field, months] : periods) {
      const auto a = amountOf(row[static_cast<std::size_t>(field)]);
      if (a && *a >= INT32_MIN && *a <= INT32_MAX)
        out.push_back({textOf(row[static_cast<std::size_t>(kind)]), {}, months, static_cast<int32_t>(*a)});
    }
  });
  return out;
}

// Lines are paired as 0 and 1, then 2 and 3, and so on. With 5 lines the loop stops at i = 4,
// because 5 < 5 fails, so the fifth line is dropped.
std::vector<ColumnWidth> loadColumnWidths(const std::string& path) {
  SettingsLines lines = SettingsLines::load(path);
  std::vector<ColumnWidth> widths;
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2)
    widths.emplace_back(sjis::leadingInt(lines.text(i)), sjis::leadingInt(lines.text(i + 1)));
  return widths;
}

// Each pair is written as two lines, field then width, which is the order loadColumnWidths reads
// them back.
void saveColumnWidths(const std::string& path, const std::vector<ColumnWidth>& widths) {
  std::vector<std::string> lines;
  for (const auto& [field, width] : widths) {
    lines.push_back(std::to_string(field));
    lines.push_back(std::to_string(width));
  }
  writeSettingsLines(path, lines);
}

void applyColumnWidths(table::Cursor& cursor, const std::vector<ColumnWidth>& widths) {
  // Pairs are applied in list order, so a field listed twice ends with its last width.
  for (const auto& [field, width] : widths) {
    if (field < 1 || field > cursor.schema().fieldCount()) continue;
    cursor.setDisplayWidth(field - 1, std::max(width, 1));
  }
}

}  // namespace vendaro::pricing
