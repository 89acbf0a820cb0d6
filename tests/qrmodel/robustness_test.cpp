/*
 * Feeds the loader truncated, oversized and hostile input. Each load must either succeed or be
 * refused with exactly one report-file message, and must never crash or allocate by a stored
 * length. FullReport builds one stream that uses many of the writer's blocks, so cutting it at
 * every length lands inside each of them. The last test replays regression files kept in the
 * source tree.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/messages.h"
#include "loader_fixture.h"
#include "qrmodel/qr_registry.h"

namespace qr2fr::qr {
namespace {

using namespace qr2fr::qr::testing;
using stream::Value;

// Embedded query and data source, a dataset named by reference, a script, a bound parameter, rich
// text, a legacy block, and a band holding a DB text with a module reference and a rich text.
std::string FullReport() {
  ReportSettings s;
  s.datasetRef = -1;
  s.datasetName = "QRY";
  s.description = {"a", "b"};
  StoredReportWriter w;
  w.Title("T")
      .Embedded({Comp("TQuery", "QRY", {},
                      {Comp("TStringField", "QRYNAME", {{"FieldName", Value::Str("NAME")}})}),
                 Comp("TDataSource", "DS", {{"DataSet", Value::Identifier("QRY")}})})
      .Settings(s)
      .Script({"begin", "end."})
      .BoundParams({"QRY\\ID"})
      .RichText("R", "{\\rtf1}")
      .Legacy({"x"})
      .Components(
          {Comp("TQRDesignBand", "B",
                {{"Size.Values", Exts({50, 1900})}, {"BandType", Value::Identifier("rbDetail")}},
                {Comp("TQRDesignDBText", "T",
                      {{"DataSet", Value::Identifier("Mod.QRY")},
                       {"DataField", Value::Str("NAME")},
                       {"Size.Values", Exts({40, 10, 10, 100})}}),
                 Comp("TQRDesignRichtext", "R")})});
  return w.Take();
}

TEST(Robustness, EveryTruncationFailsCleanlyOrLoadsPartOfTheReport) {
  CleanProcessState state;
  const std::string full = FullReport();
  ReportHolder h;
  CapturedMessages messages;
  ASSERT_TRUE(h.Load(full));
  // One holder is reused, so each load of a prefix also replaces whatever the previous load made.
  for (std::size_t n = 0; n < full.size(); ++n) {
    messages.messages.clear();
    const bool ok = h.Load(full.substr(0, n));
    if (!ok) {
      EXPECT_EQ(messages.messages, std::vector<std::string>{"Error in reportfile"}) << n;
    }
    // Whether the load succeeds or fails, Units end as millimetres.
    EXPECT_EQ(h.QRReport().Units, TQRUnit::MM);
  }
}

TEST(Robustness, AComponentListCutShortLoadsNoneOfItsComponents) {
  CleanProcessState state;
  const std::string full = FullReport();
  // The last bytes end the list; any cut in the band's properties breaks it.
  const std::size_t bandAt = full.rfind("TQRDesignBand");
  ASSERT_NE(bandAt, std::string::npos);
  // bandAt + 20 cuts inside the band's record; the other two cut just before the end of the list.
  for (const std::size_t n : {bandAt + 20, full.size() - 3, full.size() - 1}) {
    ReportHolder h;
    CapturedMessages messages;
    EXPECT_FALSE(h.Load(full.substr(0, n))) << n;
    // A list cut short leaves no band or printable in the holder.
    for (std::size_t i = 0; i < h.HolderForm().ComponentCount(); ++i)
      EXPECT_FALSE(IsBandOrPrintable(h.HolderForm().Components(i).Class()))
          << h.HolderForm().Components(i).Name() << " loaded from " << n << " bytes";
  }
}

TEST(Robustness, LengthsBeyondTheStreamAreErrorsNotAllocations) {
  ReportHolder h;
  CapturedMessages messages;
  // Each case, named by its trailing comment, must be refused with a single message.
  const std::string cases[] = {
      std::string("\x06\x04\x01\x01\xff\xff\xff\x7f", 8),           // 257 with a huge length
      std::string("\x06\x04\xfd\x00\xff\xff\xff\x7f", 8),           // 253 with a huge length
      std::string("\x06\x04\xfc\x00\xff\xff\xff\xff\x01\x00", 10),  // 252 with a huge count
      std::string("\x06\x04\xff\x00\x10\x00", 6),                   // settings record too short
      std::string("\x06\x04\x00\x01TPF0", 8),                       // component list cut off
      std::string("\x06", 1),
  };
  for (const std::string& bytes : cases) {
    messages.messages.clear();
    EXPECT_FALSE(h.Load(bytes));
    EXPECT_EQ(messages.messages.size(), 1u);
  }
}

TEST(Robustness, NegativeScriptLengthMeansNoScript) {
  ReportHolder h;
  // A script length of -1 reads as no script, and the load succeeds.
  const std::string bytes("\x06\x04\xfd\x00\xff\xff\xff\xff\x00\x01\x00", 11);
  EXPECT_TRUE(h.Load(bytes));
  EXPECT_TRUE(h.Designer().Script.empty());
}

// Hostile inputs, and inputs that once broke the loader: no crash, and those
// named "fail-..." are refused with the loader's message.
TEST(Robustness, RegressionFilesLoadWithoutCrashing) {
  // QR2FR_SOURCE_DIR must be defined by the build for this path; each file is read as raw bytes.
  const std::filesystem::path dir =
      std::filesystem::path(QR2FR_SOURCE_DIR) / "tests" / "qrmodel" / "data";
  ReportHolder h;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    SCOPED_TRACE(e.path().filename().string());
    std::ifstream in(e.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CapturedMessages messages;
    const bool loaded = h.Load(bytes);
    // Only files named fail- must be refused; any other file passes as long as loading returns.
    if (e.path().filename().string().rfind("fail-", 0) == 0) {
      EXPECT_FALSE(loaded);
      EXPECT_EQ(messages.messages, std::vector<std::string>{"Error in reportfile"});
    }
  }
}

}  // namespace
}  // namespace qr2fr::qr
