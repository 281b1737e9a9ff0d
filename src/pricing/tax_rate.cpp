/*
 * Keeps the tax rate and its rounding in Zei.INI. The rate and the rounding are loaded by separate
 * calls that each read the file anew, while saveTaxRate writes both together. The rounding names
 * serve both as the dealer's text and as the stored second line.
 */
#include "pricing/tax_rate.h"

#include "platform/settings_file.h"
#include "platform/sjis.h"

namespace vendaro::pricing {
namespace {
const char* const kFile = "Zei.INI";
}

int32_t loadTaxRate(const std::string& programDirectory, int32_t fallback) {
  SettingsLines lines = SettingsLines::load(joinPath(programDirectory, kFile));
  if (!lines.exists() || lines.size() == 0) return fallback;  // a file of no bytes has no first line
  return sjis::leadingInt(lines.text(0));
}

std::string taxRoundingName(TaxRounding rounding) {
  switch (rounding) {
    // Down breaks to the shared return below, so any value outside the three cases also reads as
    // 切り捨て.
    case TaxRounding::Down: break;
    case TaxRounding::Nearest: return sjis::lit("四捨五入");
    case TaxRounding::Up: return sjis::lit("切り上げ");
  }
  return sjis::lit("切り捨て");
}

TaxRounding loadTaxRounding(const std::string& programDirectory) {
  SettingsLines lines = SettingsLines::load(joinPath(programDirectory, kFile));
  if (!lines.exists() || lines.size() < 2) return TaxRounding::Down;
  // The second line must match a name byte for byte in CP932. A name with an added space, for
  // example, falls through to Down.
  for (TaxRounding rounding : kTaxRoundings)
    if (lines.text(1) == taxRoundingName(rounding)) return rounding;
  return TaxRounding::Down;
}

void saveTaxRate(const std::string& programDirectory, int32_t rate, TaxRounding rounding) {
  std::vector<std::string> lines{std::to_string(rate)};
  if (rounding != TaxRounding::Down) lines.push_back(taxRoundingName(rounding));
  writeSettingsLines(joinPath(programDirectory, kFile), lines);
}

// Any text parseInt32 gives nothing for becomes a rate of 0.
int32_t taxRateFromText(std::string_view text) { return sjis::parseInt32(text).value_or(0); }

}  // namespace vendaro::pricing
