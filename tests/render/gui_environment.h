// Text needs a Qt GUI application object; one for the whole test program.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "render/offscreen_gui.h"

namespace qr2fr::render {

class GuiEnvironment final : public testing::Environment {
 public:
  void SetUp() override { gui_ = std::make_unique<OffscreenGui>(); }
  void TearDown() override { gui_.reset(); }

 private:
  std::unique_ptr<OffscreenGui> gui_;
};

}  // namespace qr2fr::render
