/*
 * Implements the postal command. import fills the postal table from a list file and prints the
 * number that importPostalList returns. address and code open PostData and print a field of the
 * first row whose code or address begins with the given text. lookup asks postRead for the code of
 * a full address. Each subcommand takes exactly one argument, and a text argument is converted to
 * CP932 before it is used.
 */
#include "cli/postal_command.h"
#include "cli/cli_support.h"

#include <cstdio>
#include <stdexcept>
#include <unistd.h>

#include "entry/postal.h"
#include "platform/sjis.h"

namespace vendaro::cli {

const char* const kPostalUsage =
    "  vendaro-cli postal import FILE                     fill PostData.db from a postal-code list (columns of PostData.INI)\n"
    "  vendaro-cli postal address CODE                    address of the first row whose code begins with CODE\n"
    "  vendaro-cli postal code ADDRESS                    code of the first row whose address begins with ADDRESS\n"
    "  vendaro-cli postal lookup ADDRESS                  code of a full address in KEN_ALL.CSV\n";

namespace {

void printLine(const std::string& text) { std::printf("%s\n", sjis::toUtf8Display(text).c_str()); }

/// The field `wanted` of the first row (in the grid's order) whose `field` begins with `prefix`.
std::string firstRow(const std::string& dir, const std::string& field, const std::string& prefix,
                     const std::string& wanted) {
  auto table = entry::openPostData(table::cardataDirectory(dir));
  // When no row begins with the prefix, the result is empty and an empty line is printed; this is
  // not an error.
  return table->locate(field, prefix) ? table->text(wanted) : std::string();
}

}  // namespace

int postalCommand(const std::vector<std::string>& args) {
  // Each subcommand takes exactly one value, so the command needs exactly two arguments.
  if (args.size() != 2) throw std::invalid_argument("postal needs: import FILE | address CODE | code ADDRESS | lookup ADDRESS");
  const std::string dir = programDirectory();
  const std::string& what = args[0];
  if (what == "import") {
    auto table = entry::openPostData(table::cardataDirectory(dir));
    std::printf("%d\n", entry::importPostalList(dir, *table, args[1]));
    // The count is printed first. If the table could not be read back after it was saved, this is
    // shown on standard error as a notice, and the command still returns 0.
    if (const std::string after = table->takeReadAfterError(); !after.empty())
      std::fprintf(stderr, "%s\n",
                   sjis::toUtf8Display(sjis::lit("郵便番号データは保存されています。そのあと読み直せませんでした: ") + after).c_str());
  } else if (what == "address") {
    printLine(firstRow(dir, entry::kPostCodeField, cp932(args[1]), entry::kPostAddressField));
  } else if (what == "code") {
    printLine(firstRow(dir, entry::kPostAddressField, cp932(args[1]), entry::kPostCodeField));
  } else if (what == "lookup") {
    printLine(entry::postRead(dir, cp932(args[1])));
  } else {
    throw std::invalid_argument("postal needs: import FILE | address CODE | code ADDRESS | lookup ADDRESS");
  }
  return 0;
}

}  // namespace vendaro::cli
