/*
 * Turns a filter text such as `name = 'ab*' and (qty >= '5')` into a SQL condition with "?" marks
 * and the values to bind to them, in the same order. A Parser moves one cursor, pos_, through the
 * text and reads terms joined by "and". Each term is a field name (bare, or in [ ] or " "), an
 * operator and a single-quoted value, and the field is looked up in the schema. Text fields treat
 * an empty field as empty text, and a trailing * on "=" becomes a byte-range prefix test. Integer
 * fields bind a parsed 32-bit number. prefixCondition builds that prefix test alone, for either
 * dialect.
 */
#include "platform/table/filter.h"

#include "platform/sjis.h"

namespace vendaro::table {
namespace {

enum class Op { Eq, Ne, Ge, Le, Gt, Lt };

// Conditions that hold always or never, in a form both SQL dialects read.
const char* const kTrue = "1 = 1";
const char* const kFalse = "1 = 0";

TableError syntaxError(std::string_view text) {
  return TableError(sjis::lit("フィルタの書式が正しくありません: ") + std::string(text));
}

class Parser {
 public:
  Parser(std::string_view text, const TableSchema& schema) : text_(text), schema_(schema) {}

  // Blank text gives an empty sql with no values. Otherwise each term is appended with " AND " in
  // text order, and each term pushes its values as it is read, so the values stay in the same
  // order as the "?" marks.
  SqlCondition parse() {
    SqlCondition out;
    skipBlanks();
    if (atEnd()) return out;
    for (;;) {
      std::string term = term_(out.values);
      out.sql += out.sql.empty() ? term : " AND " + term;
      skipBlanks();
      if (atEnd()) break;
      // There is no OR: any word other than "and" after a term, or stray text, is a syntax error.
      if (!takeWord("and")) throw syntaxError(text_);
    }
    return out;
  }

 private:
  bool atEnd() const { return pos_ >= text_.size(); }
  char peek() const { return atEnd() ? '\0' : text_[pos_]; }
  void skipBlanks() {
    while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\r' || peek() == '\n')) ++pos_;
  }
  // Compares case-insensitively by lowering ASCII letters of the text, so `word` must be given in
  // lower case. The match counts only when the word is followed by the end, a space, a tab or "(",
  // so "andy" is not read as "and".
  bool takeWord(std::string_view word) {
    if (text_.size() - pos_ < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
      char c = text_[pos_ + i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != word[i]) return false;
    }
    std::size_t after = pos_ + word.size();
    if (after < text_.size() && text_[after] != ' ' && text_[after] != '(' && text_[after] != '\t') return false;
    pos_ = after;
    return true;
  }

  // Parentheses hold exactly one comparison: "(a = '1' and b = '2')" fails at the ")" check.
  std::string term_(std::vector<SqlValue>& values) {
    skipBlanks();
    if (peek() == '(') {
      ++pos_;
      std::string inner = comparison(values);
      skipBlanks();
      if (peek() != ')') throw syntaxError(text_);
      ++pos_;
      return inner;
    }
    return comparison(values);
  }

  std::string fieldName() {
    skipBlanks();
    std::size_t start = pos_;
    // The closing mark cannot be doubled inside the name. A Shift-JIS lead byte skips its trail
    // byte too, so a trail byte equal to "]" or '"' does not end the name.
    if (peek() == '[' || peek() == '"') {
      char close = peek() == '[' ? ']' : '"';
      ++pos_;
      start = pos_;
      while (!atEnd() && peek() != close) pos_ += sjis::isLeadByte(static_cast<unsigned char>(peek())) ? 2 : 1;
      if (atEnd()) throw syntaxError(text_);
      std::string name(text_.substr(start, pos_ - start));
      ++pos_;
      return name;
    }
    // A bare name runs up to a blank, an operator character, a parenthesis or a quote. Two-byte
    // characters are stepped over whole, clamped to the end of the text.
    while (!atEnd()) {
      unsigned char c = static_cast<unsigned char>(peek());
      if (sjis::isLeadByte(c)) {
        pos_ = std::min(pos_ + 2, text_.size());
        continue;
      }
      if (c == ' ' || c == '\t' || c == '=' || c == '<' || c == '>' || c == '(' || c == ')' || c == '\'') break;
      ++pos_;
    }
    if (pos_ == start) throw syntaxError(text_);
    return std::string(text_.substr(start, pos_ - start));
  }

  Op op() {
    skipBlanks();
    std::string_view rest = text_.substr(pos_);
    auto take = [&](std::string_view s, Op o) {
      if (rest.substr(0, s.size()) != s) return false;
      pos_ += s.size();
      result_ = o;
      return true;
    };
    // Two-character operators are tried first so that ">=" is not read as ">" followed by a stray
    // "=".
    if (take(">=", Op::Ge) || take("<=", Op::Le) || take("<>", Op::Ne) || take("=", Op::Eq) ||
        take(">", Op::Gt) || take("<", Op::Lt))
      return result_;
    throw syntaxError(text_);
  }

  // A doubled quote inside the value stands for one quote: 'it''s' reads as it's.
  std::string quotedValue() {
    skipBlanks();
    if (peek() != '\'') throw syntaxError(text_);
    ++pos_;
    std::string value;
    for (;;) {
      if (atEnd()) throw syntaxError(text_);
      unsigned char c = static_cast<unsigned char>(peek());
      // A lead byte takes the next byte only when that byte can end a character, so that a value
      // ending in a stray lead byte still ends at its closing quote.
      if (sjis::isLeadByte(c) && pos_ + 1 < text_.size() &&
          sjis::isTrailByte(static_cast<unsigned char>(text_[pos_ + 1]))) {
        value += text_.substr(pos_, 2);
        pos_ += 2;
        continue;
      }
      if (c == '\'') {
        if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
          value += '\'';
          pos_ += 2;
          continue;
        }
        ++pos_;
        return value;
      }
      value += static_cast<char>(c);
      ++pos_;
    }
  }

  std::string comparison(std::vector<SqlValue>& values) {
    std::string name = fieldName();
    int field = schema_.find(name);
    if (field < 0) throw fieldNotFound(name);
    Op o = op();
    std::string value = quotedValue();
    const std::string& col = schema_.column(field);

    if (schema_.field(field).type == FieldType::Integer) return integerComparison(field, col, o, value, values);

    // Only "=" turns a trailing * into a prefix test. With any other operator the star stays part
    // of the value.
    if (o == Op::Eq && !value.empty() && value.back() == '*') {
      value.pop_back();
      return prefixSql(col, value, values);
    }
    // An empty field is the empty text: it equals '' and sorts before every other text.
    if (value.empty()) {
      switch (o) {
        case Op::Eq: case Op::Le: return "(" + col + " IS NULL OR length(" + col + ") = 0)";
        case Op::Ne: case Op::Gt: return "(" + col + " IS NOT NULL AND length(" + col + ") <> 0)";
        case Op::Ge: return kTrue;
        case Op::Lt: return kFalse;
      }
    }
    // Ne, Le and Lt also let NULL fields through, because an empty field counts as empty text,
    // which differs from and sorts below any non-empty value. Eq, Ge and Gt leave them out.
    values.emplace_back(value);
    switch (o) {
      case Op::Eq: return col + " = ?";
      case Op::Ge: return col + " >= ?";
      case Op::Gt: return col + " > ?";
      case Op::Ne: return "(" + col + " IS NULL OR " + col + " <> ?)";
      case Op::Le: return "(" + col + " IS NULL OR " + col + " <= ?)";
      case Op::Lt: return "(" + col + " IS NULL OR " + col + " < ?)";
    }
    return kFalse;
  }

  std::string integerComparison(int field, const std::string& col, Op o, const std::string& value,
                                std::vector<SqlValue>& values) {
    // An empty value on an integer field matches NULL for "=" and non-NULL for "<>". Any ordering
    // operator with '' matches nothing.
    if (value.empty()) return o == Op::Eq ? col + " IS NULL" : (o == Op::Ne ? col + " IS NOT NULL" : kFalse);
    auto number = sjis::parseInt32(value);
    // The value must parse as a 32-bit integer. It is then bound as int64_t.
    if (!number) throw notAnIntegerFor(value, schema_.field(field).name);
    values.emplace_back(int64_t{*number});
    switch (o) {
      case Op::Eq: return col + " = ?";
      // Unlike the text ordering cases, Le and Lt here leave NULL fields out. Only Ne keeps them.
      case Op::Ne: return "(" + col + " IS NULL OR " + col + " <> ?)";
      case Op::Ge: return col + " >= ?";
      case Op::Le: return col + " <= ?";
      case Op::Gt: return col + " > ?";
      case Op::Lt: return col + " < ?";
    }
    return kFalse;
  }

  // Views the caller's text, so a Parser must not outlive the string it was given.
  std::string_view text_;
  const TableSchema& schema_;
  std::size_t pos_ = 0;
  // Set by the matching lambda in op().
  Op result_ = Op::Eq;

 public:
  /// "col starts with prefix" as a byte range, so that an index on the column serves it.
  static std::string prefixSql(const std::string& col, std::string prefix, std::vector<SqlValue>& values) {
    // An empty prefix matches every row and binds nothing.
    if (prefix.empty()) return kTrue;
    values.emplace_back(prefix);
    // The smallest text above every text starting with the prefix: the prefix with its last byte
    // raised, dropping trailing 0xFF bytes first.
    std::string upper = prefix;
    while (!upper.empty() && static_cast<unsigned char>(upper.back()) == 0xFF) upper.pop_back();
    if (upper.empty()) return col + " >= ?";
    // Example: prefix "ab" binds "ab" and "ac", giving col >= 'ab' AND col < 'ac'. Prefix "a\xFF"
    // drops the 0xFF byte and raises "a" to "b". A prefix made only of 0xFF bytes keeps just the
    // lower bound.
    upper.back() = static_cast<char>(static_cast<unsigned char>(upper.back()) + 1);
    values.emplace_back(upper);
    return "(" + col + " >= ? AND " + col + " < ?)";
  }
};

}  // namespace

// Each call uses a fresh Parser, so its position and values never carry over.
SqlCondition compileFilter(std::string_view text, const TableSchema& schema) {
  return Parser(text, schema).parse();
}

SqlCondition prefixCondition(int field, std::string_view prefix, const TableSchema& schema, Dialect dialect) {
  SqlCondition out;
  const std::string& col = schema.column(field);
  if (schema.field(field).type == FieldType::Integer) {
    if (prefix.empty()) {
      out.sql = kTrue;
    } else {
      // The number's decimal digits start with the prefix; the prefix is bound as bytes.
      const std::string n = std::to_string(prefix.size());
      // n is the prefix length in bytes. For example, "12" gives n = 2, so 12, 123 and 1299 match
      // while 312 does not; a negative number's text starts with "-".
      out.sql = dialect == Dialect::Sqlite
                    ? "substr(CAST(" + col + " AS TEXT), 1, " + n + ") = CAST(? AS TEXT)"
                    : "left(CAST(" + col + " AS text), " + n + ") = encode(?, 'escape')";
      out.values.emplace_back(std::string(prefix));
    }
    return out;
  }
  // Text fields use the same byte-range test for both dialects; `dialect` only shapes the integer
  // case.
  out.sql = Parser::prefixSql(col, std::string(prefix), out.values);
  return out;
}

}  // namespace vendaro::table
