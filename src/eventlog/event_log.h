// The application event log: a dBase table that records events such as
// dataset opens. Off until LogEnabled is switched on.
#pragma once

#include <string>
#include <string_view>

#include "base/component.h"

namespace qr2fr {

// Gates every write; off at start.
inline bool LogEnabled = false;
// Path of the log table.
std::string& LogFileName();

// Writes one entry when LogEnabled is on; otherwise does nothing.
void LogEvent(const TPersistent& sender, std::string_view operation, std::string_view detail);

}  // namespace qr2fr
