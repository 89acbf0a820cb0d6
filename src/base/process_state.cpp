#include "base/process_state.h"

#include <vector>

namespace qr2fr {
namespace {

// Made on first use: registrations run during static initialization.
std::vector<void (*)()>& Resets() {
  static std::vector<void (*)()> resets;
  return resets;
}

}  // namespace

void ResetProcessState() {
  for (void (*reset)() : Resets()) reset();
}

ProcessStateReset::ProcessStateReset(void (*reset)()) {
  Resets().push_back(reset);
}

}  // namespace qr2fr
