/*
 * The process-wide list owns the report dataset wrappers. It installs itself once as the XML
 * reader's resolver by name, is cleared on a process state reset, and records its own destruction
 * so that late datasets can check it.
 */
#include "runtime/report_dataset_list.h"

#include <algorithm>

#include "base/codepage.h"
#include "base/process_state.h"

namespace qr2fr {
namespace {
// Plain storage: still valid while other process-wide objects are destroyed.
bool listDestroyed = false;
}  // namespace

// Only the process-wide list sets the flag; other instances leave it alone.
TReportDatasetList::~TReportDatasetList() {
  if (this == &ReportDatasetList()) listDestroyed = true;
}

bool ReportDatasetListAlive() {
  return !listDestroyed;
}

TfrxDBDataset& TReportDatasetList::Add(std::unique_ptr<TfrxDBDataset> wrapper) {
  items_.push_back(std::move(wrapper));
  return *items_.back();
}

TfrxDBDataset& TReportDatasetList::AddFor(TComponent& dataset, bool openDataSource) {
  auto wrapper = std::make_unique<TfrxDBDataset>();
  wrapper->DataSet = &dataset;
  wrapper->SetName(dataset.Name());
  wrapper->OpenDataSource = openDataSource;
  return Add(std::move(wrapper));
}

// Only the first match goes; further wrappers of the same dataset stay.
bool TReportDatasetList::RemoveFirstFor(const TComponent& dataset) {
  const auto it = std::find_if(items_.begin(), items_.end(),
                               [&](const auto& w) { return w->DataSet.get() == &dataset; });
  if (it == items_.end()) return false;
  items_.erase(it);
  return true;
}

TfrxDBDataset* TReportDatasetList::FirstFor(const TComponent& dataset) const {
  for (const auto& w : items_)
    if (w->DataSet.get() == &dataset) return w.get();
  return nullptr;
}

TfrxDBDataset* TReportDatasetList::FindByName(std::string_view name) const {
  for (const auto& w : items_)
    if (ReportCodePage().SameText(w->Name(), name)) return w.get();
  return nullptr;
}

// The resolver is installed on the first call only and reads the same static list.
TReportDatasetList& ReportDatasetList() {
  static TReportDatasetList list;
  static const bool installed = [] {
    SetDatasetResolver([](std::string_view name) -> TfrxDataSet* { return list.FindByName(name); });
    return true;
  }();
  (void)installed;
  return list;
}

namespace {
// A reset frees every wrapper the list owns.
const ProcessStateReset resetList([] { ReportDatasetList().Clear(); });
}  // namespace

}  // namespace qr2fr
