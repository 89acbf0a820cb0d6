// Dataset discovery for the engine's tests: a data module per form and a
// plain dataset per name, wrapped in ReportDatasetList as the application's
// handler wraps its placeholders (once on naming, once more on creation).
#pragma once

#include <string>

#include "base/application.h"
#include "qrmodel/qr_data.h"
#include "runtime/report_dataset_list.h"

namespace qr2fr {

class StubDiscovery {
 public:
  explicit StubDiscovery(TComponent& owner) : owner_(owner) {}

  void CreateFormAndDataset(const std::string& form, const std::string& name) {
    auto* module = dynamic_cast<TDataModule*>(owner_.FindComponent(form));
    if (!module) module = &Named(owner_, owner_.Create<TDataModule>(), form);
    if (module->FindComponent(name)) return;
    auto& dataset = Named(*module, module->Create<qr::TDataSet>(), name);
    ReportDatasetList().AddFor(dataset, false);
    ReportDatasetList().AddFor(dataset, true);
  }

 private:
  template <class T>
  static T& Named(TComponent& owner, T& component, const std::string& name) {
    try {
      component.SetName(name);
    } catch (...) {
      owner.Free(component);
      throw;
    }
    return component;
  }

  TComponent& owner_;
};

}  // namespace qr2fr
