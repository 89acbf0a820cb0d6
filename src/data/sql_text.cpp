/*
 * Pulls the table name out of the top-level FROM clause of a single-table query with a small
 * tokenizer. Scanner skips whitespace and both comment styles before each token. It returns words,
 * quoted identifiers or literals, and single punctuation characters as views into the input.
 * QueryTable tracks parenthesis depth to find a FROM outside subqueries, reads a dotted name and
 * skips an optional alias. It gives up when a comma or a join keyword follows.
 */
#include "data/sql_text.h"

#include <cctype>

#include "base/text.h"

namespace qr2fr {
namespace {

bool IsWordChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  // Bytes from 0x80 up count as word characters, so UTF-8 letters in a name stay inside one word.
  return std::isalnum(u) || c == '_' || c == '$' || c == '#' || c == '@' || u >= 0x80;
}

// Walks the statement token by token, skipping comments.
class Scanner {
 public:
  explicit Scanner(std::string_view sql) : sql_(sql) {}

  bool AtEnd() {
    SkipBlanks();
    return pos_ >= sql_.size();
  }
  char Peek() {
    SkipBlanks();
    return pos_ < sql_.size() ? sql_[pos_] : '\0';
  }
  // One token: a word, a quoted identifier or literal, or a single character.
  std::string_view Next() {
    SkipBlanks();
    if (pos_ >= sql_.size()) return {};
    const std::size_t start = pos_;
    const char c = sql_[pos_];
    if (c == '\'' || c == '"' || c == '`' || c == '[') {
      // Brackets close with a right bracket; the other quote characters close with themselves.
      const char close = c == '[' ? ']' : c;
      ++pos_;
      while (pos_ < sql_.size()) {
        if (sql_[pos_] == close) {
          // A doubled closing quote stays inside the token, so 'it''s' is one token; brackets have
          // no such escape. An unclosed quote runs to the end of the text.
          if (close != ']' && pos_ + 1 < sql_.size() && sql_[pos_ + 1] == close) {
            pos_ += 2;  // doubled quote inside
            continue;
          }
          ++pos_;
          break;
        }
        ++pos_;
      }
    } else if (IsWordChar(c)) {
      while (pos_ < sql_.size() && IsWordChar(sql_[pos_])) ++pos_;
    } else {
      ++pos_;
    }
    return sql_.substr(start, pos_ - start);
  }

 private:
  void SkipBlanks() {
    while (pos_ < sql_.size()) {
      if (std::isspace(static_cast<unsigned char>(sql_[pos_]))) {
        ++pos_;
      } else if (sql_.substr(pos_, 2) == "--") {
        while (pos_ < sql_.size() && sql_[pos_] != '\n') ++pos_;
      } else if (sql_.substr(pos_, 2) == "/*") {
        const auto end = sql_.find("*/", pos_ + 2);
        // An unclosed block comment swallows the rest of the statement.
        pos_ = end == std::string_view::npos ? sql_.size() : end + 2;
      } else {
        return;
      }
    }
  }

  std::string_view sql_;
  std::size_t pos_ = 0;
};

// Any word counts, keywords included; callers rule keywords out where it matters.
bool IsIdentifierToken(std::string_view token) {
  if (token.empty()) return false;
  const char c = token.front();
  return c == '"' || c == '`' || c == '[' || IsWordChar(c);
}

bool EndsTableList(const std::string& word) {
  static const char* const kWords[] = {"WHERE",  "ORDER",     "GROUP", "HAVING", "UNION",
                                       "EXCEPT", "INTERSECT", "LIMIT", "OFFSET", "FOR",
                                       "WINDOW", "OPTION",    "FETCH"};
  for (const char* w : kWords)
    if (word == w) return true;
  return false;
}

bool StartsJoin(const std::string& word) {
  static const char* const kWords[] = {"JOIN",  "INNER", "LEFT",    "RIGHT", "FULL",
                                       "CROSS", "OUTER", "NATURAL", "APPLY"};
  for (const char* w : kWords)
    if (word == w) return true;
  return false;
}

}  // namespace

std::optional<std::string> QueryTable(std::string_view sql) {
  Scanner scanner(sql);
  int depth = 0;
  // Find FROM at the top level.
  while (!scanner.AtEnd()) {
    const std::string_view token = scanner.Next();
    if (token == "(") {
      ++depth;
    } else if (token == ")") {
      --depth;
    } else if (depth == 0 && UpperAscii(token) == "FROM") {
      break;
    }
    // Gives up when the text runs out before a top-level FROM is found.
    if (scanner.AtEnd()) return std::nullopt;
  }
  // A parenthesis right after FROM starts a derived table, which has no single table name.
  if (scanner.AtEnd() || scanner.Peek() == '(') return std::nullopt;

  std::string table;
  while (true) {
    const std::string_view part = scanner.Next();
    if (!IsIdentifierToken(part)) return std::nullopt;
    table += part;
    // Dotted parts are joined as written, so dbo.[Orders] comes back as dbo.[Orders].
    if (scanner.Peek() != '.') break;
    table += scanner.Next();
  }
  if (scanner.AtEnd()) return table;

  // An optional alias, then the end of the table list.
  std::string_view token = scanner.Next();
  // After the name, AS or a bare word that is neither a clause keyword, a join keyword nor WITH is
  // taken as an alias.
  std::string word = UpperAscii(token);
  if (word == "AS") {
    token = scanner.Next();
    // AS must be followed by an identifier; then the token after the alias decides.
    if (!IsIdentifierToken(token)) return std::nullopt;
    if (scanner.AtEnd()) return table;
    token = scanner.Next();
    word = UpperAscii(token);
  } else if (IsIdentifierToken(token) && !EndsTableList(word) && !StartsJoin(word) &&
             word != "WITH") {
    if (scanner.AtEnd()) return table;
    token = scanner.Next();
    word = UpperAscii(token);
  }
  // A comma or join after the table means more than one table; any other token ends the list. For
  // example, "select a from t x where b = 1" reads t, alias x, then WHERE, and returns t.
  if (token == "," || StartsJoin(word)) return std::nullopt;
  return table;
}

}  // namespace qr2fr
