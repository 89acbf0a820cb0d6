// What the event log needs from the platform besides its table: the time of
// day, the system's millisecond tick count and a timer on the program's
// event loop. Programs install their own timer; tests drive both.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "eventlog/dbase_format.h"

namespace qr2fr {

class LogClock {
 public:
  virtual ~LogClock() = default;
  // Local date and time.
  virtual dbase::TDateTime Now() const = 0;
  // Milliseconds since the system started, wrapping at 2^32.
  virtual std::uint32_t TickCount() const = 0;
};

// A timer that calls its handler every Interval milliseconds while enabled,
// on the thread that runs the program's event loop. Enabling restarts the
// count.
class LogTimer {
 public:
  virtual ~LogTimer() = default;
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool Enabled() const = 0;
  virtual void SetInterval(int milliseconds) = 0;
  virtual void SetOnTimer(std::function<void()> handler) = 0;
};

using LogTimerFactory = std::function<std::unique_ptr<LogTimer>()>;

// The clock the log reads; the system's when none is set. The clock must
// outlive its use.
const LogClock& CurrentLogClock();
void SetLogClock(const LogClock* clock);

// Makes the flush timer of the next log object. Without a factory (a program
// without an event loop) the timer never fires.
std::unique_ptr<LogTimer> MakeLogTimer();
void SetLogTimerFactory(LogTimerFactory factory);

}  // namespace qr2fr
