/*
 * A dataset that keeps its wrapper in ReportDatasetList in step with its name. Naming it renames
 * the first wrapper found or registers a new one, and destroying it removes the first wrapper.
 */
#include "runtime/kv_dataset.h"

#include "base/rtti.h"
#include "runtime/report_dataset_list.h"

namespace qr2fr {

const ClassInfo& TkvDataset::StaticClass() {
  static const ClassInfo info{"TkvDataset", &qr::TDataSet::StaticClass(), {}, {}};
  return info;
}
const ClassInfo& TkvDataset::Class() const {
  return StaticClass();
}

TkvDataset::~TkvDataset() {
  ReportDatasetList().RemoveFirstFor(*this);
}

void TkvDataset::SetName(const std::string& name) {
  qr::TDataSet::SetName(name);
  // An empty name leaves the list untouched, so an unnamed dataset has no wrapper.
  if (name.empty()) return;
  if (TfrxDBDataset* wrapper = ReportDatasetList().FirstFor(*this))
    wrapper->SetName(name);
  else
    RegisterReportDataset();
}

// The wrapper is registered without opening its data source.
void TkvDataset::RegisterReportDataset() {
  ReportDatasetList().AddFor(*this, false);
}

}  // namespace qr2fr
