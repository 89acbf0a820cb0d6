// Widgets need a Qt application object; one for the whole test program, on
// the offscreen platform, with Qt's own settings written nowhere, as the
// program has them.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

#include <memory>

#include "gui/window_layout.h"

namespace qr2fr {

class WidgetEnvironment final : public testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    if (!QCoreApplication::instance()) app_ = std::make_unique<QApplication>(argc_, argv_);
    KeepQtSettingsUnwritten();
  }
  // Objects of static lifetime (the event log's flush timer) are destroyed
  // after the tests and still need the application: it stays until exit.
  void TearDown() override { kept_ = app_.release(); }

 private:
  // The application keeps referring to its arguments; they outlive it.
  static inline int argc_ = 1;
  static inline char name_[16] = "test_gui";
  static inline char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
  static inline QApplication* kept_ = nullptr;  // still reachable, not leaked
};

}  // namespace qr2fr
