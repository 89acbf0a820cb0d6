/*
 * Tests QtLogTimer, a timer driven by the Qt event loop, and its use by the event log. The timer
 * fires after its interval until disabled. After a burst of logged events, the log table's
 * controls stay disabled until the timer has fired and ViewsReleased is set. Both tests need a
 * QCoreApplication, which the fixture makes only if none exists.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <filesystem>
#include <memory>

#include "app/log_timer.h"
#include "base/component.h"
#include "eventlog/event_log.h"

namespace qr2fr {
namespace {

namespace fs = std::filesystem;

// Runs the event loop until done() or a generous limit.
template <class Done>
bool RunEventsUntil(Done done) {
  QElapsedTimer waited;
  waited.start();
  // Waits in slices of up to 20 ms for at most 5 seconds. It returns the final state, so a timeout
  // shows as false.
  while (!done() && waited.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  return done();
}

class EventLoopLogTimer : public testing::Test {
 protected:
  void SetUp() override {
    // Qt allows one QCoreApplication per process, so one is made only when none exists yet.
    if (!QCoreApplication::instance()) app_ = std::make_unique<QCoreApplication>(argc_, argv_);
  }

  int argc_ = 1;
  char name_[8] = "test";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QCoreApplication> app_;
};

TEST_F(EventLoopLogTimer, FiresAfterItsIntervalUntilDisabled) {
  QtLogTimer timer;
  int fired = 0;
  timer.SetInterval(10);
  timer.SetOnTimer([&] {
    ++fired;
    // Disabling from inside the handler makes the timer fire once.
    timer.SetEnabled(false);
  });
  EXPECT_FALSE(timer.Enabled());
  timer.SetEnabled(true);
  EXPECT_TRUE(timer.Enabled());
  EXPECT_TRUE(RunEventsUntil([&] { return fired == 1; }));
  EXPECT_FALSE(timer.Enabled());
}

TEST_F(EventLoopLogTimer, ReleasesTheLogAfterABurst) {
  const fs::path folder =
      fs::temp_directory_path() / ("qr2fr_log_timer_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  LogFileName() = (folder / "KorvenaError.dbf").string();
  UseEventLoopLogTimer();
  LogEnabled = true;
  TComponent dataset;
  LogEvent(dataset, "BeforeOpen", "SQL --> select 1");
  LogEvent(dataset, "AfterOpen", "SQL --> select 1");
  // Right after logging, the views are held and the table's controls disabled; only the timer
  // firing releases them.
  EXPECT_FALSE(ViewsReleased);
  EXPECT_TRUE(GetEventLog().Table().ControlsDisabled());
  EXPECT_TRUE(RunEventsUntil([] { return ViewsReleased; }));
  EXPECT_FALSE(GetEventLog().Table().ControlsDisabled());
  // Undoes the process-wide log settings this test changed, so later tests start without them.
  FreeEventLog();
  LogEnabled = false;
  SetLogTimerFactory(nullptr);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace qr2fr
