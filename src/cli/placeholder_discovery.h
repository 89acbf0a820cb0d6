// Stands in for the main window in a command's run: it owns the placeholder
// modules for the whole run, so every report sees the ones made before. Its
// database is never connected: placeholder datasets are never opened.
#pragma once

#include <optional>

#include "app/placeholder_datasets.h"
#include "base/component.h"
#include "data/kv_database.h"
#include "engine/report_conversion.h"

namespace qr2fr::cli {

class PlaceholderDiscovery {
 public:
  PlaceholderDiscovery();
  ~PlaceholderDiscovery();
  PlaceholderDiscovery(const PlaceholderDiscovery&) = delete;
  PlaceholderDiscovery& operator=(const PlaceholderDiscovery&) = delete;

  TFormAndDataset Handler();

 private:
  ComponentRef<TComponent> window_;
  ComponentRef<TkvDatabase> db_;
  std::optional<TPlaceholderDatasets> placeholders_;
};

}  // namespace qr2fr::cli
