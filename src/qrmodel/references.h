// References from loaded components to components of other modules
// ("Module.Component"): the process-wide recording switch and list, and the
// pending references that survive between loads until they resolve.
#pragma once

#include <string>
#include <vector>

#include "base/component.h"

namespace qr2fr::qr {

// Entries "TDATASET:" + module name + "," + component name.
std::vector<std::string>& FoundReferences();
// Off at start; while on, references of data-bound objects are recorded.
bool& RecordReferences();

// A reference still waiting for its module.
struct PendingReference {
  ComponentRef<TComponent> holder;  // cleared when the holder is destroyed
  std::string property;
  std::string module;
  std::string component;
};

std::vector<PendingReference>& PendingReferences();

// Adds a reference to the pending list (the property is left empty).
void AddPendingReference(TComponent& holder, std::string property, std::string module,
                         std::string component);

// Goes over every pending reference: records it when recording is on and
// the holder's class is one of the designer's data-bound classes, then
// resolves it through the application's forms and data modules.
void ResolvePendingReferences();

}  // namespace qr2fr::qr
