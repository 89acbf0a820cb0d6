// The event log's flush timer on the program's Qt event loop.
#pragma once

#include <QTimer>

#include <functional>
#include <memory>

#include "eventlog/log_clock.h"

namespace qr2fr {

class QtLogTimer final : public LogTimer {
 public:
  QtLogTimer();
  ~QtLogTimer() override;

  void SetEnabled(bool enabled) override;
  bool Enabled() const override { return timer_->isActive(); }
  void SetInterval(int milliseconds) override { timer_->setInterval(milliseconds); }
  void SetOnTimer(std::function<void()> handler) override { handler_ = std::move(handler); }

 private:
  std::unique_ptr<QTimer> timer_;
  std::function<void()> handler_;
};

// Makes every log object from now on use a timer on the event loop of the
// thread that writes the log. Programs with an event loop call it at start.
void UseEventLoopLogTimer();

}  // namespace qr2fr
