// Dataset opens feed the event log: before and after, with the SQL, and
// nothing after an open that fails or while the log is off.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/data_error.h"
#include "data/kv_database.h"
#include "data/kv_dataset.h"
#include "eventlog/event_log.h"
#include "test_servers.h"

namespace qr2fr {
namespace {

using dbase::DbfValue;

// Each test gets an SQLite table with one report row, an owner named FMainQRFR that holds a
// database and a dataset named dsReports with a two-line SQL, and an event log that is switched on
// and writes to a file in the server's folder.
class DatasetEventLog : public testing::Test {
 protected:
  void SetUp() override {
    server_.Exec("CREATE TABLE tQV_Reports (acReport varchar(60), acReportData BLOB)");
    server_.Exec("INSERT INTO tQV_Reports (acReport) VALUES (?)", {"Alpha"});
    owner_.SetName("FMainQRFR");
    auto& db = owner_.Create<TkvDatabase>();
    server_.Login(db);
    db.SetConnectionType(ctSDAC);
    dataset_ = &owner_.Create<TkvDataset>();
    dataset_->SetName("dsReports");
    dataset_->SetDatabase(&db);
    dataset_->SetSQL({"select acReport", "from tQV_Reports"});
    // The log file is named before LogEnabled turns on, and Entries later reads this same file
    // back from disk.
    LogFileName() = logFile_.string();
    LogEnabled = true;
  }
  void TearDown() override {
    // Frees the log and switches it off, so the globals that SetUp set do not carry over into the
    // next test.
    FreeEventLog();
    LogEnabled = false;
    ViewsReleased = true;
  }

  // Operation and detail of every entry.
  std::vector<std::pair<DbfValue, DbfValue>> Entries() const {
    // Maps each record, numbered from 1 up to RecordCount, to its Operation and SenderProp values.
    // FindField returns a pointer into Fields(), so subtracting the start of that array gives the
    // column's index.
    const auto table = dbase::TDbf::Open(logFile_, dbase::Sharing::ReadOnly);
    const auto* operation = table.FindField("Operation");
    const auto* detail = table.FindField("SenderProp");
    std::vector<std::pair<DbfValue, DbfValue>> entries;
    for (std::uint32_t n = 1; n <= table.RecordCount(); ++n) {
      const auto record = table.ReadRecord(n);
      entries.emplace_back(record.values[operation - table.Fields().data()],
                           record.values[detail - table.Fields().data()]);
    }
    return entries;
  }

  test::SQLiteServer server_;
  // Declared after server_, so server_ already exists when its Folder() builds this path.
  std::filesystem::path logFile_ = server_.Folder() / "KorvenaError.dbf";
  TComponent owner_;
  TkvDataset* dataset_ = nullptr;
};

// Each line of the dataset's SQL ends in CR LF and follows the "SQL --> " prefix.
const DbfValue kSql{std::string("SQL --> select acReport\r\nfrom tQV_Reports\r\n")};

TEST_F(DatasetEventLog, EveryOpenWritesBeforeAndAfterAndClosingWritesNothing) {
  dataset_->Open();
  dataset_->Open();  // already open: logged all the same
  // Close writes nothing, so the two opens leave exactly four entries in before and after order.
  dataset_->Close();
  using Entry = std::pair<DbfValue, DbfValue>;
  EXPECT_EQ(Entries(), (std::vector<Entry>{{std::string("BeforeOpen"), kSql},
                                           {std::string("AfterOpen"), kSql},
                                           {std::string("BeforeOpen"), kSql},
                                           {std::string("AfterOpen"), kSql}}));
  // Columns 2, 4 and 5 of the first record hold the owner's name, the dataset's class name and the
  // dataset's own name.
  const auto table = dbase::TDbf::Open(logFile_, dbase::Sharing::ReadOnly);
  const auto first = table.ReadRecord(1).values;
  EXPECT_EQ(first[2], DbfValue{std::string("FMainQRFR")});
  EXPECT_EQ(first[4], DbfValue{std::string("TkvDataset")});
  EXPECT_EQ(first[5], DbfValue{std::string("dsReports")});
}

TEST_F(DatasetEventLog, FailedOpenWritesNoAfterOpen) {
  dataset_->SetSQL({"select * from tMissing"});
  // The missing table fails the open after BeforeOpen has been written, so the log holds only that
  // entry.
  EXPECT_THROW(dataset_->Open(), EDatabaseError);
  using Entry = std::pair<DbfValue, DbfValue>;
  EXPECT_EQ(Entries(), (std::vector<Entry>{{std::string("BeforeOpen"),
                                            std::string("SQL --> select * from tMissing\r\n")}}));
}

TEST_F(DatasetEventLog, SwitchedOffOpenWritesNothing) {
  LogEnabled = false;
  dataset_->Open();
  EXPECT_TRUE(dataset_->Active());
  // With the log off, the dataset still opens, but neither a log object nor a log file comes into
  // being.
  EXPECT_FALSE(EventLogExists());
  EXPECT_FALSE(std::filesystem::exists(logFile_));
}

TEST_F(DatasetEventLog, LogThatCannotBeOpenedStopsTheOpen) {
  std::filesystem::create_directories(logFile_);  // a folder where the table should be
  // The log cannot open over a folder, and that failure stops the dataset's open. Once the folder
  // is removed, the next open writes its two entries.
  EXPECT_THROW(dataset_->Open(), dbase::EDbfError);
  EXPECT_FALSE(dataset_->Active());
  std::filesystem::remove(logFile_);
  dataset_->Open();
  EXPECT_EQ(Entries().size(), 2u);
}

}  // namespace
}  // namespace qr2fr
