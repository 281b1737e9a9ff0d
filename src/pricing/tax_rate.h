#pragma once
// The consumption-tax rate and how its fraction of a yen is rounded, kept in "Zei.INI" in the
// program directory: a line of decimal digits, and for a company that rounds other than down a
// second line naming how ("四捨五入" or "切り上げ"). A file without the second line truncates, as
// every file written before the choice existed does.

#include <cstdint>
#include <string>
#include <string_view>

namespace vendaro::pricing {

/// The rate a new installation starts with: the consumption tax in Japan since 2019-10-01.
constexpr int32_t kDefaultTaxRate = 10;

/// The rate in "Zei.INI": its first line by the leading-integer reading (an empty first line gives
/// 0), or `fallback` when the file does not exist or holds no bytes at all. Throws FileError when
/// it cannot be read.
int32_t loadTaxRate(const std::string& programDirectory, int32_t fallback = kDefaultTaxRate);

/// How the consumption tax of a line is rounded to the yen. It works on the size of the figure,
/// so a minus line's tax is the plus line's tax with a minus sign: 切り捨て truncates toward zero
/// (−99.95 gives −99), 四捨五入 rounds half a yen and more away from zero, 切り上げ takes any
/// fraction away from zero.
enum class TaxRounding { Down, Nearest, Up };

/// The three choices in the order they are offered.
inline constexpr TaxRounding kTaxRoundings[] = {TaxRounding::Down, TaxRounding::Nearest, TaxRounding::Up};

/// The name the dealer reads and "Zei.INI" holds: 切り捨て, 四捨五入 or 切り上げ (CP932).
std::string taxRoundingName(TaxRounding rounding);

/// The rounding in "Zei.INI": its second line when it is one of the names exactly, else (no file,
/// no second line, any other text) 切り捨て. Throws FileError when the file cannot be read.
TaxRounding loadTaxRounding(const std::string& programDirectory);

/// Writes "Zei.INI" anew: the rate, then the rounding's name when it is not 切り捨て (so the file of
/// a company that truncates stays the one line it always was). Throws FileError.
void saveTaxRate(const std::string& programDirectory, int32_t rate, TaxRounding rounding = TaxRounding::Down);

/// The rate a text of the rate box stands for: a whole number, anything else 0.
int32_t taxRateFromText(std::string_view text);

}  // namespace vendaro::pricing
