// A hidden holder form with a report and a report designer, ready to load
// stored reports: what inspection and conversion both start from.
#pragma once

#include <string>
#include <string_view>

#include "base/application.h"
#include "qrmodel/designer.h"
#include "qrmodel/qr_report.h"

namespace qr2fr::qr {

class ReportHolder {
 public:
  // The form is owned by the application object, as the converter's is.
  ReportHolder();
  ~ReportHolder();
  ReportHolder(const ReportHolder&) = delete;
  ReportHolder& operator=(const ReportHolder&) = delete;

  TForm& HolderForm() const { return *form_; }
  TDesignQuickReport& QRReport() const { return *report_; }
  TQRepDesigner& Designer() const { return *designer_; }

  // Loads stored report bytes (messages go through the message sink).
  bool Load(std::string_view bytes) { return designer_->LoadFromStream(bytes); }

 private:
  TForm* form_;
  TDesignQuickReport* report_;
  TQRepDesigner* designer_;
};

}  // namespace qr2fr::qr
