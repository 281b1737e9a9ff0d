/*
 * Builds the CP932 text lines of the list print, with widths counted in bytes, and drives one
 * print run over the estimates. listColumns gives each chosen field a kind and a width.
 * headingLine and estimateLine lay the cells out kColumnGap apart, through textCell (left-aligned,
 * padded) or amountCell (right-aligned, cut from the left). runListPrint sends the date, title,
 * headings and rule once. It then registers them as the page heading and writes each estimate line
 * followed by the rule. Cuts never leave half of a two-byte character.
 */
#include "listprint/list_lines.h"

#include <algorithm>

#include "book/eradate.h"
#include "book/field_lists.h"
#include "platform/sjis.h"

namespace vendaro::listprint {

ColumnKind columnKind(std::string_view fieldName) {
  // Built once from literals through sjis::lit, so the comparisons below are against CP932 bytes,
  // not the source encoding.
  static const std::vector<std::string> textFields = [] {
    std::vector<std::string> names;
    for (const char* n : {"作成日", "見積有効期限", "ふりがな", "氏名", "電話番号", "郵便番号", "住所", "車種", "年式",
                          "型式", "車体色", "ミッション", "コメント", "排気量", "車検満期", "登録番号", "走行距離", "備考"})
      names.push_back(sjis::lit(n));
    return names;
  }();
  static const std::string item = sjis::lit("項目"), tradeIn = sjis::lit("下取車");
  if (std::find(textFields.begin(), textFields.end(), fieldName) != textFields.end()) return ColumnKind::Text;
  // Searched by whole characters: a byte match could start on the second byte of another character.
  for (const std::string* part : {&item, &tradeIn}) {
    // The loop stops once fewer bytes remain than the searched part holds.
    for (std::size_t i = 0; i + part->size() <= fieldName.size();) {
      if (fieldName.compare(i, part->size(), *part) == 0) return ColumnKind::Text;
      i += sjis::isLeadByte(static_cast<unsigned char>(fieldName[i])) ? 2 : 1;
    }
  }
  // Any other name, holding neither part, is treated as an amount.
  return ColumnKind::Amount;
}

// For example, blanks(-3) is empty and blanks(500) is 248 blanks.
std::string blanks(int count) { return std::string(static_cast<std::size_t>(std::clamp(count, 0, kBlankRun)), ' '); }

namespace {

/// The start of the character that byte `at` of `text` belongs to.
std::size_t characterStart(std::string_view text, std::size_t at) {
  // The walk must start at byte 0, because whether a byte is a lead byte depends on every byte
  // before it.
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t next = i + (sjis::isLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1);
    if (next > at) return i;
    i = next;
  }
  return i;
}

}  // namespace

std::string textCell(std::string_view value, int width) {
  if (width <= 0) return {};
  std::string cell(value);
  // With the padding the cell holds at least kBlankRun bytes, so keep is at least 1 and keep - 1
  // below cannot wrap; a width beyond the value plus kBlankRun still gives a shorter cell.
  cell += blanks(kBlankRun);
  const std::size_t keep = std::min(cell.size(), static_cast<std::size_t>(width));
  // The last byte kept starts a two-byte character: its first half alone would print as garbage.
  const std::size_t last = characterStart(cell, keep - 1);
  cell.resize(keep);
  // For example, "AB" followed by a two-byte character at width 3: keep is 3, last is 2 and a lead
  // byte, so byte 2 becomes a blank.
  if (last == keep - 1 && sjis::isLeadByte(static_cast<unsigned char>(cell[last]))) cell[last] = ' ';
  return cell;
}

std::string groupDigits(std::string_view value) {
  const auto v = sjis::parseInt32(value);
  if (!v) return std::string(value);
  std::string text(value);
  // The million comma goes in first, because both positions are counted from the end: "1234567"
  // becomes "1,234567" and then "1,234,567". The other order would give "12,34,567".
  if ((*v >= 1000000 || *v <= -1000000) && text.size() > 6) text.insert(text.size() - 6, ",");
  if ((*v >= 1000 || *v <= -1000) && text.size() > 3) text.insert(text.size() - 3, ",");
  return text;
}

std::string amountCell(std::string_view value, int width, bool grouping) {
  if (width <= 0) return {};
  // The blank run in front makes a short value right-aligned once only its last width bytes are
  // kept.
  std::string cell = blanks(kBlankRun) + (grouping ? groupDigits(value) : std::string(value));
  const std::size_t keep = std::min(cell.size(), static_cast<std::size_t>(width));
  const std::size_t from = cell.size() - keep;
  // The first byte kept is the second half of a two-byte character: print a blank for it.
  const bool half = from > 0 && characterStart(cell, from) < from;
  cell.erase(0, from);
  if (half) cell[0] = ' ';
  return cell;
}

std::string ruleLine(int length) {
  static const std::string dash = sjis::lit("－");
  std::string line;
  // A length of 0 or less runs the loop no times.
  const int shown = std::min(length, kMaxRuleLength);
  for (int i = 0; i < shown; ++i) line += dash;
  return line;
}

std::string dateLine(int position, const Date& date) { return blanks(position) + era::formatPlain(date); }

std::string titleLine(int position, std::string_view title) { return blanks(position) + std::string(title); }

std::string headingLine(const std::vector<ListColumn>& columns) {
  std::string line;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) line += std::string(kColumnGap, ' ');
    line += textCell(columns[i].field, columns[i].width);
  }
  return line;
}

namespace {

/// The value with each line break (CR LF, or a CR or LF alone) as one blank: a break inside a
/// cell would push the rest of the estimate's line onto a line of its own.
std::string withoutLineBreaks(std::string value) {
  if (value.find_first_of("\r\n") == std::string::npos) return value;
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '\r' || c == '\n') {
      out += ' ';
      if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string estimateLine(const std::vector<ListColumn>& columns, const table::Cursor& estimates, bool grouping) {
  std::string line;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const ListColumn& c = columns[i];
    if (i > 0) line += std::string(kColumnGap, ' ');
    // Breaks become blanks before the cut, so each one counts as one byte of the width.
    const std::string value = withoutLineBreaks(estimates.text(c.field));
    line += c.kind == ColumnKind::Text ? textCell(value, c.width) : amountCell(value, c.width, grouping);
  }
  return line;
}

std::vector<ListColumn> listColumns(const ListPrintSettings& settings, const table::Cursor& estimates,
                                    table::Cursor& widths) {
  // The screen output ignores the chosen fields and shows every chooser field.
  const std::vector<std::string>& fields = settings.method == OutputMethod::AllFieldsOnScreen
                                               ? book::chooserFieldNames()
                                               : settings.fields.second;
  // With no width record, every width is 0, so every cell is empty.
  const bool haveWidths = widths.recordCount() > 0;
  std::vector<ListColumn> columns;
  for (const std::string& field : fields) {
    // Every field is checked before a column is used, so a missing one throws before anything is
    // sent to the stream.
    if (estimates.schema().find(field) < 0) throw table::fieldNotFound(field);
    const int at = widths.schema().find(field);
    if (at < 0) throw table::fieldNotFound(field);
    const int width = haveWidths && !widths.isNull(at) ? widths.integer(at) : 0;
    columns.push_back({field, columnKind(field), width});
  }
  return columns;
}

int runListPrint(table::Cursor& estimates, table::Cursor& widths, const ListPrintSettings& settings,
                 const Date& today, LineStream& out) {
  const bool screen = settings.method == OutputMethod::AllFieldsOnScreen;
  const std::vector<ListColumn> columns = listColumns(settings, estimates, widths);
  const bool all = settings.count == OutputCount::All;
  // A per-page count of 0 or less never equals ++count, so no page break is forced; the stream
  // still breaks full pages.
  const int perPage = screen ? 0 : sjis::leadingInt(settings.perPage);
  const std::string rule = ruleLine(sjis::leadingInt(settings.ruleLength));
  const int body = settings.font.size;

  // What every page begins with.
  std::vector<PrintedLine> heading;
  if (const int size = sjis::leadingInt(settings.dateSize); size != 0)
    heading.push_back({size, dateLine(sjis::leadingInt(settings.datePosition), today)});
  if (const int size = sjis::leadingInt(settings.titleSize); size != 0 && !settings.title.empty())
    heading.push_back({size, titleLine(sjis::leadingInt(settings.titlePosition), settings.title)});
  heading.push_back({body, headingLine(columns)});
  heading.push_back({body, rule});

  // Only the all-estimates run rewinds; otherwise the current estimate alone is printed.
  if (all) estimates.first();
  out.open(body);
  // The first page gets its heading here; setPageHeading only covers the pages that follow.
  for (const PrintedLine& l : heading) {
    out.setSize(l.points);
    out.line(l.text);
  }
  out.setSize(body);
  out.setPageHeading(heading);

  int printed = 0, count = 0;
  // An empty view has no current estimate: the list is its heading alone.
  if (estimates.recordCount() > 0) {
    for (;;) {
      out.line(estimateLine(columns, estimates, settings.grouping));
      out.line(rule);
      ++printed;
      if (!all) break;
      estimates.next();
      // End of file is checked before the page count, so the last estimate never leaves an empty
      // page behind it.
      if (estimates.eof()) break;
      // For example, with 20 per page, the page breaks after the 20th, 40th and later estimates.
      if (++count == perPage) {
        count = 0;
        out.newPage();
      }
    }
  }
  out.close();
  return printed;
}

}  // namespace vendaro::listprint
