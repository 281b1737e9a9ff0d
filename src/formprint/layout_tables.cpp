/*
 * Keeps the print layouts in four tables: one layout record per row in EsPrtData, and item X, Y
 * and size records in three attribute tables whose row n belongs to layout n. Hooks on the layout
 * cursor call follow() after each scroll and post, so the attribute cursors stay on the same
 * record number as the layout cursor. Changes that span all four tables run inside four
 * transactions that are committed together. snapshot() and restore() copy every row out and write
 * back only the rows that differ, and removeUntouchedLayouts() drops untouched layouts from the
 * end.
 */
#include "formprint/layout_tables.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/sjis.h"

namespace vendaro::formprint {
namespace {

using table::FieldDef;
using table::FieldType;

std::vector<FieldDef> numbered(const char* prefixUtf8, FieldType type) {
  const std::string prefix = sjis::lit(prefixUtf8);
  std::vector<FieldDef> fields;
  fields.reserve(kItemCount);
  // Field names are the prefix followed by 1 to kItemCount, so with the prefix "サイズ" field k-1 is
  // "サイズk".
  for (int k = 1; k <= kItemCount; ++k) fields.push_back({prefix + std::to_string(k), type, 10, true});
  return fields;
}

table::TableSchema attributeSchema(const char* fileName, const char* prefixUtf8) {
  return table::TableSchema(fileName, numbered(prefixUtf8, FieldType::Integer));
}

// Only the exact text "True" counts; empty, null or any other text is false.
bool isTrue(const table::Cursor& cursor, int field) { return cursor.text(field) == "True"; }

/// The first fields of a new layout record; every other field is left empty.
const std::vector<std::optional<std::string>>& newLayoutValues() {
  // In field order: 印刷名 and 印刷フォーム empty, 印刷フォームの印刷 "False", and both paper sizes "10".
  static const std::vector<std::optional<std::string>> values = {std::nullopt, std::nullopt, std::string("False"),
                                                                 std::string("10"), std::string("10")};
  return values;
}

bool isEmpty(const table::Value& v) { return v.isNull() || (v.kind == table::Value::Kind::Text && v.text.empty()); }

/// True when stored record n holds what a new layout record was given and nothing else.
bool untouchedLayout(table::Cursor& data, int n) {
  const std::vector<table::Value> row = data.rowAt(n);
  const auto& fresh = newLayoutValues();
  for (std::size_t i = 0; i < row.size(); ++i) {
    const table::Value& v = row[i];
    if (i >= fresh.size() || !fresh[i]) {
      if (!isEmpty(v)) return false;
    } else if (v.isNull() || (v.kind == table::Value::Kind::Int ? std::to_string(v.integer) : v.text) != *fresh[i]) {
      return false;
    }
  }
  return true;
}

bool untouchedAttributes(table::Cursor& attributes, int n) {
  // An attribute table too short to have record n has nothing set for this layout.
  if (attributes.recordCount() < n) return true;
  for (const table::Value& v : attributes.rowAt(n))
    if (!v.isNull()) return false;
  return true;
}

}  // namespace

const table::TableSchema& layoutDataSchema() {
  static const table::TableSchema schema = [] {
    std::vector<FieldDef> fields = {
        {sjis::lit("印刷名"), FieldType::Text, 20, true},
        {sjis::lit("印刷フォーム"), FieldType::Text, 20, true},
        {sjis::lit("印刷フォームの印刷"), FieldType::Text, 5, true},
        {sjis::lit("印刷サイズＸ"), FieldType::Integer, 5, true},
        {sjis::lit("印刷サイズＹ"), FieldType::Integer, 5, true},
        {sjis::lit("連続印刷"), FieldType::Text, 5, true},
        {sjis::lit("日付の表示"), FieldType::Text, 5, true},
        {sjis::lit("日付の幅"), FieldType::Integer, 5, true},
    };
    // The kItemCount item fields come after the eight fixed layout fields.
    for (auto& item : numbered("項目", FieldType::Text)) fields.push_back(std::move(item));
    return table::TableSchema("EsPrtData.DB", std::move(fields));
  }();
  return schema;
}

const table::TableSchema& layoutPosXSchema() {
  static const table::TableSchema schema = attributeSchema("EsPrtPosX.DB", "Ｘ座標");
  return schema;
}

const table::TableSchema& layoutPosYSchema() {
  static const table::TableSchema schema = attributeSchema("EsPrtPosY.db", "Ｙ座標");
  return schema;
}

const table::TableSchema& layoutSizeSchema() {
  static const table::TableSchema schema = attributeSchema("EsPrtSize.DB", "サイズ");
  return schema;
}

// The product is taken in 64 bits and truncated, e.g. 210 mm gives 79590 / 100 = 795 units, and
// 795 units map back to 79500 / 379 = 209 mm, so a round trip can lose a millimetre.
int mmToLayoutUnits(int mm) { return static_cast<int>(int64_t{mm} * 379 / 100); }
int layoutUnitsToMm(int units) { return static_cast<int>(int64_t{units} * 100 / 379); }

std::unique_ptr<LayoutTables> LayoutTables::open(const std::string& cardataDirectory) {
  table::ensureDirectory(cardataDirectory);
  std::unique_ptr<LayoutTables> tables(new LayoutTables);
  tables->data_ = table::Cursor::open(cardataDirectory, layoutDataSchema());
  tables->posX_ = table::Cursor::open(cardataDirectory, layoutPosXSchema());
  tables->posY_ = table::Cursor::open(cardataDirectory, layoutPosYSchema());
  tables->size_ = table::Cursor::open(cardataDirectory, layoutSizeSchema());
  // Navigation and saving (an inserted record takes its place on post) both change the layout.
  LayoutTables* self = tables.get();
  tables->data_->afterScroll = [self](table::Cursor&) { self->follow(); };
  tables->data_->afterPost = [self](table::Cursor&) { self->follow(); };
  // Aligns the attribute cursors once for the record the layout cursor opened on.
  tables->follow();
  return tables;
}

void LayoutTables::follow() {
  const int n = data_->recNo();
  for (table::Cursor* attributes : {posX_.get(), posY_.get(), size_.get()})
    if (n > 0) attributes->setRecNo(n);
}

void LayoutTables::openLayout(int n) {
  data_->setRecNo(n);  // the attribute tables follow
  // Called directly as well, so the attribute cursors end on n whether or not the move ran the
  // scroll hook.
  follow();
}

void LayoutTables::ensureLayout(int n) {
  // Four tables, four files: each change is held open until all of them are written, so a failure
  // anywhere rolls every table back.
  table::Transaction inData(*data_), inX(*posX_), inY(*posY_), inSize(*size_);
  // Only appends: tables that already hold n or more records are left as they are, and the
  // attribute records start with no values.
  for (int count = data_->recordCount(); count < n; ++count) data_->appendRecord(newLayoutValues());
  for (table::Cursor* attributes : {posX_.get(), posY_.get(), size_.get()})
    for (int count = attributes->recordCount(); count < n; ++count) attributes->appendRecord({});
  inData.commit();
  inX.commit();
  inY.commit();
  inSize.commit();
  follow();
}

LayoutTables::Snapshot LayoutTables::snapshot() {
  auto rows = [](table::Cursor& c) {
    std::vector<std::vector<table::Value>> all;
    for (int n = 1, count = c.recordCount(); n <= count; ++n) all.push_back(c.rowAt(n));
    return all;
  };
  // The rows are in record order, so element i of each vector is record i + 1.
  return {rows(*data_), rows(*posX_), rows(*posY_), rows(*size_)};
}

namespace {

bool sameValue(const table::Value& a, const table::Value& b) {
  // A null equals only another null, and an Int never equals a Text even when they read the same.
  if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
  if (a.kind != b.kind) return false;
  return a.kind == table::Value::Kind::Int ? a.integer == b.integer : a.text == b.text;
}

/// Writes back the records that differ from `rows` and removes the records after them.
void putBack(table::Cursor& c, const std::vector<std::vector<table::Value>>& rows) {
  // Removes from the last record down, so the numbers of the records still to be compared do not
  // shift.
  for (int n = c.recordCount(); n > static_cast<int>(rows.size()); --n) {
    c.setRecNo(n);
    c.remove();
  }
  // After the removals the table holds no more records than `rows`, so rows[n - 1] always exists.
  for (int n = 1; n <= c.recordCount(); ++n) {
    const std::vector<table::Value>& was = rows[std::size_t(n - 1)];
    const std::vector<table::Value> now = c.rowAt(n);
    // Unchanged records are not edited, so they are not posted again.
    if (std::equal(was.begin(), was.end(), now.begin(), now.end(), sameValue)) continue;
    c.setRecNo(n);
    c.edit();
    for (std::size_t f = 0; f < was.size(); ++f) {
      const table::Value& v = was[f];
      if (v.isNull()) c.clear(static_cast<int>(f));
      else if (v.kind == table::Value::Kind::Int) c.setInteger(static_cast<int>(f), static_cast<int32_t>(v.integer));
      else c.setText(static_cast<int>(f), v.text);
    }
    c.post();
  }
}

}  // namespace

void LayoutTables::restore(const Snapshot& snapshot) {
  const int current = data_->recNo();
  // Each cursor is put into browse mode before any of them is moved or edited.
  for (table::Cursor* c : {data_.get(), posX_.get(), posY_.get(), size_.get()}) c->checkBrowseMode();
  {
    table::Transaction inData(*data_), inX(*posX_), inY(*posY_), inSize(*size_);
    // Attribute records first: moving the layout table makes them follow.
    putBack(*posX_, snapshot.posX);
    putBack(*posY_, snapshot.posY);
    putBack(*size_, snapshot.size);
    putBack(*data_, snapshot.data);
    inData.commit();
    inX.commit();
    inY.commit();
    inSize.commit();
  }
  const int count = data_->recordCount();
  // Reopens the layout that was current, clamped to the records that remain: with 3 left, 5
  // becomes 3 and 0 becomes 1.
  if (count > 0) openLayout(std::min(std::max(current, 1), count));
  else follow();
}

int LayoutTables::removeUntouchedLayouts(int first) {
  if (first < 1) first = 1;
  data_->checkBrowseMode();
  for (table::Cursor* attributes : {posX_.get(), posY_.get(), size_.get()}) attributes->checkBrowseMode();
  int removed = 0;
  {
    table::Transaction inData(*data_), inX(*posX_), inY(*posY_), inSize(*size_);
    for (int n = data_->recordCount(); n >= first; --n) {
      // Works backwards and stops at the first layout that is not untouched, so only a run at the
      // end goes: with 5 records and first 3, if 5 and 4 are untouched and 3 is not, 2 are
      // removed.
      if (!untouchedLayout(*data_, n)) break;
      bool attributesUntouched = true;
      for (table::Cursor* attributes : {posX_.get(), posY_.get(), size_.get()})
        attributesUntouched = attributesUntouched && untouchedAttributes(*attributes, n);
      if (!attributesUntouched) break;
      // Attribute records first: moving the layout table makes them follow.
      for (table::Cursor* attributes : {posX_.get(), posY_.get(), size_.get()}) {
        // An attribute table may be shorter than the layout table; it has no record n to remove.
        if (attributes->recordCount() < n) continue;
        attributes->setRecNo(n);
        attributes->remove();
      }
      data_->setRecNo(n);
      data_->remove();
      ++removed;
    }
    inData.commit();
    inX.commit();
    inY.commit();
    inSize.commit();
  }
  // Realigns the attribute cursors with wherever the removals left the layout cursor.
  follow();
  return removed;
}

std::string LayoutTables::printName() const { return data_->text(kPrintNameField); }
std::string LayoutTables::formName() const { return data_->text(kFormNameField); }
int LayoutTables::paperWidth() const { return data_->integer(kPaperWidthField); }
int LayoutTables::paperHeight() const { return data_->integer(kPaperHeightField); }
bool LayoutTables::printForm() const { return isTrue(*data_, kPrintFormField); }
bool LayoutTables::continuous() const { return isTrue(*data_, kContinuousField); }
bool LayoutTables::showDateUnits() const { return isTrue(*data_, kShowDateUnitsField); }
int LayoutTables::dateSpacing() const { return data_->integer(kDateSpacingField); }

std::string LayoutTables::item(int k) const {
  // An item number outside 1 to kItemCount reads as an empty item.
  if (k < 1 || k > kItemCount) return {};
  return data_->text(kFirstItemField + k - 1);
}

int LayoutTables::attribute(table::Cursor& cursor, int k) {
  const int n = data_->recNo();
  // Gives 0 when the item number is out of range, when there is no current layout, or when this
  // attribute cursor is not on the layout's record number (e.g. its table is too short).
  if (k < 1 || k > kItemCount || n == 0 || cursor.recNo() != n) return 0;
  // Attribute fields start at index 0, so item k is field k - 1.
  return cursor.integer(k - 1);
}

int LayoutTables::itemX(int k) { return attribute(*posX_, k); }
int LayoutTables::itemY(int k) { return attribute(*posY_, k); }
int LayoutTables::itemSize(int k) { return attribute(*size_, k); }

}  // namespace vendaro::formprint
