// The review page: every report in its row, worst first, everything escaped,
// nothing from outside its folder.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "review/review_page.h"
#include "review/review_row.h"

namespace qr2fr::review {
namespace {

// Builds a row whose object counts agree with its left-out ones: four objects converted, and the
// left-out ones added to those read as a single TQRChart entry with an unknown class. For example,
// leftOut 2 gives objects {6, 4}.
ReviewRow Row(std::size_t order, std::string name, ReportOutcome outcome,
              std::optional<double> difference, std::size_t leftOut = 0) {
  ReviewRow row;
  row.order = order;
  row.name = std::move(name);
  row.outcome = outcome;
  row.drawing.difference = difference;
  row.objects = {4 + leftOut, 4};
  if (leftOut) row.leftOut.push_back({"TQRChart", LeftOutReason::UnknownClass, leftOut});
  return row;
}

std::vector<std::string> Names(const std::vector<ReviewRow>& rows) {
  std::vector<std::string> names;
  for (const ReviewRow& row : rows) names.push_back(row.name);
  return names;
}

// Failed and not-converted rows come first. Rows with left-out objects follow, ordered by
// difference, so left-out-large (0.3) comes before left-out-small (0.0) even though the latter
// left out more. Next comes the converted row with no difference, then the remaining converted
// rows by falling difference; the tie at 0.01 keeps input order (order 0 before 8). Empty and
// already converted rows come last.
TEST(ReviewOrder, FailuresThenLeftOutObjectsOrUndrawnThenLargestDifferenceFirst) {
  std::vector<ReviewRow> rows{
      Row(0, "small", ReportOutcome::Converted, 0.01),
      Row(1, "empty", ReportOutcome::Empty, std::nullopt),
      Row(2, "large", ReportOutcome::Converted, 0.6),
      Row(3, "left-out-small", ReportOutcome::Converted, 0.0, 2),
      Row(4, "failed", ReportOutcome::Failed, std::nullopt),
      Row(5, "left-out-large", ReportOutcome::Converted, 0.3, 1),
      Row(6, "already", ReportOutcome::AlreadyConverted, std::nullopt),
      Row(7, "not-converted", ReportOutcome::NotConverted, std::nullopt),
      Row(8, "same-as-small", ReportOutcome::Converted, 0.01),
      Row(9, "not-drawn", ReportOutcome::Converted, std::nullopt),
  };
  SortForReview(rows);
  EXPECT_EQ(Names(rows), (std::vector<std::string>{"failed", "not-converted", "left-out-large",
                                                   "left-out-small", "not-drawn", "large", "small",
                                                   "same-as-small", "empty", "already"}));
}

// The rows' names in the order the page shows them.
std::vector<std::string> PageOrder(const std::string& html) {
  std::vector<std::string> names;
  // The capture stops at the first '<', which is enough because escaped names never contain one.
  const std::regex name("<div class=\"name\">([^<]*)</div>");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), name); it != std::sregex_iterator();
       ++it)
    names.push_back((*it)[1]);
  return names;
}

TEST(ReviewPage, ListsEveryReportWorstFirstWithItsOutcome) {
  const std::string html = ReviewPageHtml(
      {}, {Row(0, "fine", ReportOutcome::Converted, 0.0),
           Row(1, "broken", ReportOutcome::Failed, {}), Row(2, "blank", ReportOutcome::Empty, {})});
  // The failed row rises above the converted one, and the empty row sinks to the bottom, whatever
  // the input order.
  EXPECT_EQ(PageOrder(html), (std::vector<std::string>{"broken", "fine", "blank"}));
  const std::regex outcomes("<div class=\"outcome\">([^<]*)</div>");
  std::vector<std::string> words;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), outcomes);
       it != std::sregex_iterator(); ++it)
    words.push_back((*it)[1]);
  // Each outcome is shown as a lower-case word, in the same order as the rows.
  EXPECT_EQ(words, (std::vector<std::string>{"failed", "converted", "empty"}));
}

// Every kind of text on the page is covered: summary, server, option value, report name, form and
// detail. None may appear raw, and each must use &lt;, &gt;, &amp;, &quot; or &#39;.
TEST(ReviewPage, EscapesEveryText) {
  RunDescription run;
  run.summary = "1 converted <b>";
  run.server = "SQLite database /tmp/a & b/\"reports\".sqlite";
  run.options = {{"--set-font", "Times <New> 'Roman'"}};
  ReviewRow row = Row(0, "Invoice \"final\" <draft> & 'copy' 2", ReportOutcome::Failed, {});
  row.form = "Form<1>";
  row.detail = "Error in <reportfile> & more";
  const std::string html = ReviewPageHtml(run, {row});
  for (const char* raw : {"<b>", "<draft>", "\"final\"", "'copy'", "<reportfile>", "Form<1>",
                          "<New>", "a & b", "\"reports\""})
    EXPECT_EQ(html.find(raw), std::string::npos) << raw;
  for (const char* escaped : {"1 converted &lt;b&gt;",
                              "Invoice &quot;final&quot; &lt;draft&gt; "
                              "&amp; &#39;copy&#39; 2",
                              "Form&lt;1&gt;", "Error in &lt;reportfile&gt; &amp; more",
                              "Times &lt;New&gt; &#39;Roman&#39;"})
    EXPECT_NE(html.find(escaped), std::string::npos) << escaped;
}

// The header shows the command after the program name, an option with an empty value as the bare
// flag, and the start time exactly as given.
TEST(ReviewPage, HeaderSaysWhatRanWhereWithWhichOptions) {
  RunDescription run;
  run.command = "batch";
  run.summary = "2 converted, 0 already converted, 0 empty, 0 not converted";
  run.started = "2024-05-02 10:11:12";
  run.server = "PostgreSQL server db1:5432";
  run.database = "qv";
  run.options = {{"--keep-going", ""}, {"--table", "fields.txt"}};
  const std::string html = ReviewPageHtml(run, {});
  for (const char* text :
       {"<p class=\"summary\">2 converted, 0 already converted, 0 empty, 0 not converted</p>",
        "<dd>2024-05-02 10:11:12</dd>", "<dd>qr2fr batch</dd>",
        "<dd>PostgreSQL server db1:5432</dd>", "<dd>qv</dd>", "<code>--keep-going</code>",
        "<code>--table fields.txt</code>"})
    EXPECT_NE(html.find(text), std::string::npos) << text;
}

// No script, stylesheet link or CSS url() may appear, so the page needs only its folder.
TEST(ReviewPage, NoScriptAndNothingFromOutsideTheFolder) {
  ReviewRow row = Row(0, "a", ReportOutcome::Converted, 0.25);
  row.drawing.pages = {{"0001-a-p1.png", 1660, 1150}, {"0001-a-p2.png", 1660, 1150}};
  row.drawing.thumbnail = {"0001-a-thumb.png", 320, 222};
  const std::string html = ReviewPageHtml({}, {row});
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(html.find("<link"), std::string::npos);
  EXPECT_EQ(html.find("url("), std::string::npos);
  const std::regex reference("(?:src|href)=\"([^\"]*)\"");
  std::vector<std::string> references;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), reference);
       it != std::sregex_iterator(); ++it)
    references.push_back((*it)[1]);
  // The references come in page order. The thumbnail is wrapped in a link to the first page, and
  // then each page is linked, so p1 appears twice.
  EXPECT_EQ(references, (std::vector<std::string>{"0001-a-p1.png", "0001-a-thumb.png",
                                                  "0001-a-p1.png", "0001-a-p2.png"}));
  // The thumbnail keeps its own size as the img attributes.
  EXPECT_NE(html.find("width=\"320\" height=\"222\""), std::string::npos);
}

// With no picture, the row shows its noPicture text and no img element at all.
TEST(ReviewPage, ARowWithoutPictureSaysWhy) {
  ReviewRow row = Row(0, "odd", ReportOutcome::Converted, {});
  row.drawing.noPicture = "cannot be drawn: the page is too large to draw at 96 dpi";
  const std::string html = ReviewPageHtml({}, {row});
  EXPECT_EQ(html.find("<img"), std::string::npos);
  EXPECT_NE(html.find("cannot be drawn: the page is too large to draw at 96 dpi"),
            std::string::npos);
}

// Each count is shown in short: bands {2,2} as "2 of 2 bands"; objects {8,4} (replacing Row's
// {7,4}) as "4 of 8 objects converted"; difference 0.5 as 0.500; missing 0.5 and extra 0.13 as 50%
// and 13%. Each left-out group gives its own list item, three from Row and one added here.
TEST(ReviewPage, AccountInShort) {
  ReviewRow row = Row(0, "a", ReportOutcome::Converted, 0.5, 3);
  row.drawing.missing = 0.5;
  row.drawing.extra = 0.13;
  row.bands = {2, 2};
  row.objects = {8, 4};
  row.leftOut.push_back({"TQRDBChart", LeftOutReason::InsideLeftOutObject, 1});
  row.notKept = 2;
  row.notConverted = {"script not converted: 3 lines <kept> as a comment"};
  const std::string html = ReviewPageHtml({}, {row});
  for (const char* text :
       {"2 of 2 bands, 4 of 8 objects converted", "<li>3 TQRChart: unknown class</li>",
        "<li>1 TQRDBChart: inside left out object</li>", ">0.500<", "50% missing, 13% added",
        "<li>2 properties not kept</li>",
        "<li>script not converted: 3 lines &lt;kept&gt; as a comment</li>"})
    EXPECT_NE(html.find(text), std::string::npos) << text;
}

// Four objects are not bands, so read is 4. Of those only L1 is converted, so converted is 1, and
// its reason is not counted as left out. C1, C2 and D1 give the three left out, grouped as
// TQRChart×2 and TQRDBChart×1 in first-seen order. The Detail band gives one band converted, and
// L1's two property pairs give notKept 2.
TEST(ReviewRowOf, SumsWhatWasLostByClassAndReason) {
  ReportAccount account;
  account.report = "Fakture";
  account.form = "FormInvoice";
  account.objects = {
      {"TQRChart", "C1", "(report)", false, false, "", LeftOutReason::UnknownClass, {}},
      {"TQRChart", "C2", "Detail", false, false, "", LeftOutReason::UnknownClass, {}},
      {"TQRDBChart", "D1", "C1", false, false, "", LeftOutReason::InsideLeftOutObject, {}},
      {"TQRLabel",
       "L1",
       "Detail",
       false,
       true,
       "Memo1",
       LeftOutReason::UnknownClass,
       {{"Font.Charset", "238"}, {"Transparent", "True"}}},
      {"TQRBand", "Detail", "(report)", true, true, "Detail", LeftOutReason::UnknownClass, {}},
  };
  account.notConverted = {"script not converted: 5 lines kept as a comment"};
  const ReviewRow row = RowOf(account, 7);
  EXPECT_EQ(row.order, 7u);
  EXPECT_EQ(row.name, "Fakture");
  EXPECT_EQ(row.form, "FormInvoice");
  EXPECT_EQ(row.LeftOutCount(), 3u);
  ASSERT_EQ(row.leftOut.size(), 2u);
  EXPECT_EQ(row.leftOut[0].className, "TQRChart");
  EXPECT_EQ(row.leftOut[0].count, 2u);
  EXPECT_EQ(row.leftOut[1].reason, LeftOutReason::InsideLeftOutObject);
  EXPECT_EQ(row.objects.read, 4u);
  EXPECT_EQ(row.objects.converted, 1u);
  EXPECT_EQ(row.bands.converted, 1u);
  EXPECT_EQ(row.notKept, 2u);
  EXPECT_EQ(row.notConverted, account.notConverted);
}

}  // namespace
}  // namespace qr2fr::review
