/*
 * Rewrites old expression text in two stages: a pre-pass that marks function names with "~" and
 * turns system-data captions into marker-delimited names, then a scan of one character at a time
 * that turns DATASET.FIELD pairs into <DATASET."FIELD"> references and rebuilds calls. The scan
 * keeps one output string per open parenthesis and folds it into its parent at the closing one.
 * Whether the text is memo text or a single expression is decided once, in the constructor, and
 * steers how literals, "+" and brackets come out.
 */
#include "engine/expression.h"

#include <array>
#include <utility>
#include <vector>

#include "base/codepage.h"
#include "base/text.h"

namespace qr2fr {

namespace {

struct Replacement {
  std::string_view find;
  std::string_view by;
};

// Function names are found anywhere, also inside longer names ("IIF(" gives "I~IIF(").
constexpr std::array<Replacement, 6> kFunctionNames{{
    {"sum(", "~SUM("},
    {"sqlexp(", "~SQLexp("},
    {"copy(", "~Copy("},
    {"str(", "~VarToStr("},
    {"if(", "~IIF("},
    {"EXTRACTMONTH(", "~MonthOf("},
}};

// Captions must match with letter case as written; "(Date/Time)" yields two marker-delimited
// names.
constexpr std::array<Replacement, 8> kSystemData{{
    {"(Page#)", "\xA7Page#\xA7"},
    {"(Detail no)", "\xA7Line#\xA7"},
    {"(Report title)", "\xA7Report.ReportOptions.Name\xA7"},
    {"(Date)", "\xA7<Date>\xA7"},
    {"(Time)", "\xA7<Time>\xA7"},
    {"(Date/Time)", "\xA7<Date>\xA7\xA7<Time>\xA7"},
    {"(Detail Count)", "\xA7<Line>\xA7"},
    {"(Detail Number)", "\xA7<Line#>\xA7"},
}};

// The search resumes after each match in the original text, so inserted text is never searched
// again: "aXa" with find "a" and by "aa" gives "aaXaa".
std::string ReplaceExactly(std::string_view text, std::string_view find, std::string_view by) {
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  for (std::size_t at = text.find(find); at != std::string_view::npos;
       at = text.find(find, start)) {
    out.append(text.substr(start, at - start)).append(by);
    start = at + find.size();
  }
  out.append(text.substr(start));
  return out;
}

bool IsSeparator(char c) {
  switch (c) {
    case ' ':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case '-':
    case '.':
    case '/':
    case '<':
    case '=':
    case '>':
    case '~':
    case kSystemDataMarker:
      return true;
    default:
      return false;
  }
}

// Scan state of one ConvertExpression call.
class ExpressionScan {
 public:
  ExpressionScan(std::string text, bool noBrackets, bool conditionMode,
                 const AddUsedFieldFn& addUsedField)
      : Text(std::move(text)),
        NoBrackets(noBrackets),
        ConditionMode(conditionMode),
        AddUsedField(addUsedField),
        OpenBracket(noBrackets ? "" : "["),
        CloseBracket(noBrackets ? "" : "]"),
        TextHasQuote(Text.find('\'') != std::string::npos) {
    const CodePage& codePage = ReportCodePage();
    // Memo-text mode means a system-data marker is present, or a quote is present with neither
    // SQLEXP nor SUM in any case; "'Total: '+A.B" is memo text, "SUM(A.B)" is not.
    TextMode = Text.find(kSystemDataMarker) != std::string::npos ||
               (TextHasQuote && codePage.FindIgnoringCase(Text, "SQLEXP") == std::string::npos &&
                codePage.FindIgnoringCase(Text, "SUM") == std::string::npos);
  }

  // The top-level output plus any pending token is trimmed; outside memo text the whole expression
  // is then bracketed once, which with noBrackets adds nothing.
  ExpressionResult Run() {
    for (const char c : Text) Step(c);
    std::string result(Trim(OutputStack.front() + Token));
    if (!TextMode) result = OpenBracket + result + CloseBracket;
    return {std::move(result), std::move(Error)};
  }

 private:
  void Step(char c) {
    if (InMarker) return MarkerChar(c);
    if (InString) return StringChar(c);
    if (c == '\'') {
      InString = true;  // what Token held becomes the start of the literal
    } else if (c == kSystemDataMarker) {
      InMarker = true;
    } else if (c == '~') {
      FunctionPending = true;
    } else if (c == '(') {
      OpenParenthesis();
    } else if (c == ')') {
      CloseParenthesis();
    } else if (c == '.') {
      Qualifier = std::exchange(Token, {});
    } else if (IsSeparator(c)) {
      Separator(c);
    } else {
      Token += c;
    }
  }

  // Marker content gathers in Token until the closing marker: "§Page#§" gives "[Page#]", or bare
  // "Page#" with noBrackets.
  void MarkerChar(char c) {
    if (c != kSystemDataMarker) {
      Token += c;
      return;
    }
    Output() += OpenBracket + Token + CloseBracket;
    Token.clear();
    InMarker = false;
  }

  void StringChar(char c) {
    if (c != '\'') {
      Token += c;
      return;
    }
    // In memo text a literal outside any function is plain text.
    if (TextMode && !NoBrackets && FunctionStack.empty()) {
      Output() += Token;
    } else {
      // Script text and literals inside a call keep their quotes, so they stay string values.
      Output() += '\'' + Token + '\'';
    }
    Token.clear();
    InString = false;
  }

  void OpenParenthesis() {
    // Once a function marker has been seen, even a plain parenthesis takes the
    // (usually empty) token as its name instead of a blank.
    FunctionStack.push_back(FunctionPending ? Token : std::string(" "));
    OutputStack.emplace_back();
    Token.clear();
  }

  // A field reference ending at the parenthesis is flushed first, so it lands inside the call:
  // "~SUM(A.B)" becomes SUM(<A."B">). An unmatched ")" only records the error; its Token is
  // written by the next separator.
  void CloseParenthesis() {
    FlushFieldReference();
    if (FunctionStack.empty()) {
      Error = kFunctionConversionError;
      return;
    }
    const std::string call = FunctionStack.back() + "(" + OutputStack.back() + Token + ")";
    FunctionStack.pop_back();
    OutputStack.pop_back();
    Output() += TextMode ? OpenBracket + call + CloseBracket : call;
    Token.clear();
  }

  void Separator(char c) {
    FlushFieldReference();
    // Memo text drops the "+" joining its parts; the operand before it stays.
    Output() += Token;
    if (!(TextMode && c == '+')) Output() += c;
    Token.clear();
  }

  // "CUST.NAME" before a blank hands CUST and NAME to the callback and becomes <CUST."NAME">. It
  // is wrapped in VarToStr inside SQLexp, in a script text holding a quote, or in condition mode;
  // memo text also brackets it when no call is open.
  void FlushFieldReference() {
    if (Qualifier.empty()) return;
    if (AddUsedField) AddUsedField(Qualifier, Token);
    const std::string reference = "<" + Qualifier + ".\"" + Token + "\">";
    const bool asText = (!FunctionStack.empty() && FunctionStack.back() == "SQLexp") ||
                        (NoBrackets && TextHasQuote) || ConditionMode;
    Token = asText ? "VarToStr(" + reference + ")" : reference;
    if (TextMode && FunctionStack.empty()) Token = OpenBracket + Token + CloseBracket;
    Qualifier.clear();
  }

  std::string& Output() { return OutputStack.back(); }

  const std::string Text;
  const bool NoBrackets;
  const bool ConditionMode;
  const AddUsedFieldFn& AddUsedField;
  const std::string OpenBracket;
  const std::string CloseBracket;
  const bool TextHasQuote;
  bool TextMode = false;
  std::string Token;
  std::string Qualifier;
  // FunctionStack has one entry per open parenthesis, the call's name or a blank; OutputStack has
  // one more, its front being the top-level output that Run returns.
  std::vector<std::string> FunctionStack;
  std::vector<std::string> OutputStack{std::string()};
  bool InString = false;
  bool InMarker = false;
  bool FunctionPending = false;
  std::string Error;
};

}  // namespace

// Function names are matched ignoring case, in table order, each row working on the previous row's
// result.
std::string ReplaceFunctionNames(std::string_view text) {
  // Most texts hold none of these, so look before making a new string.
  const CodePage& codePage = ReportCodePage();
  std::string result(text);
  for (const auto& row : kFunctionNames)
    if (codePage.FindIgnoringCase(result, row.find) != std::string::npos)
      result = codePage.ReplaceIgnoringCase(result, row.find, row.by);
  for (const auto& row : kSystemData)
    if (result.find(row.find) != std::string::npos)
      result = ReplaceExactly(result, row.find, row.by);
  return result;
}

// Empty text gives an empty result and no error; the callback, when set, sees each field reference
// in text order.
ExpressionResult ConvertExpression(std::string_view text, bool noBrackets, bool conditionMode,
                                   const AddUsedFieldFn& addUsedField) {
  if (text.empty()) return {};
  // The trailing blank ends the last token.
  return ExpressionScan(ReplaceFunctionNames(text) + ' ', noBrackets, conditionMode, addUsedField)
      .Run();
}

// Each "%%" toggles between copying text and collecting a field, where a "." moves the name so far
// into the qualifier: "%%CUST.NAME%%" becomes [CUST."NAME"].
std::string ConvertRichTextFields(std::string_view text) {
  std::string result;
  std::string qualifier;
  std::string name;
  std::string pending;  // the field's characters as written, in case it never closes
  bool inField = false;
  char previous = '\0';
  for (const char c : text) {
    if (c == '%') {
      if (previous == '%') {
        if (inField) result += "[" + qualifier + ".\"" + name + "\"]";
        inField = !inField;
        qualifier.clear();
        name.clear();
        pending.clear();
      }
    } else if (inField) {
      pending += c;
      if (c == '.') {
        qualifier = std::exchange(name, {});
      } else {
        name += c;
      }
    } else {
      result += c;
    }
    previous = c;
  }
  // An opening marker that is never closed must not swallow the rest of the document.
  if (inField) result += pending;
  return result;
}

}  // namespace qr2fr
