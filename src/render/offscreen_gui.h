// Drawing text needs a Qt GUI application object; programs without a window
// (the command line, tests) make one for the platform without a display.
#pragma once

#include <memory>

class QGuiApplication;

namespace qr2fr::render {

class OffscreenGui {
 public:
  // Makes an application object unless one exists; the platform is the
  // offscreen one unless QT_QPA_PLATFORM says otherwise.
  OffscreenGui();
  ~OffscreenGui();
  OffscreenGui(const OffscreenGui&) = delete;
  OffscreenGui& operator=(const OffscreenGui&) = delete;

 private:
  std::unique_ptr<QGuiApplication> app_;
};

}  // namespace qr2fr::render
