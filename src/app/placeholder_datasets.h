// Answers dataset discovery: placeholder data modules named after the
// application's forms and placeholder datasets named after their datasets,
// so that a stored report's references resolve when it is loaded again.
#pragma once

#include <string>
#include <vector>

#include "base/application.h"

namespace qr2fr {

class TkvDatabase;

class TPlaceholderDatasets {
 public:
  // owner: the component that owns the placeholder modules (the main window);
  // db: the database whose NewDataset makes the placeholder datasets (they
  // are bound to it but never opened, so it need never connect).
  TPlaceholderDatasets(TComponent& owner, TkvDatabase& db) : owner_(owner), db_(db) {}
  ~TPlaceholderDatasets();
  TPlaceholderDatasets(const TPlaceholderDatasets&) = delete;
  TPlaceholderDatasets& operator=(const TPlaceholderDatasets&) = delete;

  // The OnFoundDataset handler. Throws EComponentError for names the naming
  // rule rejects, and std::runtime_error when db yields no dataset (a
  // connection kind other than ctSDAC).
  void CreateFormAndDataset(const std::string& Formname, const std::string& DsetName);

  const std::vector<ComponentRef<TDataModule>>& PlaceholderModules() const { return modules_; }

 private:
  TComponent& owner_;
  TkvDatabase& db_;
  std::vector<ComponentRef<TDataModule>> modules_;
};

}  // namespace qr2fr
