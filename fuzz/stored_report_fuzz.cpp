// Loads arbitrary bytes as a stored report into a holder form. A failed load
// is fine; a crash, a hang or an unbounded allocation is a fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/messages.h"
#include "qrmodel/references.h"
#include "qrmodel/report_holder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qr2fr;
  CapturedMessages messages;
  qr::RecordReferences() = true;
  {
    qr::ReportHolder holder;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    holder.Load(bytes);
    // A second load exercises the clearing of what the first one made.
    holder.Load(bytes);
  }
  qr::FoundReferences().clear();
  qr::PendingReferences().clear();
  return 0;
}
