// Every piece of process-wide state a run leaves behind goes back to how the
// program starts.
#include <gtest/gtest.h>

#include "base/codepage.h"
#include "base/component.h"
#include "base/process_state.h"
#include "engine/field_table.h"
#include "eventlog/event_log.h"
#include "qrmodel/references.h"
#include "runtime/kv_report.h"
#include "runtime/report_dataset_list.h"
#include "support/temp_folder.h"

namespace qr2fr {
namespace {

using testing_support::TempFolder;
using testing_support::WriteBytes;

TEST(ProcessState, ResetReachesEveryPiece) {
  TempFolder dir("qr2fr-state");
  WriteBytes(dir / "first.txt", "first\n");
  WriteBytes(dir / "second.txt", "second\n");
  // The shared conversion table is read from first.txt and kept. After the reset, asking with
  // second.txt reads the new file, which shows the kept table was dropped.
  ASSERT_EQ(FieldConversionTable::Shared(dir / "first.txt")->Lines().front(), "first");

  TComponent module;
  ReportDatasetList().AddFor(module.Create<TComponent>(), false);
  qr::FoundReferences().push_back("TDATASET:FormA,qData");
  qr::RecordReferences() = true;
  const TkvReport designed;  // the report being designed
  ASSERT_NE(CurrentReport(), nullptr);
  // Every setting from here on is moved away from its start value, so the checks after the reset
  // mean something.
  SetReportCodePage(1251);
  LogEnabled = true;
  LogFileName() = (dir / "log.dbf").string();
  ViewsReleased = false;

  // One call must put all of it back: empty lists, no current report, code page 1250, logging off,
  // the default log file name and views released.
  ResetProcessState();

  EXPECT_TRUE(ReportDatasetList().Empty());
  EXPECT_TRUE(qr::FoundReferences().empty());
  EXPECT_TRUE(qr::PendingReferences().empty());
  EXPECT_FALSE(qr::RecordReferences());
  EXPECT_EQ(CurrentReport(), nullptr);
  EXPECT_EQ(ReportCodePage().Number(), 1250);
  EXPECT_FALSE(LogEnabled);
  EXPECT_EQ(LogFileName(), DefaultLogFileName());
  EXPECT_TRUE(ViewsReleased);
  EXPECT_EQ(FieldConversionTable::Shared(dir / "second.txt")->Lines().front(), "second");
  // Resets again so the table read from second.txt does not carry over into later tests.
  ResetProcessState();
}

}  // namespace
}  // namespace qr2fr
