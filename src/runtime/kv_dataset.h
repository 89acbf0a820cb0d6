// The in-house query dataset as far as reports need it without a database:
// naming it registers its report wrapper, destroying it removes that wrapper.
#pragma once

#include <string>

#include "qrmodel/qr_data.h"

namespace qr2fr {

class TkvDataset : public qr::TDataSet {
 public:
  ~TkvDataset() override;
  const ClassInfo& Class() const override;
  static const ClassInfo& StaticClass();

  // Renames the first wrapper of this dataset, or registers one.
  void SetName(const std::string& name) override;
  void RegisterReportDataset();
};

}  // namespace qr2fr
