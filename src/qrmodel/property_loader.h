// Sets stored properties on a loaded component by name, through its class
// metadata. A property that the class does not know or whose value does not
// fit is skipped; the rest of the component still loads.
#pragma once

#include <string>
#include <vector>

#include "base/component.h"
#include "base/rtti.h"
#include "stream/component_stream.h"

namespace qr2fr::qr {

class TCustomPanel;

// A bare component name to look up once the whole list is read.
struct LocalReference {
  ComponentRef<TComponent> holder;
  std::string property;
  std::string name;
};

// Text of a stored string value in the reports' code page.
std::string StoredText(const stream::Value& value);

class PropertyLoader {
 public:
  explicit PropertyLoader(std::vector<LocalReference>& locals) : locals_(locals) {}

  // Returns the number of properties skipped.
  int Apply(TComponent& component, const std::vector<stream::Property>& properties);

 private:
  // False when the property is unknown or its value does not fit.
  bool ApplyOne(TComponent& component, TCustomPanel* panel, const stream::Property& property);
  bool ApplyReference(TComponent& component, const TPersistent& object, const PropInfo& prop,
                      const stream::Property& property);

  std::vector<LocalReference>& locals_;
};

}  // namespace qr2fr::qr
