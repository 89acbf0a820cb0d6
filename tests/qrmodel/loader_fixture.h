// Helpers that build stored reports in code and load them into a holder.
#pragma once

#include <string>
#include <vector>

#include "base/messages.h"
#include "qrmodel/qr_bands.h"
#include "qrmodel/qr_printables.h"
#include "qrmodel/references.h"
#include "qrmodel/report_holder.h"
#include "qrmodel/stored_report_writer.h"
#include "stream/component_stream.h"
#include "support/clean_state.h"

namespace qr2fr::qr::testing {

using stream::ComponentRecord;
using stream::Property;
using stream::Value;

// Builds one stored component record. Children are nested records, so a band's printables go in
// its children list and are loaded with that band as their parent.
inline ComponentRecord Comp(std::string cls, std::string name, std::vector<Property> props = {},
                            std::vector<ComponentRecord> children = {}) {
  ComponentRecord r;
  r.className = std::move(cls);
  r.name = std::move(name);
  r.properties = std::move(props);
  r.children = std::move(children);
  return r;
}

// Wraps each number as an extended value in one list, the shape that the Size.Values property
// takes in these tests.
inline Value Exts(std::vector<double> values) {
  std::vector<Value> items;
  for (double v : values) items.push_back(Value::Ext(v));
  return Value::ListOf(std::move(items));
}

// Writes only the title, the settings and the component list, so tests that need embedded data,
// scripts or rich text use StoredReportWriter directly.
inline std::string Report(const std::vector<ComponentRecord>& components,
                          const ReportSettings& settings = {}) {
  StoredReportWriter w;
  w.Title(settings.title).Settings(settings).Components(components);
  return w.Take();
}

using testing_support::CleanProcessState;

// Yields null both when no component has that name and when the one found is of another class.
template <class T>
T* Find(const ReportHolder& h, const std::string& name) {
  return dynamic_cast<T*>(h.HolderForm().FindComponent(name));
}

}  // namespace qr2fr::qr::testing
