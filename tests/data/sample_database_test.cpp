// The sample database tool: a report table the data layer reads like any
// other, and nothing left behind when an input is missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/kv_database.h"
#include "data/kv_datasource.h"
#include "test_servers.h"

namespace qr2fr {
namespace {

namespace fs = std::filesystem;

// The tool is looked for in the build folder, and SetUp skips every test when it has not been
// built.
const fs::path kTool = fs::path(QR2FR_BINARY_DIR) / "tools" / "qr2fr-make-sample-db";

class SampleDatabase : public testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kTool)) GTEST_SKIP() << "no " << kTool;
    // Each test gets its own unique temporary folder, and a.qrs and b.fr3 are the two report files
    // the tool reads.
    folder_ = fs::temp_directory_path() / test::UniqueName("qr2fr-sample-");
    fs::create_directories(folder_);
    // The length 9 is passed so that the embedded zero byte stays in the string.
    std::ofstream(folder_ / "a.qrs", std::ios::binary) << std::string("\x06\x04\x00stored", 9);
    std::ofstream(folder_ / "b.fr3", std::ios::binary) << "<?xml version=\"1.0\"?><TfrxReport/>";
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code form of remove_all does not throw, even when SetUp skipped and folder_ is
    // empty.
    fs::remove_all(folder_, ec);
  }
  int Run(const std::string& args) {
    // Paths are single-quoted for the shell and the tool's error output is dropped. WEXITSTATUS
    // takes the exit code out of the status that system returns.
    const std::string command = "'" + kTool.string() + "' " + args + " 2>/dev/null";
    return WEXITSTATUS(std::system(command.c_str()));
  }
  fs::path folder_;
};

TEST_F(SampleDatabase, HoldsOneRowPerReportInTheReportTable) {
  const fs::path db = folder_ / "reports.sqlite";
  // Each --report gives a report name, a form name and a file, and the tool must exit with 0.
  ASSERT_EQ(Run("'" + db.string() + "' --report alpha FORMA '" + (folder_ / "a.qrs").string() +
                "' --report beta FORMB '" + (folder_ / "b.fr3").string() + "'"),
            0);
  TComponent owner;
  auto& database = owner.Create<TkvDatabase>();
  database.Server = "sqlite:" + db.string();
  auto& source = owner.Create<TkvDataSource>();
  source.Database = &database;
  source.DatasetOpen("select t.* from tQV_Reports t order by t.acReport");
  ASSERT_FALSE(source.DatasetEof());
  EXPECT_EQ(source.DatasetFieldByName("acFormName")->AsString(), "FORMA");
  EXPECT_EQ(source.DatasetFieldByName("acReportData")->AsBytes(),
            std::string("\x06\x04\x00stored", 9));
  source.DatasetNext();
  EXPECT_EQ(source.DatasetFieldByName("acReport")->AsString(), "beta");
  EXPECT_EQ(source.DatasetFieldByName("acReportData")->AsBytes().substr(0, 5), "<?xml");
  source.DatasetNext();
  EXPECT_TRUE(source.DatasetEof());
}

TEST_F(SampleDatabase, AMissingReportLeavesNoDatabase) {
  const fs::path db = folder_ / "reports.sqlite";
  // A report file that does not exist gives exit code 1 and leaves no database file, and a
  // --report without its form and file gives exit code 2.
  EXPECT_EQ(Run("'" + db.string() + "' --report alpha FORMA '" +
                (folder_ / "missing.qrs").string() + "'"),
            1);
  EXPECT_FALSE(fs::exists(db));
  EXPECT_EQ(Run("'" + db.string() + "' --report alpha"), 2);
}

}  // namespace
}  // namespace qr2fr
