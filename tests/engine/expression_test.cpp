/*
 * Pins the expression converter by table. ConvertExpression turns a stored expression into report
 * text and returns that text with an error message; it passes each dataset field it meets to a
 * callback, and the tests collect those calls in order. ReplaceFunctionNames is checked on its
 * own, row by row, and so is ConvertRichTextFields on rich-text field markers. Field references
 * come out as <DATASET."FIELD">. Outside the no-brackets mode the result is wrapped in square
 * brackets, or, in text mode, literal text stays bare and only the expression parts are bracketed.
 */
#include "engine/expression.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace qr2fr {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// One table row. name becomes the test name, the two flags are passed straight through, and
// result, error and fields are the exact expected output, with fields in the order the callback
// receives them.
struct ExpressionCase {
  const char* name;
  std::string input;
  bool noBrackets;
  bool conditionMode;
  std::string result;
  std::string error;
  Fields fields;
};

// Lets gtest print a failing case as its input expression.
void PrintTo(const ExpressionCase& c, std::ostream* os) {
  *os << c.input;
}

class ConvertExpressionTest : public testing::TestWithParam<ExpressionCase> {};

TEST_P(ConvertExpressionTest, GivesResultErrorAndUsedFields) {
  const ExpressionCase& c = GetParam();
  // Collects each callback as a dataset and field pair, so the comparison checks both the order
  // and the number of calls.
  Fields recorded;
  const ExpressionResult out = ConvertExpression(
      c.input, c.noBrackets, c.conditionMode,
      [&](const std::string& ds, const std::string& f) { recorded.emplace_back(ds, f); });
  EXPECT_EQ(out.result, c.result);
  EXPECT_EQ(out.error, c.error);
  EXPECT_EQ(recorded, c.fields);
}

// Expected error text when a closing parenthesis has no opening one; the converted text is still
// returned alongside it.
const std::string kError = "Error during function conversion.";

// Typical expressions: a field alone, arithmetic, aggregates, strings joined with +, page and date
// phrases, and the two no-brackets modes. STR becomes VarToStr, SQLEXP becomes SQLexp, and with no
// brackets a field compared with a quoted string is wrapped in VarToStr.
INSTANTIATE_TEST_SUITE_P(
    Forms, ConvertExpressionTest,
    testing::Values(
        ExpressionCase{
            "Field", "QRY.NAME", false, false, R"([<QRY."NAME">])", "", {{"QRY", "NAME"}}},
        ExpressionCase{"Product",
                       "QRY.PRICE * QRY.QTY",
                       false,
                       false,
                       R"([<QRY."PRICE"> * <QRY."QTY">])",
                       "",
                       {{"QRY", "PRICE"}, {"QRY", "QTY"}}},
        ExpressionCase{"Sum",
                       "SUM(QRY.AMOUNT)",
                       false,
                       false,
                       R"([SUM(<QRY."AMOUNT">)])",
                       "",
                       {{"QRY", "AMOUNT"}}},
        ExpressionCase{"SumMakesItAnExpression",
                       "'Total: ' + STR(SUM(QRY.AMOUNT))",
                       false,
                       false,
                       R"(['Total: ' + VarToStr(SUM(<QRY."AMOUNT">))])",
                       "",
                       {{"QRY", "AMOUNT"}}},
        ExpressionCase{"TextModeDropsPlus",
                       "'Customer: ' + QRY.NAME",
                       false,
                       false,
                       R"(Customer:   [<QRY."NAME">])",
                       "",
                       {{"QRY", "NAME"}}},
        ExpressionCase{"SqlExp",
                       "SQLEXP('select x from t where id = ' + QRY.ID)",
                       false,
                       false,
                       R"([SQLexp('select x from t where id = ' + VarToStr(<QRY."ID">))])",
                       "",
                       {{"QRY", "ID"}}},
        ExpressionCase{"PageNumber", "(Page#)", false, false, "[Page#]", "", {}},
        ExpressionCase{
            "DateTime", "Printed (Date/Time)", false, false, "Printed [<Date>][<Time>]", "", {}},
        ExpressionCase{"PrintCondition",
                       "QRY.TYPE = 'A'",
                       true,
                       false,
                       R"(VarToStr(<QRY."TYPE">) = 'A')",
                       "",
                       {{"QRY", "TYPE"}}},
        ExpressionCase{"GroupCondition",
                       "QRY.KIND",
                       true,
                       true,
                       R"(VarToStr(<QRY."KIND">))",
                       "",
                       {{"QRY", "KIND"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Edge cases pin the present output exactly. The decimal 1.2 is read as dataset 1, field 2. An
// unclosed parenthesis leaves only empty brackets while its field is still reported. An unmatched
// close gives the error, but scanning goes on, so later fields are still converted and reported.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, ConvertExpressionTest,
    testing::Values(
        ExpressionCase{"Empty", "", false, false, "", "", {}},
        ExpressionCase{"DecimalNumberReadAsField",
                       "QRY.PRICE * 1.2",
                       false,
                       false,
                       R"([<QRY."PRICE"> * <1."2">])",
                       "",
                       {{"QRY", "PRICE"}, {"1", "2"}}},
        ExpressionCase{"SumInsideNameBlocksTextMode",
                       "'Name: ' + QRY.CONSUMER",
                       false,
                       false,
                       R"(['Name: ' + <QRY."CONSUMER">])",
                       "",
                       {{"QRY", "CONSUMER"}}},
        ExpressionCase{
            "MarkerTakesTextBefore", "Page:(Page#)", false, false, "[Page:Page#]", "", {}},
        ExpressionCase{"SmallLetterIsNoSystemData",
                       "(Detail count)",
                       false,
                       false,
                       "[(Detail count)]",
                       "",
                       {}},
        ExpressionCase{
            "UnclosedParenthesisLosesContent", "SUM(QRY.A", false, false, "[]", "", {{"QRY", "A"}}},
        ExpressionCase{
            "UnmatchedClose", "QRY.A)", false, false, R"([<QRY."A">])", kError, {{"QRY", "A"}}},
        ExpressionCase{"ConditionInTextModeDropsPlus",
                       "QRY.A + 'x' = 'ax'",
                       true,
                       false,
                       R"(VarToStr(<QRY."A">)  'x' = 'ax')",
                       "",
                       {{"QRY", "A"}}},
        ExpressionCase{"PlainParenthesisGetsBlank",
                       "QRY.A*(QRY.B)",
                       false,
                       false,
                       R"([<QRY."A">* (<QRY."B">)])",
                       "",
                       {{"QRY", "A"}, {"QRY", "B"}}},
        ExpressionCase{"PlainParenthesisAfterFunctionLosesBlank",
                       "SUM(QRY.A)*(QRY.B)",
                       false,
                       false,
                       R"([SUM(<QRY."A">)*(<QRY."B">)])",
                       "",
                       {{"QRY", "A"}, {"QRY", "B"}}},
        ExpressionCase{"IifBecomesIiif",
                       "IIF(QRY.A > 1, 'a', 'b')",
                       false,
                       false,
                       R"([IIIF(<QRY."A"> > 1, 'a', 'b')])",
                       "",
                       {{"QRY", "A"}}},
        ExpressionCase{"ChecksumBecomesCheckSum",
                       "checksum(QRY.A)",
                       false,
                       false,
                       R"([checkSUM(<QRY."A">)])",
                       "",
                       {{"QRY", "A"}}},
        // Text mode drops the "+", never the operand written directly before it.
        ExpressionCase{"TextModeKeepsOperandBeforePlus",
                       "QRY.A+' kg'",
                       false,
                       false,
                       R"([<QRY."A">] kg)",
                       "",
                       {{"QRY", "A"}}},
        ExpressionCase{"FunctionInTextModeIsEnclosed",
                       "'x' + COPY(QRY.A, 1, 2)",
                       false,
                       false,
                       R"(x  [Copy(<QRY."A">, 1, 2)])",
                       "",
                       {{"QRY", "A"}}},
        ExpressionCase{"ExtractMonthAnyCase",
                       "extractmonth(QRY.D)",
                       false,
                       false,
                       R"([MonthOf(<QRY."D">)])",
                       "",
                       {{"QRY", "D"}}},
        ExpressionCase{"UnclosedStringStaysAtEnd", "'abc", false, false, "abc", "", {}},
        ExpressionCase{"UnclosedMarkerStaysAtEnd", "\xA7Page", false, false, "Page", "", {}},
        ExpressionCase{"ErrorKeepsScanning",
                       "QRY.A) + QRY.B",
                       false,
                       false,
                       R"([<QRY."A"> + <QRY."B">])",
                       kError,
                       {{"QRY", "A"}, {"QRY", "B"}}},
        ExpressionCase{"QuoteWithNoBracketsUsesVarToStr",
                       "QRY.A = 'x'",
                       true,
                       false,
                       R"(VarToStr(<QRY."A">) = 'x')",
                       "",
                       {{"QRY", "A"}}},
        ExpressionCase{"NoBracketsWithoutQuote",
                       "QRY.A > 1",
                       true,
                       false,
                       R"(<QRY."A"> > 1)",
                       "",
                       {{"QRY", "A"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Input and exact expected output of one ReplaceFunctionNames call.
struct RowCase {
  std::string input;
  std::string output;
};

class ReplaceFunctionNamesTest : public testing::TestWithParam<RowCase> {};

TEST_P(ReplaceFunctionNamesTest, RewritesRows) {
  EXPECT_EQ(ReplaceFunctionNames(GetParam().input), GetParam().output);
}

// Function names are matched in any case, rewritten to their target spelling and given a leading
// ~, while system-data phrases become text between marker bytes. The phrases match only in the
// given case, so (page#) and (Detail count) stay as they are. In IIF(a) the If row matches inside
// the name, which gives I~IIF(a).
INSTANTIATE_TEST_SUITE_P(
    Rows, ReplaceFunctionNamesTest,
    testing::Values(RowCase{"Sum(x)", "~SUM(x)"}, RowCase{"SqlExp('a')", "~SQLexp('a')"},
                    RowCase{"COPY(a,1,2)", "~Copy(a,1,2)"}, RowCase{"str(1)", "~VarToStr(1)"},
                    RowCase{"If(a,b,c)", "~IIF(a,b,c)"}, RowCase{"IIF(a)", "I~IIF(a)"},
                    RowCase{"ExtractMonth(d)", "~MonthOf(d)"}, RowCase{"(Page#)", "\xA7Page#\xA7"},
                    RowCase{"(page#)", "(page#)"}, RowCase{"(Detail no)", "\xA7Line#\xA7"},
                    RowCase{"(Report title)", "\xA7Report.ReportOptions.Name\xA7"},
                    RowCase{"(Date)(Time)", "\xA7<Date>\xA7\xA7<Time>\xA7"},
                    RowCase{"(Date/Time)", "\xA7<Date>\xA7\xA7<Time>\xA7"},
                    RowCase{"(Detail Count)", "\xA7<Line>\xA7"},
                    RowCase{"(Detail count)", "(Detail count)"},
                    RowCase{"(Detail Number)", "\xA7<Line#>\xA7"},
                    // Each row replaces once; inserted text is not searched again.
                    RowCase{"sum(sum(", "~SUM(~SUM("}, RowCase{"strsum(", "str~SUM("}));

// The field callback may be empty. Fields are then not reported, but the result is the same.
TEST(ConvertExpression, WorksWithoutUsedFieldHandler) {
  EXPECT_EQ(ConvertExpression("QRY.A", false, false, {}).result, R"([<QRY."A">])");
}

// 20000 nested parentheses must convert without error, which guards against the stack running out
// on deep nesting.
TEST(ConvertExpression, DeepNestingNeedsNoRecursion) {
  constexpr std::size_t kDepth = 20000;
  std::string expected;
  for (std::size_t i = 0; i < kDepth; ++i) expected += " (";
  expected += "1" + std::string(kDepth, ')');
  const ExpressionResult out = ConvertExpression(
      std::string(kDepth, '(') + "1" + std::string(kDepth, ')'), false, false, {});
  EXPECT_EQ(out.error, "");
  // Each opening parenthesis gets a blank before it, and substr(1) drops the first one. For depth
  // 2 this expects [( (1))].
  EXPECT_EQ(out.result, "[" + expected.substr(1) + "]");
}

// One rich-text case: the test name, the RTF source and the exact rewritten text.
struct RichCase {
  const char* name;
  std::string input;
  std::string output;
};

class ConvertRichTextFieldsTest : public testing::TestWithParam<RichCase> {};

TEST_P(ConvertRichTextFieldsTest, RewritesMarkers) {
  EXPECT_EQ(ConvertRichTextFields(GetParam().input), GetParam().output);
}

// A marker %%DATASET.FIELD%% becomes [DATASET."FIELD"]. With two full stops the part before the
// first is dropped, and with none the dataset is empty. A lone percent sign vanishes, and an
// unclosed marker leaves its text in place without the percent signs.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertRichTextFieldsTest,
    testing::Values(
        RichCase{"Field", R"({\rtf1 Name: %%QRY.NAME%%\par})", R"({\rtf1 Name: [QRY."NAME"]\par})"},
        RichCase{"LonePercentDisappears", "50% off", "50 off"},
        RichCase{"AdjacentMarkers", "%%A.B%%%%C.D%%", R"([A."B"][.""]C.D)"},
        RichCase{"SecondFullStop", "%%X.QRY.NAME%%", R"([QRY."NAME"])"},
        RichCase{"NoFullStop", "%%NAME%%", R"([."NAME"])"},
        // An unclosed marker keeps the rest of the document.
        RichCase{"UnclosedMarker", R"({\rtf1 a %%QRY.N\par})", R"({\rtf1 a QRY.N\par})"},
        RichCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qr2fr
