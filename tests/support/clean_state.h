// Tests that touch process-wide state start and end with it as at program
// start, whatever the test before left.
#pragma once

#include <gtest/gtest.h>

#include "base/process_state.h"

namespace qr2fr::testing_support {

// Resets the process-wide state when made and again when gone.
class CleanProcessState {
 public:
  CleanProcessState() { ResetProcessState(); }
  ~CleanProcessState() { ResetProcessState(); }
  CleanProcessState(const CleanProcessState&) = delete;
  CleanProcessState& operator=(const CleanProcessState&) = delete;
};

// The fixture: its state is reset before the test's own members are made and
// after they are gone.
class CleanStateTest : public ::testing::Test {
 private:
  CleanProcessState state_;
};

template <class Param>
class CleanStateTestWithParam : public CleanStateTest,
                                public ::testing::WithParamInterface<Param> {};

}  // namespace qr2fr::testing_support
