// Answers dataset discovery: placeholder data modules named after the
// application's forms and placeholder datasets named after their datasets,
// so that a stored report's references resolve when it is loaded again.
#pragma once

#include <string>
#include <vector>

#include "base/application.h"

namespace qr2fr {

class TPlaceholderDatasets {
 public:
  // owner: the component that owns the placeholder modules (the main window).
  explicit TPlaceholderDatasets(TComponent& owner) : owner_(owner) {}
  ~TPlaceholderDatasets();
  TPlaceholderDatasets(const TPlaceholderDatasets&) = delete;
  TPlaceholderDatasets& operator=(const TPlaceholderDatasets&) = delete;

  // The OnFoundDataset handler. Throws EComponentError for names the naming
  // rule rejects.
  void CreateFormAndDataset(const std::string& Formname, const std::string& DsetName);

  const std::vector<ComponentRef<TDataModule>>& PlaceholderModules() const { return modules_; }

 private:
  TComponent& owner_;
  std::vector<ComponentRef<TDataModule>> modules_;
};

}  // namespace qr2fr
