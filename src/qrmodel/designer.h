// The report designer component that loads stored reports into a report and
// its holder form (the designer's owner).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/application.h"
#include "base/rtti.h"
#include "qrmodel/memory_stream.h"
#include "qrmodel/qr_data.h"
#include "qrmodel/qr_report.h"
#include "stream/byte_stream.h"

namespace qr2fr::qr {

// The designer's selection handle, created beside it in the same owner.
class TQRSelectionHandle final : public TComponent {
  QR2FR_CLASS()
};

class TQRepDesigner final : public TComponent {
  QR2FR_CLASS()
 public:
  ~TQRepDesigner() override;

  // Creates a designer owned by owner, together with its selection handle.
  static TQRepDesigner& CreateIn(TComponent& owner);

  ComponentRef<TQuickRep> QReport;
  bool UseDataModules = false;
  bool DefaultDatabaseOnly = true;
  bool DefaultAdoConnectionOnly = true;
  ComponentRef<TComponent> DatasetOwner;
  std::vector<std::string> Script;
  // The name by which the last load's settings named the report's dataset
  // (a component name only, whatever module holds it); empty when they named
  // none or named it by data source.
  std::string ReportDataSetName;

  // Loads a stored report into QReport and the owner (the holder form).
  // Reads from the stream's position; afterwards the position is 0.
  bool LoadFromStream(MemoryStream& stream);
  bool LoadFromStream(std::string_view bytes);

 private:
  struct RichTextContent {
    std::string name;
    std::string rtf;
  };
  struct Load;

  ComponentRef<TQRSelectionHandle> handle_;
  // Data components an earlier load made (freed by the next load).
  std::vector<ComponentRef<TComponent>> loadedData_;
};

}  // namespace qr2fr::qr
