#include "eventlog/event_log.h"

namespace qr2fr {

std::string& LogFileName() {
  static std::string name = "KorvenaError.dbf";
  return name;
}

void LogEvent(const TPersistent& /*sender*/, std::string_view /*operation*/,
              std::string_view /*detail*/) {
  if (!LogEnabled) return;
}

}  // namespace qr2fr
