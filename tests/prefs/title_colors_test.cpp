/*
 * Checks the title-colour preferences: exact lookup of a colour by its blank-spaced name, the
 * fixed list of 42 names whose last 24 map to system colour indexes, the settings file holding one
 * chosen name, the 73 panel names and which of them are strip-character panels, and the choice of
 * light or dark caption text for an RGB value. The tests call free functions only. Just the file
 * test touches the disk, through a temporary directory.
 */
#include "prefs/title_colors.h"

#include <fstream>
#include <gtest/gtest.h>
#include <set>

#include "platform/sjis.h"
#include "support/temp_dir.h"

namespace vendaro::prefs {
namespace {

// Opened in binary mode so no line-ending translation can alter the bytes that are compared
// against the expected CR LF ending.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The lookup compares the whole name: the names differ from one another only by where their
// full-width blanks fall, so one missing, extra or half-width blank must miss, and so must the
// empty name.
TEST(TitleColors, NamesAreLookedUpExactlyBlanksIncluded) {
  struct Case {
    const char* name;
    std::optional<TitleColor> color;
  } cases[] = {
      {"　空　色", TitleColor{false, 0, 0x00FFFF}},
      {"　黒　色", TitleColor{false, 0, 0x000000}},
      {"　灰色（暗）", TitleColor{false, 0, 0x808080}},
      {"　赤　色", TitleColor{false, 0, 0xFF0000}},
      {"　暗青緑色", TitleColor{false, 0, 0x008080}},
      {"　黄　色", TitleColor{false, 0, 0xFFFF00}},
      {"　Windows デスクトップの背景色", TitleColor{true, 1, 0}},
      {"アクティブでないウィンドウのタイトルバーの色", TitleColor{true, 3, 0}},
      {"アクティブウィンドウのタイトルバーの文字の色", TitleColor{true, 9, 0}},
      {"アクティブでないウィンドウのタイトルバーの文字の色", TitleColor{true, 19, 0}},
      {"　3次元表示要素の明るい色（明るい面の縁用）", TitleColor{true, 22, 0}},
      {"　ツールチップコントロールの背景色", TitleColor{true, 24, 0}},
      // Any other spelling is no colour: missing, extra or half-width blanks, no blank inside.
      {"赤色", std::nullopt},
      {"　赤色", std::nullopt},
      {"赤　色", std::nullopt},
      {"　　赤　色", std::nullopt},
      {" 赤 色", std::nullopt},
      {"　アクティブでないウィンドウのタイトルバーの色", std::nullopt},
      {"　赤　色 ", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A found colour must match in all three parts: the system flag, the system index and the RGB
    // value, which is 0 for every system colour.
    EXPECT_EQ(lookupTitleColor(sjis::lit(c.name)), c.color);
  }
}

TEST(TitleColors, TheListHas42NamesInOrderEachWithItsOwnEntry) {
  const auto& names = titleColorNames();
  // ASSERT stops the test on a wrong length, since the indexed reads below would run past a
  // shorter list.
  ASSERT_EQ(names.size(), 42u);
  EXPECT_EQ(names.front(), sjis::lit("　空　色"));
  // Index 20 is the 21st name, so the default must sit at that position.
  EXPECT_EQ(names[20], defaultTitleColorName());
  EXPECT_EQ(names.back(), sjis::lit("　ツールチップコントロールの背景色"));
  // A set drops duplicates, so equal sizes mean no name appears twice.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  // Names 19 to 42 are the 24 system colours in their order.
  for (int i = 18; i < 42; ++i) {
    SCOPED_TRACE(i + 1);
    // i = 18 is the 19th name and expects index 1; i = 41 expects 24, so the system indexes run 1
    // to 24 without gaps.
    auto color = lookupTitleColor(names[static_cast<std::size_t>(i)]);
    ASSERT_TRUE(color);
    EXPECT_TRUE(color->system);
    EXPECT_EQ(color->systemIndex, i - 17);
  }
}

TEST(TitleColors, FileHoldsTheNameAsWrittenAndIsOptional) {
  test::TempDir dir;
  // A fresh directory has no file, and the default name is returned.
  EXPECT_EQ(loadTitleColorName(dir.path()), defaultTitleColorName());
  saveTitleColorName(dir.path(), sjis::lit("　赤　色"));
  // The name is written exactly as given, leading full-width blank included, followed by CR LF.
  EXPECT_EQ(slurp(dir.file("EsTitleColor.INI")), sjis::lit("　赤　色") + "\r\n");
  EXPECT_EQ(loadTitleColorName(dir.path()), sjis::lit("　赤　色"));
  // Writing nothing truncates the file to zero bytes.
  std::ofstream(dir.file("EsTitleColor.INI"), std::ios::binary) << "";
  EXPECT_EQ(loadTitleColorName(dir.path()), "");  // an empty file is no colour, not the default
}

TEST(TitleColors, SeventyThreePanelsThirtyOfThemCaptions) {
  const auto& names = titlePanelNames();
  ASSERT_EQ(names.size(), 73u);
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 73u);
  struct Case {
    const char* name;
    bool listed;
    bool stripCharacter;
  } cases[] = {
      {"Panel1Title1", true, false},   {"Panel1Title2", true, false},   {"Panel1Title3", false, false},
      {"Panel4Title1", true, false},   {"Panel7Title5", true, false},   {"Panel8Title1", true, false},
      {"Panel8Title2", true, true},    {"Panel8Title5", true, true},    {"Panel8Title6", false, false},
      {"Panel9Title3", true, true},    {"Panel14Title10", true, true},  {"Panel15Title9", true, true},
      {"Panel16Title1", true, false},  {"Panel16Title8", true, true},   {"Panel16Title9", false, false},
      {"Panel17Title1", false, false}, {"Panel14Title1", true, false},  {"Panel8Title2x", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Unlisted names, including the near miss with a trailing x, are never strip-character panels.
    EXPECT_EQ(std::find(names.begin(), names.end(), c.name) != names.end(), c.listed);
    EXPECT_EQ(isStripCharacterPanel(c.name), c.stripCharacter);
  }
  int cells = 0;
  // Each bool adds 0 or 1: 43 strip-character panels of 73 leave the 30 caption panels the test
  // name counts.
  for (const auto& n : names) cells += isStripCharacterPanel(n);
  EXPECT_EQ(cells, 43);
}

TEST(TitleColors, DarkColoursTakeLightCaptionText) {
  // Whichever of white and black text stands out more from the colour.
  struct Case {
    const char* name;
    uint32_t rgb;
    bool light;
  } cases[] = {
      {"black", 0x000000, true},  {"navy", 0x000080, true},   {"blue", 0x0000FF, true},
      {"green", 0x008000, true},  {"teal", 0x008080, true},   {"maroon", 0x800000, true},
      {"purple", 0x800080, true}, {"white", 0xFFFFFF, false}, {"yellow", 0xFFFF00, false},
      {"sky", 0x00FFFF, false},   {"grey", 0x808080, false},  {"red", 0xFF0000, false},
      {"silver", 0xC0C0C0, false}, {"lime", 0x00FF00, false}, {"default caption", 0xBFCDDB, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Mid grey 0x808080 and the default caption colour still take dark text.
    EXPECT_EQ(wantsLightText(c.rgb), c.light);
  }
}

}  // namespace
}  // namespace vendaro::prefs
