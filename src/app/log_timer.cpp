#include "app/log_timer.h"

#include <QCoreApplication>

namespace qr2fr {

QtLogTimer::QtLogTimer() : timer_(std::make_unique<QTimer>()) {
  QObject::connect(timer_.get(), &QTimer::timeout, [this] {
    if (handler_) handler_();
  });
}

QtLogTimer::~QtLogTimer() {
  // A log freed after the event loop is gone (at process end) has no timer
  // left to stop.
  if (!QCoreApplication::instance()) (void)timer_.release();
}

void QtLogTimer::SetEnabled(bool enabled) {
  if (enabled == timer_->isActive()) return;
  if (enabled)
    timer_->start();
  else
    timer_->stop();
}

void UseEventLoopLogTimer() {
  SetLogTimerFactory([] { return std::make_unique<QtLogTimer>(); });
}

}  // namespace qr2fr
