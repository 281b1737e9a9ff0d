#include "platform/text_fold.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/sjis.h"

namespace vendaro::sjis {
namespace {

// What a character becomes, by its CP932 code (a single byte, or lead byte × 256 + trail byte).
constexpr uint16_t kDrop = 0xFFFF;       // a blank or a dash: left out
constexpr uint16_t kLongVowel = 0xFFFE;  // ー ｰ: a letter after a kana, else a dash
constexpr uint16_t kVoiced = 0xFFFD;     // ﾞ ゛
constexpr uint16_t kSemiVoiced = 0xFFFC; // ﾟ ゜

/// The one code point of a UTF-8 text, or 0 when it is not exactly one.
char32_t onlyCodePoint(const std::string& utf8) {
  if (utf8.empty()) return 0;
  auto b = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
  char32_t cp;
  std::size_t len;
  if (b(0) < 0x80) cp = b(0), len = 1;
  else if ((b(0) & 0xE0) == 0xC0) cp = b(0) & 0x1F, len = 2;
  else if ((b(0) & 0xF0) == 0xE0) cp = b(0) & 0x0F, len = 3;
  else cp = b(0) & 0x07, len = 4;
  if (utf8.size() != len) return 0;
  for (std::size_t i = 1; i < len; ++i) cp = (cp << 6) | (b(i) & 0x3F);
  return cp;
}

/// The half-width katakana U+FF66 to U+FF9D in their full-width forms.
constexpr char32_t kHalfKana[] = U"ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン";

/// The form of a code point that a person reads as the same; special marks as above.
char32_t foldCodePoint(char32_t u) {
  switch (u) {
    case U' ': case U'\t': case U'\u3000':
    case U'-': case U'\uFF0D': case U'\u2010': case U'\u2011': case U'\u2012': case U'\u2013':
    case U'\u2014': case U'\u2015': case U'\u2212': case U'\u2500':
      return kDrop;
    case U'\u30FC': case U'\uFF70': return kLongVowel;
    case U'\u309B': case U'\uFF9E': return kVoiced;
    case U'\u309C': case U'\uFF9F': return kSemiVoiced;
    case U'\uFF61': return U'\u3002';  // ｡
    case U'\uFF62': return U'\u300C';  // ｢
    case U'\uFF63': return U'\u300D';  // ｣
    case U'\uFF64': return U'\u3001';  // ､
    case U'\uFF65': return U'\u30FB';  // ･
    case U'\uFFE5': return U'\\';      // ￥: the yen sign of the half-width set
    default: break;
  }
  if (u >= 0xFF01 && u <= 0xFF5E) return u - 0xFEE0;                              // full-width ASCII
  if ((u >= 0x3041 && u <= 0x3096) || u == 0x309D || u == 0x309E) return u + 0x60;  // hiragana
  if (u >= 0xFF66 && u <= 0xFF9D) return kHalfKana[u - 0xFF66];
  return u;
}

bool isKatakana(char32_t u) { return (u >= 0x30A1 && u <= 0x30FA) || u == 0x30FD || u == 0x30FE; }

/// The voiced (semi = false) or semi-voiced form of a full-width katakana, or 0.
char32_t joined(char32_t u, bool semi) {
  if (u == 0x30A6) return semi ? 0 : 0x30F4;  // ウ ヴ
  if (u == 0x30FD) return semi ? 0 : 0x30FE;  // ヽ ヾ
  if (!semi && ((u >= 0x30AB && u <= 0x30C1 && (u - 0x30AB) % 2 == 0) || u == 0x30C4 || u == 0x30C6 || u == 0x30C8))
    return u + 1;  // カ to チ, ツ テ ト
  if (u >= 0x30CF && u <= 0x30DB && (u - 0x30CF) % 3 == 0) return u + (semi ? 2 : 1);  // ハ ヒ フ ヘ ホ
  return 0;
}

struct Tables {
  std::vector<uint16_t> fold;    // by code: the code of the folded character, or a mark above
  std::vector<bool> kana;        // by folded code: a katakana
  std::vector<uint16_t> voiced;  // by folded code: its voiced form, or 0
  std::vector<uint16_t> semi;    // by folded code: its semi-voiced form, or 0
  uint16_t longVowel = 0, voicedMark = 0, semiMark = 0;
};

const Tables& tables() {
  static const Tables t = [] {
    Tables t;
    t.fold.resize(0x10000);
    for (std::size_t code = 0; code < t.fold.size(); ++code) t.fold[code] = static_cast<uint16_t>(code);
    t.kana.assign(0x10000, false);
    t.voiced.assign(0x10000, 0);
    t.semi.assign(0x10000, 0);
    std::vector<char32_t> decoded(0x10000, 0);
    std::unordered_map<char32_t, uint16_t> encode;
    auto learn = [&](uint16_t code, std::string bytes) {
      char32_t u = onlyCodePoint(toUtf8(bytes));
      if (u == 0 || (u >= kEscapeBase && u < kEscapeBase + 0x100)) return;
      decoded[code] = u;
      encode.emplace(u, code);  // of two codes for one character (NEC and IBM), the first
    };
    for (int b = 0; b < 0x100; ++b)
      if (b < 0x80 || (b >= 0xA1 && b <= 0xDF)) learn(static_cast<uint16_t>(b), std::string(1, static_cast<char>(b)));
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
      if (!isLeadByte(static_cast<unsigned char>(lead))) continue;
      for (int trail = 0x40; trail <= 0xFC; ++trail)
        if (isTrailByte(static_cast<unsigned char>(trail)))
          learn(static_cast<uint16_t>(lead << 8 | trail), {static_cast<char>(lead), static_cast<char>(trail)});
    }
    auto codeOf = [&](char32_t u) -> uint16_t {
      auto it = encode.find(u);
      return it == encode.end() ? 0 : it->second;
    };
    for (std::size_t code = 0; code < decoded.size(); ++code) {
      if (decoded[code] == 0) continue;  // not a character, or NUL: kept as it is
      const char32_t f = foldCodePoint(decoded[code]);
      if (f >= kSemiVoiced && f <= kDrop) t.fold[code] = static_cast<uint16_t>(f);
      else if (const uint16_t to = codeOf(f)) t.fold[code] = to;
    }
    for (const auto& [u, code] : encode) {
      if (!isKatakana(u) || foldCodePoint(u) != u) continue;
      t.kana[code] = true;
      t.voiced[code] = codeOf(joined(u, false));
      t.semi[code] = codeOf(joined(u, true));
    }
    t.longVowel = codeOf(U'\u30FC');
    t.voicedMark = codeOf(U'\u309B');
    t.semiMark = codeOf(U'\u309C');
    return t;
  }();
  return t;
}

void append(std::string& out, uint16_t code) {
  if (code > 0xFF) out.push_back(static_cast<char>(code >> 8));
  out.push_back(static_cast<char>(code & 0xFF));
}

}  // namespace

std::string foldForFind(std::string_view text) {
  std::string out;
  foldForFind(text, out);
  return out;
}

void foldForFind(std::string_view text, std::string& out) {
  const Tables& t = tables();
  out.clear();
  out.reserve(text.size());
  bool afterKana = false;     // the character before was a kana (or a ー kept after one)
  std::size_t lastKana = 0;   // where the last folded kana starts in `out`, while afterKana
  uint16_t lastCode = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    uint16_t code = b;
    std::size_t len = 1;
    if (isLeadByte(b)) {
      if (i + 1 >= text.size() || !isTrailByte(static_cast<unsigned char>(text[i + 1]))) {
        out.push_back(static_cast<char>(b));  // not a whole character: kept as it is
        afterKana = false;
        ++i;
        continue;
      }
      code = static_cast<uint16_t>(b << 8 | static_cast<unsigned char>(text[i + 1]));
      len = 2;
    }
    i += len;
    const uint16_t f = t.fold[code];
    if (f == kDrop) {
      afterKana = false;
    } else if (f == kLongVowel) {
      if (afterKana) {
        append(out, t.longVowel);
        lastCode = 0;  // nothing joins a ー
      }
    } else if (f == kVoiced || f == kSemiVoiced) {
      const uint16_t to = afterKana && lastCode ? (f == kVoiced ? t.voiced : t.semi)[lastCode] : 0;
      if (to) {
        out.resize(lastKana);
        append(out, to);
        lastCode = 0;
      } else {
        append(out, f == kVoiced ? t.voicedMark : t.semiMark);
        afterKana = false;
      }
    } else if (t.kana[f]) {
      lastKana = out.size();
      lastCode = f;
      append(out, f);
      afterKana = true;
    } else {
      append(out, f);
      afterKana = false;
    }
  }
}

}  // namespace vendaro::sjis
