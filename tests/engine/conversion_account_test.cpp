// The account of a conversion: every band and printable object read is
// either converted, under its output name, or left out with its reason, and
// nothing is left out without a word.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "base/messages.h"
#include "engine/account_json.h"
#include "engine/conversion_account.h"
#include "engine/report_conversion.h"
#include "qrmodel/qr_bands.h"
#include "qrmodel/qr_printables.h"
#include "qrmodel/references.h"
#include "qrmodel/stored_report_writer.h"
#include "runtime/report_dataset_list.h"
#include "stream/component_text.h"
#include "support/clean_state.h"

namespace qr2fr {
namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;

// Builds the bytes of a stored report from the text form of its components with default settings,
// so each test can write its report as readable object text.
std::string StoredReport(std::string_view componentsText) {
  return qr::StoredReportWriter()
      .Settings({})
      .Components(stream::ParseComponentTexts(componentsText))
      .Take();
}

// A third-party band with five labels, a chart and a rich text lying on the
// report, a label on the report, and one ordinary band with a label.
const char* const kMixedReport = R"(object PBand: TQRPBand
  Left = 38
  Top = 40
  Width = 718
  Height = 30
  Size.Values = (
    79.375
    1899.708333333333)
  object L1: TQRLabel
    Left = 1
  end
  object L2: TQRLabel
    Left = 2
  end
  object L3: TQRLabel
    Left = 3
  end
  object L4: TQRLabel
    Left = 4
  end
  object L5: TQRLabel
    Left = 5
  end
end
object Chart1: TQRChart
  Left = 40
  Top = 300
  Width = 200
  Height = 100
  object DBChart1: TQRDBChart
    object Series1: TBarSeries
    end
  end
end
object OnReport: TQRLabel
  Left = 50
  Top = 500
  Width = 60
  Height = 17
  Caption = 'Total'
end
object Rich1: TQRRichText
  Left = 50
  Top = 520
  Width = 60
  Height = 17
end
object Detail: TQRDesignBand
  Left = 38
  Top = 80
  Width = 718
  Height = 20
  BandType = rbDetail
  object Name1: TQRLabel
    Left = 4
    Top = 2
    Width = 100
    Height = 17
  end
end
)";

// One account entry flattened for comparison: outputOrReason holds the output name when the object
// was converted and the reason key when it was left out, so each expected row fits on one line
// either way.
struct Row {
  std::string className, name, parent;
  bool band, converted;
  std::string outputOrReason;
  bool operator==(const Row&) const = default;
};

// googletest finds this overload by argument-dependent lookup and uses it to print a Row in
// failure messages, which then read as a sentence rather than raw bytes.
void PrintTo(const Row& r, std::ostream* os) {
  *os << r.className << " " << r.name << " in " << r.parent << (r.band ? " band " : " object ")
      << (r.converted ? "as " : "left out: ") << r.outputOrReason;
}

// Keeps the account's own order, and ReasonKey turns each left-out reason into the short text key
// the expectations use, such as "unknown-class".
std::vector<Row> Rows(const ReportAccount& account) {
  std::vector<Row> rows;
  for (const AccountedObject& o : account.objects)
    rows.push_back({o.className, o.name, o.parent, o.band, o.converted,
                    o.converted ? o.outputName : std::string(ReasonKey(o.reason))});
  return rows;
}

// messages captures every message shown while a test runs, so a test can compare what was shown
// with what the account kept.
class ConversionAccount : public testing_support::CleanStateTest {
 protected:
  CapturedMessages messages;
};

// The account lists the objects in stored order, each child right after its parent, and gives
// every object either its output name or a reason.
TEST_F(ConversionAccount, EveryObjectIsConvertedOrLeftOutWithItsReason) {
  ReportAccount account;
  // Empty options and no discovery handler; the account pointer is filled as the conversion goes.
  ConvertStoredReport(StoredReport(kMixedReport), {}, {}, &account);

  // Leaving objects out does not fail the report: the outcome stays Converted while nine of the
  // thirteen objects are left out.
  EXPECT_EQ(account.outcome, ReportOutcome::Converted);
  // Children of a left-out object are left out as inside-left-out-object, whatever their own
  // class. Of the two plain objects lying on the report, the label converts while the rich text is
  // left out as outside-any-band.
  EXPECT_THAT(
      Rows(account),
      ElementsAre(Row{"TQRPBand", "PBand", "(report)", true, false, "unknown-class"},
                  Row{"TQRLabel", "L1", "PBand", false, false, "inside-left-out-object"},
                  Row{"TQRLabel", "L2", "PBand", false, false, "inside-left-out-object"},
                  Row{"TQRLabel", "L3", "PBand", false, false, "inside-left-out-object"},
                  Row{"TQRLabel", "L4", "PBand", false, false, "inside-left-out-object"},
                  Row{"TQRLabel", "L5", "PBand", false, false, "inside-left-out-object"},
                  Row{"TQRChart", "Chart1", "(report)", false, false, "unknown-class"},
                  Row{"TQRDBChart", "DBChart1", "Chart1", false, false, "inside-left-out-object"},
                  Row{"TBarSeries", "Series1", "DBChart1", false, false, "inside-left-out-object"},
                  Row{"TQRLabel", "OnReport", "(report)", false, true, "OnReport"},
                  Row{"TQRRichText", "Rich1", "(report)", false, false, "outside-any-band"},
                  Row{"TQRDesignBand", "Detail", "(report)", true, true, "Detail"},
                  Row{"TQRLabel", "Name1", "Detail", false, true, "Name1"}));
  // One message per unknown class standing on the report; what they held is
  // only in the account.
  EXPECT_THAT(account.messages, ElementsAre("Unknown object type: TQRPBand (PBand)",
                                            "Unknown object type: TQRChart (Chart1)"));
  // Counts traced from the rows above: two rows are bands (PBand, Detail) and only Detail
  // converts; the other eleven rows are objects, of which OnReport and Name1 convert.
  EXPECT_EQ(account.Bands().read, 2u);
  EXPECT_EQ(account.Bands().converted, 1u);
  EXPECT_EQ(account.Objects().read, 11u);
  EXPECT_EQ(account.Objects().converted, 2u);
  // Only checked as positive, since the exact sizes depend on the writer and on the document
  // produced.
  EXPECT_GT(account.sizeBefore, 0u);
  EXPECT_GT(account.sizeAfter, 0u);
}

// Loads without building the report, so the holder form still holds the printables as read.
TEST_F(ConversionAccount, UnknownBandIsSizedAsABand) {
  const auto stored = StoredReport(kMixedReport);
  TQrFrpConvert converter;
  qr::MemoryStream stream(stored);
  converter.LoadQuickReport(stream);
  // The dynamic_cast yields null unless the named component was read as an unknown printable, and
  // the ASSERT stops the test before it is dereferenced.
  const auto* band =
      dynamic_cast<const qr::TQRUnknownPrintable*>(converter.HolderForm().FindComponent("PBand"));
  ASSERT_NE(band, nullptr);
  // Of the two unknown classes, the band-like one stands as a band and the chart does not; the
  // account uses this to mark PBand as a band.
  EXPECT_TRUE(band->StandsLikeBand());
  EXPECT_EQ(band->Left, 38);
  EXPECT_EQ(band->Top, 40);
  // Left, Top, Width and Height keep the values of their own properties even though Size.Values,
  // read after them, holds other numbers.
  EXPECT_EQ(band->Height, 30);  // 79.375 tenths of a millimetre
  EXPECT_EQ(band->Width, 718);  // not the second value read as Left
  const auto* chart =
      dynamic_cast<const qr::TQRUnknownPrintable*>(converter.HolderForm().FindComponent("Chart1"));
  ASSERT_NE(chart, nullptr);
  EXPECT_FALSE(chart->StandsLikeBand());
}

// A band with an object of a class the converter does not know, so its message is raised while the
// band converts.
TEST_F(ConversionAccount, MessagesOfTheObjectsOnBandsAreInTheAccountOnce) {
  ReportAccount account;
  ConvertStoredReport(StoredReport(R"(object Detail: TQRDesignBand
  Left = 38
  Top = 80
  Width = 718
  Height = 20
  BandType = rbDetail
  object Pdf1: TQRPDFShape
    Left = 4
  end
end
)"),
                      {}, {}, &account);
  // The account holds the message once although more than one message reached the sink.
  EXPECT_THAT(account.messages, ElementsAre("Unknown object type: TQRPDFShape (Pdf1)"));
  // Both passes showed it; the sink before saw every one.
  EXPECT_EQ(messages.messages.size(), 2u);
  // Here the unknown object's parent band converts, so it is left out for its own class,
  // unknown-class, not as inside-left-out-object.
  EXPECT_THAT(Rows(account),
              ElementsAre(Row{"TQRDesignBand", "Detail", "(report)", true, true, "Detail"},
                          Row{"TQRPDFShape", "Pdf1", "Detail", false, false, "unknown-class"}));
}

// Each failing input throws ENoReport and still leaves an account that says what went wrong.
TEST_F(ConversionAccount, ReportsThatDoNotConvertSayWhy) {
  ReportAccount empty;
  // No bytes at all gives the outcome Empty, whereas unreadable or hollow bytes give NotConverted.
  EXPECT_THROW(ConvertStoredReport("", {}, {}, &empty), ENoReport);
  EXPECT_EQ(empty.outcome, ReportOutcome::Empty);

  ReportAccount broken;
  // The detail names the cause so a batch run can show it without the exception.
  EXPECT_THROW(ConvertStoredReport("garbage", {}, {}, &broken), ENoReport);
  EXPECT_EQ(broken.outcome, ReportOutcome::NotConverted);
  EXPECT_THAT(broken.detail, testing::HasSubstr("not a stored report"));
  EXPECT_THAT(broken.detail, testing::HasSubstr("format word"));
  // sizeBefore is the input length, seven bytes for "garbage"; sizeAfter stays zero because no
  // document was written.
  EXPECT_EQ(broken.sizeBefore, 7u);
  EXPECT_EQ(broken.sizeAfter, 0u);

  // The format word but nothing to convert after it.
  ReportAccount hollow;
  EXPECT_THROW(ConvertStoredReport(std::string("\x06\x04\x00\x01\x00", 5), {}, {}, &hollow),
               ENoReport);
  // The five bytes pass the format check, so the detail here speaks of a missing report rather
  // than of the format.
  EXPECT_EQ(hollow.outcome, ReportOutcome::NotConverted);
  EXPECT_THAT(hollow.detail, testing::HasSubstr("no report"));
}

// Builds an account whose objects carry only a class name; the summary tests count each of them as
// left out, so a default AccountedObject reads as not converted.
ReportAccount WithLeftOut(ReportOutcome outcome, std::vector<std::string> classes) {
  ReportAccount account;
  account.outcome = outcome;
  for (std::string& c : classes) {
    AccountedObject object;
    object.className = std::move(c);
    account.objects.push_back(std::move(object));
  }
  return account;
}

// Settle reports objects in the holder's ownership order, whatever order the ledger was told in,
// and the last word given about an object replaces any earlier one.
TEST(ObjectLedger, TheLastWordOnAnObjectStandsInOwnershipOrder) {
  CapturedMessages quiet;
  TForm holder;
  auto& band = holder.Create<qr::TQRBand>();
  band.SetName("Detail");
  std::vector<qr::TQRLabel*> labels;
  for (const char* name : {"A", "B", "C", "D"}) {
    auto& label = holder.Create<qr::TQRLabel>();
    label.SetName(name);
    label.SetParent(&band);
    labels.push_back(&label);
  }
  ObjectLedger ledger;
  // Clear is sized to the holder's five components: the band and four labels.
  ledger.Clear(holder.ComponentCount());
  // Told out of order, one object twice, one not at all.
  ledger.Converted(*labels[2], "MemoC");
  ledger.LeftOut(*labels[0], LeftOutReason::UnknownClass);
  ledger.Converted(band, "Detail");
  // A was first told left out; this later word wins, so A reads as converted to MemoA.
  ledger.Converted(*labels[0], "MemoA");

  std::vector<std::string> seen;
  for (const AccountedObject& o : ledger.Settle(holder))
    seen.push_back(o.name + ":" + (o.converted ? o.outputName : std::string(ReasonKey(o.reason))));
  // B and D were never mentioned, so Settle gives them the reason not-on-report.
  EXPECT_THAT(seen, ElementsAre("Detail:Detail", "A:MemoA", "B:not-on-report", "C:MemoC",
                                "D:not-on-report"));
}

// Three reports each leave out one TQRChart and a fourth leaves out two TQRPBand and one TQRChart:
// 4 converted, and 3 + 3 = 6 objects left out, TQRChart 4 and TQRPBand 2.
TEST(SummaryLine, CountsOutcomesAndLeftOutClasses) {
  std::vector<ReportAccount> run;
  for (int i = 0; i < 3; ++i) run.push_back(WithLeftOut(ReportOutcome::Converted, {"TQRChart"}));
  run.push_back(WithLeftOut(ReportOutcome::Converted, {"TQRPBand", "TQRPBand", "TQRChart"}));
  run.push_back(WithLeftOut(ReportOutcome::AlreadyConverted, {}));
  run.push_back(WithLeftOut(ReportOutcome::Empty, {}));
  run.push_back(WithLeftOut(ReportOutcome::NotConverted, {}));
  EXPECT_EQ(SummaryLine(run),
            "4 converted, 1 already converted, 1 empty, 1 not converted; "
            "6 objects left out (TQRChart 4, TQRPBand 2)");

  // The failed count shows only once there is a failed report: with no failures, even for an empty
  // run, the line has no failed part.
  run.push_back(WithLeftOut(ReportOutcome::Failed, {}));
  EXPECT_THAT(SummaryLine(run), testing::HasSubstr("1 not converted, 1 failed;"));
  // An empty run still names every other outcome with zero, and the left-out part becomes "no
  // objects left out".
  EXPECT_EQ(SummaryLine({}),
            "0 converted, 0 already converted, 0 empty, 0 not converted; "
            "no objects left out");
}

// Properties not kept are counted across every object of a report: Shape1 drops two and the copy
// drops one, giving 3, with Pen.Mode 2 and Frame.Color 1.
TEST(SummaryLine, NamesPropertiesNotKeptAndReportsWithPartsNotConverted) {
  ReportAccount shapes = WithLeftOut(ReportOutcome::Converted, {});
  // Fields in declaration order: class, name, parent, band, converted, output name, reason,
  // properties not kept; the reason is ignored here because the object is converted.
  AccountedObject shape{"TQRShape",
                        "Shape1",
                        "Detail",
                        false,
                        true,
                        "Shape1",
                        LeftOutReason::UnknownClass,
                        {{"Pen.Mode", "pmXor"}, {"Frame.Color", "clRed"}}};
  AccountedObject other = shape;
  other.notKept = {{"Pen.Mode", "pmNot"}};
  shapes.objects = {shape, other};
  ReportAccount scripted = WithLeftOut(ReportOutcome::Converted, {});
  // Any entry in notConverted counts its report once in the "report with a part not converted"
  // part of the summary.
  scripted.notConverted = {"script not converted: 1 line kept as a comment"};
  EXPECT_EQ(shapes.NotKeptCount(), 3u);
  EXPECT_EQ(SummaryLine({shapes, scripted}),
            "2 converted, 0 already converted, 0 empty, 0 not converted; no objects left out; "
            "3 properties not kept (Pen.Mode 2, Frame.Color 1); "
            "1 report with a part not converted");
}

// The JSON carries a format version, the command name, the same summary line as SummaryLine, and
// one entry per report in the order given.
TEST(AccountJson, HasAVersionAndOneEntryPerReport) {
  ReportAccount account;
  account.report = "Fakture";
  account.form = "FormA";
  account.objects = {
      {"TQRDesignBand",
       "Detail",
       "(report)",
       true,
       true,
       "Detail",
       LeftOutReason::UnknownClass,
       {{"Frame.Color", "clRed"}}},
      {"TQRChart", "Chart1", "Detail", false, false, "", LeftOutReason::UnknownClass, {}}};
  account.notConverted = {"script not converted: 3 lines kept as a comment"};
  account.messages = {"Unknown object type: TQRChart (Chart1)"};
  account.sizeBefore = 1000;
  account.sizeAfter = 4000;
  // A report that did not convert, with a name holding a byte outside ASCII and no form.
  ReportAccount notConverted;
  notConverted.report =
      "\x8a"
      "ifre";  // a code-page letter, written in UTF-8
  notConverted.outcome = ReportOutcome::NotConverted;
  notConverted.detail = "the stored report holds no report that can be converted";

  const auto json = nlohmann::json::parse(AccountJson("batch", {account, notConverted}));
  EXPECT_EQ(json["version"], 1);
  EXPECT_EQ(json["command"], "batch");
  EXPECT_EQ(json["summary"], SummaryLine({account, notConverted}));
  ASSERT_EQ(json["reports"].size(), 2u);
  const auto& first = json["reports"][0];
  EXPECT_EQ(first["name"], "Fakture");
  EXPECT_EQ(first["form"], "FormA");
  EXPECT_EQ(first["outcome"], "converted");
  // Detail is the only band, so bands read is 1; Chart1 is the only object and it is left out, so
  // objects converted is 0.
  EXPECT_EQ(first["bands"]["read"], 1);
  EXPECT_EQ(first["objects"]["converted"], 0);
  EXPECT_EQ(first["leftOut"][0]["class"], "TQRChart");
  EXPECT_EQ(first["leftOut"][0]["parent"], "Detail");
  EXPECT_EQ(first["leftOut"][0]["reason"], "unknown-class");
  EXPECT_EQ(first["converted"][0]["output"], "Detail");
  // Converted entries list the properties not kept as property and value pairs, while left-out
  // entries carry no notKept key at all.
  EXPECT_EQ(first["converted"][0]["notKept"][0]["property"], "Frame.Color");
  EXPECT_EQ(first["converted"][0]["notKept"][0]["value"], "clRed");
  EXPECT_FALSE(first["leftOut"][0].contains("notKept"));
  EXPECT_EQ(first["notConverted"][0], "script not converted: 3 lines kept as a comment");
  EXPECT_EQ(first["sizeAfter"], 4000);
  const auto& second = json["reports"][1];
  // The expected name differs from the stored one in its leading bytes, so AccountJson converts
  // the name from the code page into UTF-8 rather than copying it.
  EXPECT_EQ(second["name"],
            "\xc5\xa0"
            "ifre");
  EXPECT_EQ(second["outcome"], "not-converted");
  // An empty form is left out of the entry, while notConverted is always written, even when empty.
  EXPECT_FALSE(second.contains("form"));
  EXPECT_TRUE(second["notConverted"].empty());
  EXPECT_EQ(second["detail"], notConverted.detail);
  // The first account never set difference, so the key is absent rather than zero.
  EXPECT_FALSE(first.contains("difference"));
}

// Measured only when the run drew its reports; four places.
TEST(AccountJson, DifferenceWhenMeasured) {
  ReportAccount account;
  account.report = "Fakture";
  account.difference = 0.123456;
  const auto json = nlohmann::json::parse(AccountJson("convert", {account}));
  // Rounded to four places: 0.123456 becomes 0.1235.
  EXPECT_DOUBLE_EQ(json["reports"][0]["difference"].get<double>(), 0.1235);
}

}  // namespace
}  // namespace qr2fr
