/*
 * Builds a small report in memory with StoredReportWriter and runs the inspect command on it, in
 * both JSON and readable form. The report holds report settings and a detail band with one DBText
 * child bound to a dataset. The checks cover the settings, the flattened component list with
 * parent links and derived fields, the collected dataset references, and how a missing or
 * unreadable file fails.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "cli/commands.h"
#include "qrmodel/references.h"
#include "qrmodel/stored_report_writer.h"
#include "support/clean_state.h"

namespace qr2fr::cli {
namespace {

namespace fs = std::filesystem;
using stream::ComponentRecord;
using stream::Value;

// The file is written in binary mode so the report bytes reach the disk unchanged.
fs::path WriteTemp(const std::string& name, const std::string& bytes) {
  const fs::path p = fs::temp_directory_path() / ("qr2fr-inspect-" + name);
  std::ofstream(p, std::ios::binary) << bytes;
  return p;
}

std::string SampleReport() {
  ComponentRecord text;
  text.className = "TQRDesignDBText";
  text.name = "Name1";
  // The DataSet identifier "FormA.qData" is what later shows up as the reference
  // "TDATASET:FormA,qData".
  text.properties = {{"DataSet", Value::Identifier("FormA.qData")},
                     {"DataField", Value::Str("NAME")},
                     {"Size.Values", Value::ListOf({Value::Ext(44.9792), Value::Ext(5.2917),
                                                    Value::Ext(2.6458), Value::Ext(60.8542)})}};
  ComponentRecord band;
  band.className = "TQRDesignBand";
  band.name = "Detail";
  band.properties = {{"BandType", Value::Identifier("rbDetail")}};
  band.children = {text};
  qr::ReportSettings s;
  s.title = "Sales";
  s.units = 1;
  s.leftMargin = 1;
  qr::StoredReportWriter w;
  // Settings must be set before Components, since the chained calls build up one writer that Take
  // then empties into a string.
  w.Settings(s).Components({band});
  return w.Take();
}

using Inspect = testing_support::CleanStateTest;

TEST_F(Inspect, JsonDescribesReportComponentsAndReferences) {
  const fs::path file = WriteTemp("sample.qrs", SampleReport());
  const RunResult r = RunCli({"inspect", file.string(), "--json"});
  // The file is removed before any assertion, so a failing check does not leave it in the temp
  // folder.
  fs::remove(file);
  ASSERT_EQ(r.status, kExitOk) << r.err;
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["report"]["title"], "Sales");
  // Units 1 is listed as "MM", and the margin value 1 comes out as 25.4, so the stored margin is
  // scaled by 25.4 in the listing.
  EXPECT_EQ(j["report"]["units"], "MM");
  EXPECT_DOUBLE_EQ(j["report"]["leftMargin"].get<double>(), 25.4);
  // Only a band and its text were written, yet five components are listed: three more come first,
  // starting with TDesignQuickReport, then the band at index 3 and the text at index 4.
  ASSERT_EQ(j["components"].size(), 5u);
  EXPECT_EQ(j["components"][0]["class"], "TDesignQuickReport");
  const auto& text = j["components"][4];
  EXPECT_EQ(text["class"], "TQRDesignDBText");
  EXPECT_EQ(text["parent"], "Detail");
  // With no caption of its own, the DB text is captioned by its data field name.
  EXPECT_EQ(text["caption"], "NAME");
  EXPECT_EQ(text["dataField"], "NAME");
  EXPECT_EQ(text["width"], 23);
  EXPECT_EQ(j["components"][3]["bandType"], "rbDetail");
  EXPECT_EQ(j["references"], nlohmann::json::array({"TDATASET:FormA,qData"}));
}

TEST_F(Inspect, ReadableFormNamesTheComponents) {
  const fs::path file = WriteTemp("readable.qrs", SampleReport());
  const RunResult r = RunCli({"inspect", file.string()});
  fs::remove(file);
  ASSERT_EQ(r.status, kExitOk);
  EXPECT_NE(r.out.find("TQRDesignBand Detail"), std::string::npos);
  EXPECT_NE(r.out.find("title: Sales"), std::string::npos);
}

TEST_F(Inspect, FailuresExitWithOne) {
  const RunResult missing = RunCli({"inspect", "/nonexistent/report.qrs"});
  EXPECT_EQ(missing.status, kExitFailed);
  EXPECT_NE(missing.err.find("cannot open"), std::string::npos);
  // Two bytes are too short to be a report, which makes inspect give its fixed error and nothing
  // on standard output.
  const fs::path bad = WriteTemp("bad.qrs", "XX");
  const RunResult broken = RunCli({"inspect", bad.string(), "--json"});
  fs::remove(bad);
  EXPECT_EQ(broken.status, kExitFailed);
  EXPECT_EQ(broken.err, "Error in reportfile\n");
  EXPECT_TRUE(broken.out.empty());
}

}  // namespace
}  // namespace qr2fr::cli
