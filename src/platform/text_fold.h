#pragma once
// Texts brought to the form a person reads them in, for finding: full-width and half-width
// letters, digits and symbols alike, hiragana and katakana (half-width too, a voiced mark joined
// to its kana) alike, and blanks and hyphens left out. CP932 bytes in and out.

#include <string>
#include <string_view>

namespace vendaro::sjis {

/// The folded form of `text`:
/// - full-width letters, digits and symbols become their ASCII forms (case is kept);
/// - hiragana and half-width katakana become full-width katakana, a following voiced or
///   semi-voiced mark (ﾞ ﾟ ゛ ゜) joined to the kana before it where that pair exists;
/// - blanks (half-width, full-width, tab) and hyphens and dashes (- － ‐ ― − ─) are left out;
/// - the long vowel mark (ー ｰ) is a letter after a kana (ラーメン) and kept as ー; anywhere else
///   (between digits, as in a telephone number typed in kana mode) it is a dash and left out;
/// - every other character, and a byte that is not a whole CP932 character, is kept as it is.
std::string foldForFind(std::string_view text);

/// The same, written into `out` (cleared first), for loops that fold many texts.
void foldForFind(std::string_view text, std::string& out);

}  // namespace vendaro::sjis
