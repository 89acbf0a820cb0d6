// The process-wide list of dataset wrappers through which reports find the
// application's datasets by name. It owns its wrappers.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "frmodel/fr_report.h"

namespace qr2fr {

class TReportDatasetList {
 public:
  TReportDatasetList() = default;
  ~TReportDatasetList();
  TReportDatasetList(const TReportDatasetList&) = delete;
  TReportDatasetList& operator=(const TReportDatasetList&) = delete;

  TfrxDBDataset& Add(std::unique_ptr<TfrxDBDataset> wrapper);
  // Makes a wrapper (no owner) for dataset, named after it, and appends it.
  TfrxDBDataset& AddFor(TComponent& dataset, bool openDataSource);
  // Removes and frees the first wrapper of dataset; false when none.
  bool RemoveFirstFor(const TComponent& dataset);
  TfrxDBDataset* FirstFor(const TComponent& dataset) const;
  // First wrapper of that name (code-page case folding), or nullptr.
  TfrxDBDataset* FindByName(std::string_view name) const;

  std::size_t Count() const { return items_.size(); }
  bool Empty() const { return items_.empty(); }
  TfrxDBDataset& Items(std::size_t index) const { return *items_.at(index); }
  void Clear() { items_.clear(); }

 private:
  std::vector<std::unique_ptr<TfrxDBDataset>> items_;
};

// Also installs itself as the XML reader's lookup of wrappers by name.
TReportDatasetList& ReportDatasetList();
// False once the process-wide list is gone at exit, when datasets that
// outlive it must not reach for it any more.
bool ReportDatasetListAlive();

}  // namespace qr2fr
