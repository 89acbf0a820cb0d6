// State that lives for the whole process and that one run leaves behind for
// the next: the dataset wrappers reports find by name, the references found
// while loading, the cached conversion table, the report being designed, the
// reports' code page, the event log's switch. Each piece registers how to
// reset it beside its own definition, so that ResetProcessState reaches every
// piece the program links and none is forgotten.
#pragma once

namespace qr2fr {

// Puts every registered piece back as it is at program start.
void ResetProcessState();

// Registers reset for ResetProcessState; lives at namespace scope beside the
// state it resets.
class ProcessStateReset {
 public:
  explicit ProcessStateReset(void (*reset)());
};

}  // namespace qr2fr
