// A batch run over the sample database with --event-log leaves a table that
// Free Pascal's dBase component lists with the right fields and values.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "eventlog/event_log.h"
#include "eventlog/independent_reader.h"
#include "qrmodel/references.h"
#include "runtime/report_dataset_list.h"
#include "support/clean_state.h"
#include "support/data_home.h"
#include "support/temp_folder.h"

namespace qr2fr::cli {
namespace {

namespace fs = std::filesystem;
using testing_support::BytesOfHex;
using testing_support::HexOf;
using testing_support::ParseIndependentListing;
using testing_support::RunIndependentReader;
using testing_support::TempFolder;

std::string LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

class BatchEventLog : public testing_support::CleanStateTest {
 protected:
  BatchEventLog() : dir_("qr2fr-batch-log"), dataHome_(dir_ / "data") {}

  TempFolder dir_;
  // The run keeps its originals in the test's folder.
  testing_support::ScopedDataHome dataHome_;
};

TEST_F(BatchEventLog, IndependentReaderListsTheDatasetOpens) {
  const fs::path sample = fs::path(QR2FR_BINARY_DIR) / "examples" / "reports.sqlite";
  ASSERT_TRUE(fs::exists(sample)) << "build the examples target first";
  const fs::path database = dir_ / "reports.sqlite";
  fs::copy_file(sample, database);
  const fs::path log = dir_ / "KorvenaError.dbf";

  const std::string before = LocalNow();
  const RunResult run =
      RunCli({"batch", "--server", "sqlite:" + database.string(), "--event-log", log.string()});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  FreeEventLog();  // closes the table, as the end of the program would
  const std::string after = LocalNow();

  const auto listing = ParseIndependentListing(RunIndependentReader(log));
  EXPECT_EQ(listing.fields, (std::vector<std::string>{
                                "CAS\t@\t8\t0\tDateTime", "APPNAME\tC\t2\t0\tString",
                                "FORMNAME\tC\t20\t0\tString", "CONTROLNAME\tC\t20\t0\tString",
                                "SENDERNAME\tC\t20\t0\tString", "OBJECTNAME\tC\t100\t0\tString",
                                "OPERATION\tC\t30\t0\tString", "EXCEPTOBJECT\tC\t20\t0\tString",
                                "BUILDNO\tI\t4\t0\tInteger", "TICKCOUNT\tI\t4\t0\tInteger",
                                "ERROR\tC\t255\t0\tString", "SENDERPROP\tM\t10\t0\tMemo"}));
  // The report list opens once: before and after.
  ASSERT_EQ(listing.records.size(), 2u);
  const std::vector<std::string> operations{"BeforeOpen", "AfterOpen"};
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(operations[i]);
    const auto& record = listing.records[i];
    EXPECT_EQ(record.at("OPERATION"), "STR\t" + HexOf(operations[i]));
    EXPECT_EQ(record.at("SENDERNAME"), "STR\t" + HexOf("TkvDataset"));
    EXPECT_EQ(record.at("FORMNAME"), "STR\t" + HexOf("dsource"));  // the data source owns it
    for (const char* unset :
         {"APPNAME", "CONTROLNAME", "OBJECTNAME", "EXCEPTOBJECT", "BUILDNO", "ERROR"})
      EXPECT_EQ(record.at(unset), "NULL") << unset;
    const std::string when = record.at("CAS").substr(3, 19);
    EXPECT_LE(before, when);
    EXPECT_LE(when, after);
    EXPECT_EQ(record.at("TICKCOUNT").substr(0, 4), "INT\t");
    const std::string detail = BytesOfHex(record.at("SENDERPROP").substr(4));
    EXPECT_EQ(detail.rfind("SQL --> select", 0), 0u) << detail;
    EXPECT_NE(detail.find("from tQV_Reports"), std::string::npos) << detail;
    EXPECT_EQ(detail.substr(detail.size() - 2), "\r\n");
  }
  EXPECT_EQ(listing.records[0].at("SENDERPROP"), listing.records[1].at("SENDERPROP"));

  // Our own listing agrees with the independent one.
  const RunResult own = RunCli({"log", log.string(), "--json"});
  ASSERT_EQ(own.status, kExitOk) << own.err;
  const auto entries = nlohmann::json::parse(own.out)["entries"];
  ASSERT_EQ(entries.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const auto& record = listing.records[i];
    EXPECT_EQ(entries[i]["OPERATION"], operations[i]);
    EXPECT_EQ("STR\t" + HexOf(entries[i]["SENDERPROP"].get<std::string>()),
              record.at("SENDERPROP"));
    EXPECT_EQ("INT\t" + std::to_string(entries[i]["TICKCOUNT"].get<long long>()),
              record.at("TICKCOUNT"));
    std::string cas = entries[i]["CAS"].get<std::string>();
    cas[10] = ' ';
    EXPECT_EQ("DT\t" + cas, record.at("CAS"));
  }
}

}  // namespace
}  // namespace qr2fr::cli
