/*
 * Tests the field conversion table: splitting semicolon lines into tokens, splitting dataset.field
 * names, normalising form names, applying a table's lines to report XML and rich text, and loading
 * table files through a cache. Each table line holds a kind, a form, an old name, an unused fourth
 * field and a new name. The kind picks what is rewritten and the form picks which reports the line
 * applies to. Lines apply one after another, each to the text the previous one produced. The cache
 * reads the first file it is given at most once and keeps that table.
 */
#include "engine/field_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace qr2fr {
namespace {

// One tokenizer case: the line, a field index counted from 1, the quote character ('\0' for none)
// and the expected token.
struct TokenCase {
  std::string text;
  int n;
  char quote;
  std::string token;
};

// Lets gtest print a failing case as its text and index instead of raw bytes.
void PrintTo(const TokenCase& c, std::ostream* os) {
  *os << c.text << " #" << c.n;
}

class ExtractTokenTest : public testing::TestWithParam<TokenCase> {};

TEST_P(ExtractTokenTest, GivesField) {
  EXPECT_EQ(ExtractToken(GetParam().text, GetParam().n, ';', GetParam().quote), GetParam().token);
}

// Out-of-range indexes (0, or past the last field) and empty input give an empty token, and spaces
// are kept. With quote '\'' the semicolon inside 'b;c' does not split and the quotes stay in the
// token. With '\0' the same line splits there, so field 3 is c'.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtractTokenTest,
    testing::Values(TokenCase{"fld;ORDERS;qryA.acName;x;qryB.acTitle", 1, '\0', "fld"},
                    TokenCase{"fld;ORDERS;qryA.acName;x;qryB.acTitle", 3, '\0', "qryA.acName"},
                    TokenCase{"fld;ORDERS;qryA.acName;x;qryB.acTitle", 5, '\0', "qryB.acTitle"},
                    TokenCase{"fld;ORDERS;qryA.acName;x;qryB.acTitle", 6, '\0', ""},
                    TokenCase{"DS;F1;a", 5, '\0', ""}, TokenCase{"a;;c", 2, '\0', ""},
                    TokenCase{" a ; b ", 2, '\0', " b "}, TokenCase{"a;b", 0, '\0', ""},
                    TokenCase{"", 1, '\0', ""}, TokenCase{"a;'b;c';d", 2, '\'', "'b;c'"},
                    TokenCase{"a;'b;c';d", 3, '\'', "d"}, TokenCase{"a;'b;c';d", 3, '\0', "c'"}));

// The dataset is the text before the first full stop and the field is the text up to the next one,
// so "a.b.c" drops "c". Without a stop the field is empty.
TEST(SplitQualifiedField, TakesTextAroundTheFirstFullStops) {
  EXPECT_EQ(SplitQualifiedField("qryA.acName").dataset, "qryA");
  EXPECT_EQ(SplitQualifiedField("qryA.acName").field, "acName");
  EXPECT_EQ(SplitQualifiedField("a.b.c").field, "b");
  EXPECT_EQ(SplitQualifiedField("qryA").dataset, "qryA");
  EXPECT_EQ(SplitQualifiedField("qryA").field, "");
}

// Names of exactly three characters come back unchanged; longer or shorter ones have only their
// ASCII letters upper-cased.
TEST(NormalizeFormName, KeepsThreeCharactersOtherwiseUpperCases) {
  EXPECT_EQ(NormalizeFormName("abc"), "abc");
  EXPECT_EQ(NormalizeFormName("Orders"), "ORDERS");
  EXPECT_EQ(NormalizeFormName("f1"), "F1");
  EXPECT_EQ(NormalizeFormName("\xe8rka"), "\xe8RKA");  // ASCII letters only
}

// A band bound to qryA under both attribute names, and a memo referencing qryA."acName" with &#34;
// quotes in two letter cases. It also holds a bare qryA and a DataSetName of qryAB, which must not
// match qryA.
const std::string kXml =
    R"(<TfrxMasterData Name="MasterData1" DataSet="QRYA" DataSetName="qryA"/>)"
    R"(<TfrxMemoView Text="[qryA.&#34;acName&#34;] qryA QRYA.&#34;ACNAME&#34;" )"
    R"(DataSetName="qryAB"/>)";

// "Orders" normalises to ORDERS, so the line applies. Both the lower-case and the upper-case field
// reference become qryB."acTitle", while the bare dataset name and the band attributes stay.
TEST(UpgradeXmlText, FieldLineRenamesReferencesInAnyCase) {
  const auto table = FieldConversionTable::FromText("fld;ORDERS;qryA.acName;x;qryB.acTitle");
  EXPECT_EQ(UpgradeXmlText(kXml, table, "Orders"),
            R"(<TfrxMasterData Name="MasterData1" DataSet="QRYA" DataSetName="qryA"/>)"
            R"(<TfrxMemoView Text="[qryB.&#34;acTitle&#34;] qryA qryB.&#34;acTitle&#34;" )"
            R"(DataSetName="qryAB"/>)");
}

// A DS line rewrites DataSet and DataSetName values equal to qryA in any case ("QRYA" too). It
// skips qryAB and leaves field references in memo text alone.
TEST(UpgradeXmlText, DatasetLineTouchesOnlyDatasetAttributes) {
  const auto table = FieldConversionTable::FromText("DS;ORDERS;qryA;;qryB");
  EXPECT_EQ(UpgradeXmlText(kXml, table, "orders"),
            R"(<TfrxMasterData Name="MasterData1" DataSet="qryB" DataSetName="qryB"/>)"
            R"(<TfrxMemoView Text="[qryA.&#34;acName&#34;] qryA QRYA.&#34;ACNAME&#34;" )"
            R"(DataSetName="qryAB"/>)");
}

// The kind is matched without regard to case, as mds and DS both work, and an unknown kind such as
// XDS leaves the text unchanged.
TEST(UpgradeXmlText, MdsActsLikeDsAndOtherKindsAreIgnored) {
  const std::string xml = R"(<a DataSet="x"/>)";
  EXPECT_EQ(UpgradeXmlText(xml, FieldConversionTable::FromText("mds;FORM;x;;y"), "form"),
            R"(<a DataSet="y"/>)");
  EXPECT_EQ(UpgradeXmlText(xml, FieldConversionTable::FromText("XDS;FORM;x;;y"), "form"), xml);
}

struct FormCase {
  std::string lineForm;
  std::string formName;
  bool applies;
};

class FormMatchTest : public testing::TestWithParam<FormCase> {};

// The line's form field is upper-cased and compared with NormalizeFormName of the report's form
// name.
TEST_P(FormMatchTest, MatchesUpperCasedFieldTwo) {
  const auto table = FieldConversionTable::FromText("DS;" + GetParam().lineForm + ";a;;b");
  EXPECT_EQ(table.RecordsFor(GetParam().formName).size(), GetParam().applies ? 1u : 0u);
}

// "abc" normalises to itself, so it never equals an upper-cased "ABC" and fails. "ABC" matches
// "ABC", and "Orders" and "orders" both become ORDERS. Leading spaces are not trimmed.
INSTANTIATE_TEST_SUITE_P(
    Forms, FormMatchTest,
    testing::Values(FormCase{"abc", "abc", false}, FormCase{"ABC", "abc", false},
                    FormCase{"abc", "ABC", true}, FormCase{"ABC", "ABC", true},
                    FormCase{"orders", "Orders", true}, FormCase{"ORDERS", "orders", true},
                    FormCase{"ORDERS", "ORDER", false}, FormCase{" ORDERS", "ORDERS", false}));

// Lines split on both \n and \r\n. In file order a→b then b→c gives c. Reversed, b→c runs while
// the value is still a, so only a→b takes effect.
TEST(UpgradeXmlText, LinesApplyInFileOrderEachOnThePreviousResult) {
  const std::string xml = R"(<a DataSet="a"/>)";
  EXPECT_EQ(UpgradeXmlText(xml, FieldConversionTable::FromText("DS;F1;a;;b\nDS;F1;b;;c"), "F1"),
            R"(<a DataSet="c"/>)");
  EXPECT_EQ(UpgradeXmlText(xml, FieldConversionTable::FromText("DS;F1;b;;c\r\nDS;F1;a;;b"), "F1"),
            R"(<a DataSet="b"/>)");
}

// "DS;F;x" has no fifth field, so the value becomes empty. "q" has no full stop, so the old
// reference is q with an empty field, and the new one is r."s".
TEST(UpgradeXmlText, MissingFieldsAreEmpty) {
  EXPECT_EQ(UpgradeXmlText(R"(<a DataSet="x"/>)", FieldConversionTable::FromText("DS;F;x"), "F"),
            R"(<a DataSet=""/>)");
  EXPECT_EQ(UpgradeXmlText("q.&#34;&#34;", FieldConversionTable::FromText("FLD;F;q;;r.s"), "F"),
            "r.&#34;s&#34;");
}

// Replacing a with aa does not find the inserted aa again, so each match is rewritten exactly
// once; DataSetName="A" matches case-insensitively.
TEST(UpgradeXmlText, InsertedTextIsNotSearchedAgain) {
  EXPECT_EQ(UpgradeXmlText(R"(<a DataSet="a"/><b DataSetName="A"/>)",
                           FieldConversionTable::FromText("DS;F;a;;aa"), "F"),
            R"(<a DataSet="aa"/><b DataSetName="aa"/>)");
  EXPECT_EQ(UpgradeXmlText("a.&#34;a&#34;a.&#34;a&#34;",
                           FieldConversionTable::FromText("FLD;F;a.a;;aa.aa"), "F"),
            "aa.&#34;aa&#34;aa.&#34;aa&#34;");
}

// Rich text uses only the field line, matched with plain double quotes. The &#34; form and the DS
// line's qryC are ignored.
TEST(UpgradeRichTextText, UsesOnlyFieldLinesWithPlainQuotes) {
  const auto table =
      FieldConversionTable::FromText("fld;ORDERS;qryA.acName;x;qryB.acTitle\nDS;ORDERS;qryA;;qryC");
  EXPECT_EQ(
      UpgradeRichTextText(R"({\rtf1 [QRYA."ACNAME"] qryA.&#34;acName&#34;})", table, "Orders"),
      R"({\rtf1 [qryB."acTitle"] qryA.&#34;acName&#34;})");
}

// Unlike NormalizeFormName, field matching here folds case for letters outside ASCII as well.
TEST(ReplaceFieldInRichText, FoldsTheCodePagesLetters) {
  std::string rtf = "\xe8.\"\xe8\"";  // č."č"
  ReplaceFieldInRichText(rtf, "\xc8.\xc8", "x.y");
  EXPECT_EQ(rtf, "x.\"y\"");
}

// Each test gets its own temporary folder, named from the process id and the test name, so
// concurrent runs do not share files; TearDown deletes it.
class FieldTableCacheTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("field_table_test_" + std::to_string(::getpid()) + "_" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path Write(const std::string& name, const std::string& text) {
    const auto path = dir_ / name;
    // Binary mode keeps \r\n exactly as written, so the line splitting is tested on the real
    // bytes.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  std::filesystem::path dir_;
};

// Until a table is loaded, an empty path, a missing file and a folder all give nullptr. The
// table's lines drop the \r and the empty trailing line.
TEST_F(FieldTableCacheTest, ReadsOnceAndIgnoresLaterFilesAndChanges) {
  FieldTableCache cache;
  EXPECT_EQ(cache.Find(""), nullptr);
  EXPECT_EQ(cache.Find(dir_ / "missing.txt"), nullptr);
  EXPECT_EQ(cache.Find(dir_), nullptr);  // a folder is no table file

  const auto first = Write("first.txt", "DS;F;a;;b\r\nFLD;F;a.x;;b.y\r\n");
  const auto second = Write("second.txt", "DS;F;c;;d");
  const FieldConversionTable* table = cache.Find(first);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->Lines(), (std::vector<std::string>{"DS;F;a;;b", "FLD;F;a.x;;b.y"}));

  // After the first load, a different file returns the same table and edits to the first file are
  // not re-read. A missing path still gives nullptr.
  Write("first.txt", "changed");
  EXPECT_EQ(cache.Find(second), table);
  EXPECT_EQ(cache.Find(first)->Lines().size(), 2u);
  EXPECT_EQ(cache.Find(dir_ / "missing.txt"), nullptr);  // no file: nothing applies
}

// The constructor takes the file reader. Its exception reaches the first Find, and the next Find
// returns an empty table without calling the reader again (reads stays 1).
TEST_F(FieldTableCacheTest, ReadErrorIsRaisedOnceAndLeavesTheTableEmpty) {
  int reads = 0;
  FieldTableCache cache([&](const std::filesystem::path&) -> std::string {
    ++reads;
    throw std::runtime_error("unreadable");
  });
  const auto path = Write("table.txt", "DS;F;a;;b");
  EXPECT_THROW(cache.Find(path), std::runtime_error);
  const FieldConversionTable* table = cache.Find(path);
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->Lines().empty());
  EXPECT_EQ(reads, 1);
}

// The default reader raises std::runtime_error for a path it cannot open.
TEST(ReadTableFile, ReportsAFileThatCannotBeRead) {
  EXPECT_THROW(ReadTableFile("/nonexistent/table.txt"), std::runtime_error);
}

}  // namespace
}  // namespace qr2fr
