/*
 * Answers each found dataset by finding or making a data module named after the form, then a
 * dataset of that name inside it, so repeated discoveries reuse both. The owner frees the modules
 * when this object is destroyed.
 */
#include "app/placeholder_datasets.h"

#include <stdexcept>

#include "base/text.h"
#include "data/kv_database.h"
#include "data/kv_dataset.h"
#include "runtime/report_dataset_list.h"

namespace qr2fr {
namespace {

// Names a component just made; on failure it goes again, so that no unnamed
// half-made placeholder stays behind.
template <class T>
void NameOrFree(TComponent& owner, T& component, const std::string& name) {
  try {
    component.SetName(name);
  } catch (...) {
    owner.Free(component);
    throw;
  }
}

}  // namespace

TPlaceholderDatasets::~TPlaceholderDatasets() {
  for (auto& module : modules_)
    if (module) owner_.Free(*module);
}

void TPlaceholderDatasets::CreateFormAndDataset(const std::string& Formname,
                                                const std::string& DsetName) {
  TDataModule* module = nullptr;
  // Form names match case-insensitively in ASCII, so "Main" and "MAIN" share one module.
  for (const auto& m : modules_)
    if (m && SameTextAscii(m->Name(), Formname)) {
      module = m.get();
      break;
    }
  if (!module) {
    auto& made = owner_.Create<TDataModule>();
    NameOrFree(owner_, made, Formname);
    modules_.emplace_back(&made);
    module = &made;
  }
  for (std::size_t i = 0; i < module->ComponentCount(); ++i) {
    auto* existing = dynamic_cast<qr::TDataSet*>(&module->Components(i));
    // Dataset names must match exactly, unlike form names; a match means nothing new is made.
    if (existing && existing->Name() == DsetName) return;
  }
  // NewDataset yields null for connection kinds that make no datasets; the module made above stays
  // in modules_.
  TkvDataset* made = db_.NewDataset(module);
  if (!made)
    throw std::runtime_error("No placeholder dataset " + DsetName +
                             " can be made: the database connection kind yields no datasets");
  TkvDataset& dataset = *made;
  NameOrFree(*module, dataset, DsetName);
  ReportDatasetList().AddFor(dataset, true);
}

}  // namespace qr2fr
