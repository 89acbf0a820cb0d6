/*
 * Creates a component named MainQRFR under the application, a database under it, and placeholder
 * datasets over both. Reference recording stays on while the object lives. Handler's callback
 * captures this.
 */
#include "cli/placeholder_discovery.h"

#include "base/application.h"
#include "qrmodel/references.h"

namespace qr2fr::cli {

PlaceholderDiscovery::PlaceholderDiscovery() : window_(&Application().Create<TComponent>()) {
  db_ = &window_->Create<TkvDatabase>();
  db_->SetConnectionType(ctSDAC);
  placeholders_.emplace(*window_, *db_);
  window_->SetName("MainQRFR");
  qr::RecordReferences() = true;
}

PlaceholderDiscovery::~PlaceholderDiscovery() {
  qr::RecordReferences() = false;
  // The placeholders are built on *window_ and *db_, so they are destroyed before the window is
  // freed.
  placeholders_.reset();
  Application().Free(*window_);
}

TFormAndDataset PlaceholderDiscovery::Handler() {
  return [this](const std::string& form, const std::string& dataset) {
    placeholders_->CreateFormAndDataset(form, dataset);
  };
}

}  // namespace qr2fr::cli
