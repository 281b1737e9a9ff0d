/*
 * Tests LayoutTables, which keeps one layout-data table and three per-item attribute tables (X
 * position, Y position and size) side by side. A layout is identified by its record number,
 * counted from 1. ensureLayout grows all four tables together and rolls back if any post fails.
 * Moving the data cursor, whether through openLayout or through data() navigation, brings the
 * attribute tables to the same layout. removeUntouchedLayouts trims unused layouts from the end,
 * and snapshot/restore round-trip every record of every table.
 */
#include "formprint/layout_tables.h"

#include <gtest/gtest.h>

#include "platform/settings_file.h"
#include "platform/sjis.h"
#include "support/temp_dir.h"

namespace vendaro::formprint {
namespace {

// Converts a UTF-8 literal with sjis::lit so that field names and texts compare byte for byte with
// what the tables store.
std::string cp(const char* utf8) { return sjis::lit(utf8); }

TEST(LayoutTables, ANewInstallationGetsFourEmptyTables) {
  test::TempDir dir;
  const std::string cardata = dir.file("CARDATA");
  auto tables = LayoutTables::open(cardata);
  for (const char* file : {"EsPrtData.DB", "EsPrtPosX.DB", "EsPrtPosY.db", "EsPrtSize.DB"}) {
    SCOPED_TRACE(file);
    EXPECT_TRUE(fileExists(joinPath(cardata, file)));
  }
  EXPECT_EQ(tables->layoutCount(), 0);
  EXPECT_EQ(tables->current(), 0);
  // With no layout open, an item reads as empty text and its position as zero rather than failing.
  EXPECT_EQ(tables->item(1), "");
  EXPECT_EQ(tables->itemX(1), 0);

  const auto& data = layoutDataSchema();
  // Eight fixed fields come before one text field per item. Item names count from 1 while field
  // indices count from kFirstItemField, so item 240 sits at kFirstItemField + 239 and item 241
  // finds nothing (-1).
  ASSERT_EQ(data.fieldCount(), 8 + kItemCount);
  EXPECT_EQ(data.field(kDateSpacingField).name, cp("日付の幅"));
  EXPECT_EQ(data.find(cp("項目1")), kFirstItemField);
  EXPECT_EQ(data.find(cp("項目240")), kFirstItemField + 239);
  EXPECT_EQ(data.find(cp("項目241")), -1);
  struct Attr {
    const table::TableSchema& schema;
    const char* last;
  } const attrs[] = {{layoutPosXSchema(), "Ｘ座標240"}, {layoutPosYSchema(), "Ｙ座標240"}, {layoutSizeSchema(), "サイズ240"}};
  for (const auto& a : attrs) {
    SCOPED_TRACE(a.schema.fileName());
    ASSERT_EQ(a.schema.fieldCount(), kItemCount);
    // The last attribute name ends in 240 and sits at kItemCount - 1, so these checks only hold
    // when kItemCount is 240.
    EXPECT_EQ(a.schema.find(cp(a.last)), kItemCount - 1);
    for (const auto& f : a.schema.fields()) ASSERT_EQ(f.type, table::FieldType::Integer);
  }
}

TEST(LayoutTables, MakingALayoutExistFillsEveryTableAndANewLayoutIsBlank) {
  test::TempDir dir;
  auto tables = LayoutTables::open(dir.path());
  // The editor's navigator can add a layout record alone, without its attribute records.
  tables->data().append();
  tables->data().setText(kPrintNameField, cp("注文書"));
  tables->data().post();
  // A bare append on the data table leaves the attribute tables untouched, so they now lag one
  // record behind.
  EXPECT_EQ(tables->posX().recordCount(), 0);

  // The navigator's record counts as layout 1, so only layouts 2 and 3 are added, and each
  // attribute table is filled up to 3 records, including one for layout 1.
  tables->ensureLayout(3);
  EXPECT_EQ(tables->layoutCount(), 3);
  for (table::Cursor* c : {&tables->posX(), &tables->posY(), &tables->size()}) EXPECT_EQ(c->recordCount(), 3);

  tables->openLayout(1);
  EXPECT_EQ(tables->printName(), cp("注文書"));  // an existing layout is left alone
  tables->openLayout(3);
  EXPECT_EQ(tables->current(), 3);
  EXPECT_EQ(tables->printName(), "");
  EXPECT_EQ(tables->formName(), "");
  // A new layout starts with a 10 by 10 paper size, every flag false, and every item empty or
  // zero.
  EXPECT_EQ(tables->paperWidth(), 10);
  EXPECT_EQ(tables->paperHeight(), 10);
  EXPECT_FALSE(tables->printForm());
  EXPECT_FALSE(tables->continuous());
  EXPECT_FALSE(tables->showDateUnits());
  EXPECT_EQ(tables->dateSpacing(), 0);
  EXPECT_EQ(tables->item(kItemCount), "");
  EXPECT_EQ(tables->itemSize(kItemCount), 0);

  tables->ensureLayout(2);  // already there: nothing is added
  EXPECT_EQ(tables->layoutCount(), 3);
}

TEST(LayoutTables, MakingALayoutExistIsAllOrNothing) {
  test::TempDir dir;
  auto tables = LayoutTables::open(dir.path());
  tables->ensureLayout(1);
  int posted = 0;
  // The second post into the size table fails, after records for the new layouts have already been
  // posted elsewhere.
  tables->size().beforePost = [&posted](table::Cursor&) {
    if (++posted == 2) throw table::TableError("disk full");
  };
  EXPECT_THROW(tables->ensureLayout(4), table::TableError);
  // Every table falls back to its single record, so the records posted before the failure are
  // undone too.
  EXPECT_EQ(tables->layoutCount(), 1);
  for (table::Cursor* c : {&tables->posX(), &tables->posY(), &tables->size()}) EXPECT_EQ(c->recordCount(), 1);
}

TEST(LayoutTables, AttributeTablesFollowTheLayoutTable) {
  test::TempDir dir;
  {
    auto tables = LayoutTables::open(dir.path());
    tables->ensureLayout(3);
    for (int n = 1; n <= 3; ++n) {
      tables->openLayout(n);
      tables->data().edit();
      tables->data().setText(kFirstItemField + 9, cp("氏名") + std::to_string(n));
      tables->data().setText(kShowDateUnitsField, "True");
      tables->data().post();
      for (auto* c : {&tables->posX(), &tables->posY(), &tables->size()}) {
        c->edit();
        // Attribute field 9 is item 10. Positions are stored as n*100 and sizes as n, so each
        // layout's values can be told apart, e.g. layout 3 reads 300 and 3.
        c->setInteger(9, n * (c == &tables->size() ? 1 : 100));
        c->post();
      }
    }
  }
  // Opening the tables again makes every value below come from the files rather than from cursor
  // buffers.
  auto tables = LayoutTables::open(dir.path());  // read back from the files
  struct Step {
    const char* name;
    std::function<void(LayoutTables&)> move;
    int layout;
  } const steps[] = {
      {"open 2", [](LayoutTables& t) { t.openLayout(2); }, 2},
      {"next", [](LayoutTables& t) { t.data().next(); }, 3},
      {"first", [](LayoutTables& t) { t.data().first(); }, 1},
      {"last", [](LayoutTables& t) { t.data().last(); }, 3},
      {"prior", [](LayoutTables& t) { t.data().prior(); }, 2},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    // Each step moves only the data cursor; the checks show the attribute cursors followed it.
    s.move(*tables);
    EXPECT_EQ(tables->current(), s.layout);
    EXPECT_EQ(tables->item(10), cp("氏名") + std::to_string(s.layout));
    EXPECT_TRUE(tables->showDateUnits());
    EXPECT_EQ(tables->itemX(10), s.layout * 100);
    EXPECT_EQ(tables->itemY(10), s.layout * 100);
    EXPECT_EQ(tables->itemSize(10), s.layout);
    // Item 9 still reads 0, which shows the field-9 write landed only on item 10.
    EXPECT_EQ(tables->itemX(9), 0);
  }
  // A layout record without attribute records reads no other layout's positions.
  tables->data().append();
  tables->data().post();
  // The appended record becomes layout 4 even though it has no attribute records.
  EXPECT_EQ(tables->current(), 4);
  EXPECT_EQ(tables->itemX(10), 0);
  EXPECT_EQ(tables->itemSize(10), 0);
}

TEST(LayoutTables, MillimetresAndLayoutUnits) {
  struct Case {
    int mm, units, back;
  } const cases[] = {{210, 795, 209}, {100, 379, 100}, {297, 1125, 296}, {0, 0, 0}, {10, 37, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mm);
    EXPECT_EQ(mmToLayoutUnits(c.mm), c.units);
    EXPECT_EQ(layoutUnitsToMm(c.units), c.back);
  }
}

TEST(LayoutTables, OnlyLayoutsNothingWasStoredIntoAreRemovedAndOnlyFromTheEnd) {
  test::TempDir dir;
  auto tables = LayoutTables::open(dir.path());
  tables->ensureLayout(1);
  tables->openLayout(1);
  tables->data().edit();
  tables->data().setText(kPrintNameField, cp("見積書"));
  tables->data().post();
  // Layout 2 gets a position, layout 4 a paper width; 3, 5 and 6 stay as they were made.
  tables->ensureLayout(6);
  tables->openLayout(2);
  tables->posX().edit();
  tables->posX().setInteger(0, 0);
  tables->posX().post();
  tables->openLayout(4);
  tables->data().edit();
  tables->data().setInteger(kPaperWidthField, 210);
  tables->data().post();

  struct Step {
    int first;
    int removed;
    int left;
  };
  // From 6 back: 6 and 5 go, 4 stops; 3 is blank but removing it would renumber 4.
  for (const Step& s : {Step{2, 2, 4}, Step{5, 0, 4}, Step{1, 0, 4}}) {
    SCOPED_TRACE(s.first);
    // Removal walks back from the last layout toward `first` and stops at the first layout that
    // was touched. Step {2,...} removes 6 and 5 and stops at 4. Step {5,...} asks for nothing at
    // or beyond 5 that still exists. Step {1,...} stops at once because 4 is touched.
    EXPECT_EQ(tables->removeUntouchedLayouts(s.first), s.removed);
    EXPECT_EQ(tables->layoutCount(), s.left);
    for (table::Cursor* c : {&tables->posX(), &tables->posY(), &tables->size()}) EXPECT_EQ(c->recordCount(), s.left);
  }
  tables->openLayout(1);
  EXPECT_EQ(tables->printName(), cp("見積書"));
  tables->openLayout(4);
  EXPECT_EQ(tables->paperWidth(), 210);

  // A layout record made alone by the navigator, without its attribute records, can go too.
  tables->data().append();
  // These are the same values ensureLayout writes for a new layout, so this navigator record
  // counts as untouched even without attribute records.
  tables->data().setText(kPaperWidthField, "10");
  tables->data().setText(kPaperHeightField, "10");
  tables->data().setText(kPrintFormField, "False");
  tables->data().post();
  EXPECT_EQ(tables->removeUntouchedLayouts(5), 1);
  EXPECT_EQ(tables->layoutCount(), 4);
}

TEST(LayoutTables, ARestoreBringsBackEveryRecordAsTheSnapshotHeldIt) {
  test::TempDir dir;
  auto tables = LayoutTables::open(dir.path());
  tables->ensureLayout(2);
  tables->openLayout(2);
  tables->data().edit();
  tables->data().setText(kPrintNameField, cp("見積書"));
  tables->data().setText(kFirstItemField, cp("氏名"));
  tables->data().post();
  tables->posX().edit();
  tables->posX().setInteger(0, 100);
  tables->posX().post();
  // The snapshot keeps every field value of all four tables, record by record, for restore().
  const LayoutTables::Snapshot before = tables->snapshot();

  // Fields changed, filled and emptied in both layouts, two layouts added, one of them without
  // its attribute records.
  tables->data().edit();
  tables->data().setText(kPrintNameField, cp("注文書"));
  tables->data().clear(kFirstItemField);
  tables->data().post();
  tables->posX().edit();
  tables->posX().setInteger(0, 300);
  tables->posX().setInteger(5, 7);
  tables->posX().post();
  tables->openLayout(1);
  tables->size().edit();
  tables->size().setInteger(0, 12);
  tables->size().post();
  tables->ensureLayout(3);
  tables->data().append();
  tables->data().post();
  tables->openLayout(2);

  tables->restore(before);
  const LayoutTables::Snapshot after = tables->snapshot();
  // Compares each field's nullness, integer and text, so an emptied field differs from one holding
  // empty text or zero. It assumes rows at the same index have equal field counts.
  auto same = [](const std::vector<std::vector<table::Value>>& a, const std::vector<std::vector<table::Value>>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t n = 0; n < a.size(); ++n)
      for (std::size_t f = 0; f < a[n].size(); ++f)
        if (a[n][f].isNull() != b[n][f].isNull() || a[n][f].integer != b[n][f].integer || a[n][f].text != b[n][f].text)
          return false;
    return true;
  };
  EXPECT_TRUE(same(after.data, before.data));
  EXPECT_TRUE(same(after.posX, before.posX));
  EXPECT_TRUE(same(after.posY, before.posY));
  EXPECT_TRUE(same(after.size, before.size));
  // The open layout is still layout 2 after the restore, and its fields read the restored values.
  EXPECT_EQ(tables->current(), 2);
  EXPECT_EQ(tables->printName(), cp("見積書"));
  EXPECT_EQ(tables->itemX(1), 100);
}

}  // namespace
}  // namespace vendaro::formprint
