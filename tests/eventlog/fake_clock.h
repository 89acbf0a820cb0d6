// A clock and timers that tests move forward by hand.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "eventlog/log_clock.h"

namespace qr2fr::testing_support {

class FakeClock final : public LogClock {
 public:
  // TDateTime counts in days, so elapsed milliseconds are divided by 86,400,000, the number of
  // milliseconds in a day.
  dbase::TDateTime Now() const override {
    return {start.value + static_cast<double>(elapsedMs) / 86'400'000.0};
  }
  std::uint32_t TickCount() const override {
    // The cast wraps modulo 2^32, as a 32-bit tick count does.
    return static_cast<std::uint32_t>(tickAtStart + elapsedMs);
  }

  // Moves time on by ms, firing every enabled timer whose time has come.
  void Advance(std::int64_t ms);
  std::unique_ptr<LogTimer> MakeTimer();

  dbase::TDateTime start = dbase::EncodeDateTime({2026, 12, 12, 21, 33, 5, 250});
  std::uint32_t tickAtStart = 1000;
  std::int64_t elapsedMs = 0;
  // When each timer fired, in ms since the start.
  std::vector<std::int64_t> firings;

 private:
  class Timer;
  std::vector<Timer*> timers_;
};

class FakeClock::Timer final : public LogTimer {
 public:
  // Each timer registers with its clock when created and removes itself when destroyed, so the
  // clock must outlive its timers.
  Timer(FakeClock& clock) : clock_(clock) { clock_.timers_.push_back(this); }
  ~Timer() override { std::erase(clock_.timers_, this); }
  void SetEnabled(bool enabled) override {
    // The due time is set only when a stopped timer starts, so enabling a running timer does not
    // restart it; to restart it, disable it first.
    if (enabled && !enabled_) due_ = clock_.elapsedMs + interval_;
    enabled_ = enabled;
  }
  bool Enabled() const override { return enabled_; }
  void SetInterval(int ms) override { interval_ = ms; }
  void SetOnTimer(std::function<void()> handler) override { handler_ = std::move(handler); }

 private:
  friend class FakeClock;
  FakeClock& clock_;
  bool enabled_ = false;
  int interval_ = 1000;
  std::int64_t due_ = 0;
  std::function<void()> handler_;
};

inline void FakeClock::Advance(std::int64_t ms) {
  const std::int64_t end = elapsedMs + ms;
  for (;;) {
    Timer* next = nullptr;
    for (Timer* t : timers_)
      if (t->enabled_ && t->due_ <= end && (!next || t->due_ < next->due_)) next = t;
    if (!next) break;
    // Time moves to the due time and the next due time is set before the handler runs, so the
    // handler sees the firing time and can stop or restart the timer; one long Advance can fire a
    // timer several times.
    elapsedMs = next->due_;
    next->due_ += next->interval_;
    firings.push_back(elapsedMs);
    if (next->handler_) next->handler_();
  }
  elapsedMs = end;
}

inline std::unique_ptr<LogTimer> FakeClock::MakeTimer() {
  return std::make_unique<Timer>(*this);
}

}  // namespace qr2fr::testing_support
