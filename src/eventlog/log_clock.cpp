/*
 * Supplies the log's clock and flush timer. The clock is the system's unless SetLogClock installs
 * another. The timer comes from the installed factory, or is an idle one when there is none. Both
 * settings sit in this file's statics and are read at each call, so a new clock applies at once
 * and a new factory applies to the next log made.
 */
#include "eventlog/log_clock.h"

#include <ctime>
#include <utility>

namespace qr2fr {
namespace {

class SystemClock final : public LogClock {
 public:
  dbase::TDateTime Now() const override {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    // struct tm counts years from 1900 and months from 0; nanoseconds are cut to whole
    // milliseconds.
    return dbase::EncodeDateTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                  local.tm_hour, local.tm_min, local.tm_sec,
                                  static_cast<int>(now.tv_nsec / 1'000'000)});
  }

  std::uint32_t TickCount() const override {
    timespec since{};
#ifdef CLOCK_BOOTTIME
    // Boot time keeps counting while the system sleeps; the monotonic clock is the fallback.
    clock_gettime(CLOCK_BOOTTIME, &since);
#else
    clock_gettime(CLOCK_MONOTONIC, &since);
#endif
    const auto ms = static_cast<std::uint64_t>(since.tv_sec) * 1000 +
                    static_cast<std::uint64_t>(since.tv_nsec / 1'000'000);
    // Truncation gives the 2^32 wrap: 4,294,968,296 ms becomes 1000.
    return static_cast<std::uint32_t>(ms);
  }
};

// Remembers its settings and never fires.
class IdleTimer final : public LogTimer {
 public:
  // Only the enabled flag is kept, so Enabled reports what the log last set; interval and handler
  // are dropped.
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  bool Enabled() const override { return enabled_; }
  void SetInterval(int) override {}
  void SetOnTimer(std::function<void()>) override {}

 private:
  bool enabled_ = false;
};

const LogClock* clockOverride = nullptr;

LogTimerFactory& TimerFactory() {
  static LogTimerFactory factory;
  return factory;
}

}  // namespace

const LogClock& CurrentLogClock() {
  static const SystemClock system;
  return clockOverride ? *clockOverride : system;
}

void SetLogClock(const LogClock* clock) {
  clockOverride = clock;
}

std::unique_ptr<LogTimer> MakeLogTimer() {
  if (TimerFactory()) return TimerFactory()();
  return std::make_unique<IdleTimer>();
}

void SetLogTimerFactory(LogTimerFactory factory) {
  TimerFactory() = std::move(factory);
}

}  // namespace qr2fr
