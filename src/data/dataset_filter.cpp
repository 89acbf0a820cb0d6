/*
 * Parses a dataset filter text into a tree of Node values, binds the field names in that tree to
 * column indexes, and then tests rows against it. Parse runs a recursive-descent Parser over
 * tokens made one at a time by Advance. FieldNames and Bind walk the tree in preorder. Matches
 * evaluates it through a callback that returns a row's value for a bound column. Bind has to run
 * between Parse and Matches, because Evaluate reads each node's column rather than its field name.
 */
#include "data/dataset_filter.h"

#include <QDate>
#include <QDateTime>

#include <cctype>
#include <cstdlib>

#include "data/data_error.h"

namespace qr2fr {

// One tree node: And and Or use left and right, Not uses only left, and the leaves (Compare,
// IsNull, IsNotNull) carry field, the column that Bind fills in, and for Compare also op and
// literal.
struct DatasetFilter::Node {
  enum Kind { And, Or, Not, Compare, IsNull, IsNotNull } kind = Compare;
  std::unique_ptr<Node> left;
  std::unique_ptr<Node> right;
  std::string field;
  int column = -1;
  std::string op;
  QVariant literal;  // QString or double
};

namespace {

std::string Upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

// at is the token's start offset in the text, which Fail reports 1-based.
struct Token {
  enum Kind { End, Word, Name, String, Number, Op, Open, Close } kind = End;
  std::string text;
  std::size_t at = 0;
};

class Parser {
 public:
  // what_ is kept as a reference to the caller's string, so a Parser must not outlive it; Parse
  // uses it only as a temporary. The constructor reads the first token so that token_ is always
  // the current lookahead.
  Parser(std::string_view text, const std::string& what) : text_(text), what_(what) { Advance(); }

  std::unique_ptr<DatasetFilter::Node> Parse() {
    auto node = ParseOr();
    // Anything left after a complete expression is rejected, e.g. "a=1 b=2" fails at "b".
    if (token_.kind != Token::End) Fail("unexpected \"" + token_.text + "\"");
    return node;
  }

 private:
  using Node = DatasetFilter::Node;

  [[noreturn]] void Fail(const std::string& why) const {
    throw EDatabaseError(what_ + ": the filter \"" + std::string(text_) + "\" is not understood (" +
                         why + " at position " + std::to_string(token_.at + 1) +
                         "); a filter compares fields with values, joined by and/or");
  }

  // Reads the next token into token_ and leaves pos_ just past it; at the end of the text it
  // leaves an End token.
  void Advance() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    token_ = Token{};
    token_.at = pos_;
    if (pos_ >= text_.size()) return;
    const char c = text_[pos_];
    if (c == '\'') {
      token_.kind = Token::String;
      ++pos_;
      while (true) {
        if (pos_ >= text_.size()) Fail("unclosed quote");
        if (text_[pos_] == '\'') {
          // A doubled quote inside a string stands for one quote, so 'O''Brien' gives O'Brien.
          if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
            token_.text += '\'';
            pos_ += 2;
            continue;
          }
          ++pos_;
          break;
        }
        token_.text += text_[pos_++];
      }
    } else if (c == '[' || c == '"') {
      // [name] and "name" both give a Name token, which lets field names hold spaces or keyword
      // text; nothing inside the brackets is unescaped.
      const char close = c == '[' ? ']' : '"';
      const auto end = text_.find(close, pos_ + 1);
      if (end == std::string_view::npos) Fail("unclosed field name");
      token_.kind = Token::Name;
      token_.text = std::string(text_.substr(pos_ + 1, end - pos_ - 1));
      pos_ = end + 1;
    } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '.' ||
               ((c == '-' || c == '+') && pos_ + 1 < text_.size() &&
                (std::isdigit(static_cast<unsigned char>(text_[pos_ + 1])) ||
                 text_[pos_ + 1] == '.'))) {
      const std::size_t start = pos_++;
      while (pos_ < text_.size() &&
             (std::isdigit(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '.' ||
              text_[pos_] == 'e' || text_[pos_] == 'E' ||
              ((text_[pos_] == '-' || text_[pos_] == '+') &&
               (text_[pos_ - 1] == 'e' || text_[pos_ - 1] == 'E'))))
        ++pos_;
      token_.kind = Token::Number;
      token_.text = std::string(text_.substr(start, pos_ - start));
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      const std::size_t start = pos_;
      // Dots belong to a word, so t.name is one field name.
      while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) ||
                                     text_[pos_] == '_' || text_[pos_] == '.'))
        ++pos_;
      token_.kind = Token::Word;
      token_.text = std::string(text_.substr(start, pos_ - start));
    } else if (c == '(' || c == ')') {
      token_.kind = c == '(' ? Token::Open : Token::Close;
      token_.text = std::string(1, c);
      ++pos_;
    } else if (c == '=' || c == '<' || c == '>' || c == '!') {
      token_.kind = Token::Op;
      token_.text = std::string(1, c);
      ++pos_;
      // Two-character operators are <=, >=, ==, != and <>; "!=" is rewritten to "<>" so later
      // steps see one spelling for inequality.
      if (pos_ < text_.size() && (text_[pos_] == '=' || (c == '<' && text_[pos_] == '>')))
        token_.text += text_[pos_++];
      if (token_.text == "!") Fail("unknown operator \"!\"");
      if (token_.text == "!=") token_.text = "<>";
    } else {
      token_.kind = Token::Op;
      token_.text = std::string(1, c);
      Fail("unexpected \"" + token_.text + "\"");
    }
  }

  // Keywords match in any ASCII case and only as Word tokens, so a bracketed [and] is a field
  // name.
  bool IsKeyword(const char* word) const {
    return token_.kind == Token::Word && Upper(token_.text) == word;
  }

  std::unique_ptr<Node> Join(Node::Kind kind, std::unique_ptr<Node> left,
                             std::unique_ptr<Node> right) {
    auto node = std::make_unique<Node>();
    node->kind = kind;
    node->left = std::move(left);
    node->right = std::move(right);
    return node;
  }

  // OR binds loosest and AND binds tighter, both left-associative: "a=1 or b=2 and c=3" becomes
  // Or(a=1, And(b=2, c=3)).
  std::unique_ptr<Node> ParseOr() {
    auto node = ParseAnd();
    while (IsKeyword("OR")) {
      Advance();
      node = Join(Node::Or, std::move(node), ParseAnd());
    }
    return node;
  }

  std::unique_ptr<Node> ParseAnd() {
    auto node = ParseFactor();
    while (IsKeyword("AND")) {
      Advance();
      node = Join(Node::And, std::move(node), ParseFactor());
    }
    return node;
  }

  std::unique_ptr<Node> ParseFactor() {
    // NOT binds tightest and applies only to the next factor, so "not a=1 and b=2" is
    // And(Not(a=1), b=2).
    if (IsKeyword("NOT")) {
      Advance();
      return Join(Node::Not, ParseFactor(), nullptr);
    }
    if (token_.kind == Token::Open) {
      Advance();
      auto node = ParseOr();
      if (token_.kind != Token::Close) Fail("missing \")\"");
      Advance();
      return node;
    }
    return ParseComparison();
  }

  std::unique_ptr<Node> ParseComparison() {
    if (token_.kind != Token::Word && token_.kind != Token::Name) Fail("a field name expected");
    if (token_.kind == Token::Word &&
        (IsKeyword("AND") || IsKeyword("OR") || IsKeyword("NULL") || IsKeyword("IS")))
      Fail("a field name expected");
    auto node = std::make_unique<Node>();
    node->field = token_.text;
    Advance();
    // Builds an IsNull or IsNotNull leaf from "field IS [NOT] NULL"; op and literal stay empty.
    if (IsKeyword("IS")) {
      Advance();
      node->kind = Node::IsNull;
      if (IsKeyword("NOT")) {
        node->kind = Node::IsNotNull;
        Advance();
      }
      if (!IsKeyword("NULL")) Fail("NULL expected after IS");
      Advance();
      return node;
    }
    if (token_.kind != Token::Op) Fail("a comparison operator expected");
    node->op = token_.text;
    Advance();
    if (token_.kind == Token::String) {
      node->literal = QString::fromStdString(token_.text);
    } else if (token_.kind == Token::Number) {
      char* end = nullptr;
      const double number = std::strtod(token_.text.c_str(), &end);
      // strtod must consume the whole token, so "1.2.3" fails here.
      if (*end != '\0') Fail("a number expected");
      node->literal = number;
    } else if (IsKeyword("NULL")) {
      // "= NULL" becomes IsNull and "<> NULL" becomes IsNotNull; the kind is set before the
      // operator check, but any other operator throws.
      node->kind = node->op == "=" ? Node::IsNull : Node::IsNotNull;
      if (node->op != "=" && node->op != "<>") Fail("NULL compared with \"" + node->op + "\"");
    } else {
      Fail("a quoted text or a number expected");
    }
    Advance();
    return node;
  }

  std::string_view text_;
  const std::string& what_;
  std::size_t pos_ = 0;
  Token token_;
};

// Preorder walk; a name used twice is listed twice.
void CollectFields(const DatasetFilter::Node* node, std::vector<std::string>& names) {
  if (!node) return;
  if (!node->field.empty()) names.push_back(node->field);
  CollectFields(node->left.get(), names);
  CollectFields(node->right.get(), names);
}

// Stops at the first name, in preorder, that resolve reports as -1.
void BindNode(DatasetFilter::Node* node, const std::function<int(const std::string&)>& resolve,
              const std::string& what) {
  if (!node) return;
  if (!node->field.empty()) {
    node->column = resolve(node->field);
    if (node->column < 0)
      throw EDatabaseError(what + ": the filter names the field \"" + node->field +
                           "\", which the dataset does not have");
  }
  BindNode(node->left.get(), resolve, what);
  BindNode(node->right.get(), resolve, what);
}

// Bool counts as numeric, so true compares as 1 against a number literal.
bool IsNumeric(const QVariant& value) {
  switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
      return true;
    default:
      return false;
  }
}

// -1, 0, 1; compared as numbers when both sides are, else as text (dates and
// times as ISO text, so that '2024-01-31' compares as the date does).
int Compare(const QVariant& value, const QVariant& literal) {
  // A number literal gives a numeric comparison when the value is numeric or its text parses as a
  // double: the text "10" against 9 gives 1. Text that does not parse, such as "abc", falls
  // through to the text comparison against "9".
  if (literal.metaType().id() == QMetaType::Double) {
    bool ok = false;
    const double number = IsNumeric(value) ? value.toDouble() : value.toString().toDouble(&ok);
    if (IsNumeric(value) || ok) {
      const double other = literal.toDouble();
      return number < other ? -1 : number > other ? 1 : 0;
    }
  }
  QString text;
  // The 'T' of the ISO form becomes a space, so 2024-01-31 10:00 reads "2024-01-31 10:00:00".
  // Against the literal '2024-01-31' this is longer with the same start, so it compares greater:
  // ">= '2024-01-31'" holds but "=" does not.
  if (value.metaType().id() == QMetaType::QDateTime)
    text = value.toDateTime().toString(Qt::ISODate).replace(QLatin1Char('T'), QLatin1Char(' '));
  else if (value.metaType().id() == QMetaType::QDate)
    text = value.toDate().toString(Qt::ISODate);
  else
    text = value.toString();
  // The text comparison is case-sensitive.
  return QString::compare(text, literal.toString(), Qt::CaseSensitive) < 0   ? -1
         : QString::compare(text, literal.toString(), Qt::CaseSensitive) > 0 ? 1
                                                                             : 0;
}

bool Evaluate(const DatasetFilter::Node& node, const std::function<QVariant(int)>& value) {
  using Node = DatasetFilter::Node;
  switch (node.kind) {
    case Node::And:
      return Evaluate(*node.left, value) && Evaluate(*node.right, value);
    case Node::Or:
      return Evaluate(*node.left, value) || Evaluate(*node.right, value);
    case Node::Not:
      return !Evaluate(*node.left, value);
    case Node::IsNull:
      return value(node.column).isNull();
    case Node::IsNotNull:
      return !value(node.column).isNull();
    case Node::Compare: {
      const QVariant v = value(node.column);
      // A null value fails every comparison, "<>" included, so NOT(x<>1) is true for a null x.
      if (v.isNull()) return false;
      const int c = Compare(v, node.literal);
      if (node.op == "=") return c == 0;
      if (node.op == "<>") return c != 0;
      if (node.op == "<") return c < 0;
      if (node.op == "<=") return c <= 0;
      if (node.op == ">") return c > 0;
      // Every operator other than the five tested above reaches this line.
      return c >= 0;
    }
  }
  return false;
}

}  // namespace

DatasetFilter::DatasetFilter() = default;
DatasetFilter::~DatasetFilter() = default;

// Only Parse sets root_, and the Parser never returns an empty tree, so Matches expects a filter
// made here.
std::unique_ptr<DatasetFilter> DatasetFilter::Parse(std::string_view text,
                                                    const std::string& what) {
  auto filter = std::make_unique<DatasetFilter>();
  filter->root_ = Parser(text, what).Parse();
  return filter;
}

std::vector<std::string> DatasetFilter::FieldNames() const {
  std::vector<std::string> names;
  CollectFields(root_.get(), names);
  return names;
}

void DatasetFilter::Bind(const std::function<int(const std::string&)>& resolve,
                         const std::string& what) {
  BindNode(root_.get(), resolve, what);
}

bool DatasetFilter::Matches(const std::function<QVariant(int)>& value) const {
  return Evaluate(*root_, value);
}

}  // namespace qr2fr
