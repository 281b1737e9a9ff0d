#include "platform/text_fold.h"

#include <gtest/gtest.h>

#include "platform/sjis.h"

namespace vendaro::sjis {
namespace {

std::string cp(const char* utf8) { return fromUtf8(utf8).value(); }

TEST(FoldForFind, BringsATextToTheFormAPersonReads) {
  const struct {
    const char* text;
    const char* folded;
  } cases[] = {
      {"ﾔﾏﾀﾞ ﾀﾛｳ", "ヤマダタロウ"},
      {"やまだ　たろう", "ヤマダタロウ"},
      {"ﾊﾟｼﾞｪﾛ", "パジェロ"},
      {"ｳﾞｨｯﾂ", "ヴィッツ"},
      {"ｱﾞ", "ア゛"},                          // no such pair: the mark stays
      {"ﾞｶ", "゛カ"},                          // a mark with nothing before it stays
      {"０４５－９８７－６５４３", "0459876543"},
      {"045ー987ー6543", "0459876543"},        // typed in kana mode the hyphen becomes ー
      {"045‐987―6543 ", "0459876543"},
      {"らーめん", "ラーメン"},                // inside kana ー is a letter
      {"ﾗｰﾒﾝ", "ラーメン"},
      {"ｶﾞｰﾄﾞ", "ガード"},
      {"ーラ", "ラ"},
      {"ＴＯＹＯＴＡ　ｔｏｙｏｔａ", "TOYOTAtoyota"},  // case is kept
      {"（株）ﾔﾏﾀﾞ商会｢本店｣", "(株)ヤマダ商会「本店」"},
      {"キャノン", "キャノン"},                // small kana are not large ones
      {"山田太郎", "山田太郎"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(toUtf8(foldForFind(cp(c.text))), c.folded);
  }
}

TEST(FoldForFind, KeepsBytesThatAreNoWholeCharacter) {
  const std::string cut = cp("ア") + "\x82";  // a lead byte cut off at the end
  EXPECT_EQ(foldForFind(cut), cut);
  EXPECT_EQ(foldForFind(std::string("\x82\x20", 2)), std::string("\x82", 1));  // a stray lead byte, then a blank
}

TEST(FoldForFind, FoundAsADealerExpects) {
  const struct {
    const char* stored;
    const char* typed;
    bool found;
  } cases[] = {
      {"045-987-6543", "0459876543", true},
      {"０４５ー９８７ー６５４３", "045-987-6543", true},
      {"さとう", "サトウ", true},
      {"ﾔﾏﾀﾞ", "ヤマダ", true},
      {"ﾔﾏﾀﾞ", "ヤマタ", false},
      {"ヤマダ", "ﾔﾏ", true},
      {"ラーメン", "ラメン", false},
      {"ﾌﾞﾙｰ", "ブルー", true},
      {"キャノン", "キヤノン", false},
      {"toyota", "TOYOTA", false},
      {"山田", "R", false},  // 'R' is the second byte of 山
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " / " + c.typed);
    EXPECT_EQ(containsText(foldForFind(cp(c.stored)), foldForFind(cp(c.typed))), c.found);
  }
}

}  // namespace
}  // namespace vendaro::sjis
