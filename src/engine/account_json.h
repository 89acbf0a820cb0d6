// The account file: one JSON document per run, for people's own scripts.
// Its shape is documented in the README and changes only with "version".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/conversion_account.h"

namespace qr2fr {

inline constexpr int kAccountFormatVersion = 1;

// The document for the reports of one run of command ("convert", "batch"),
// texts in UTF-8.
std::string AccountJson(std::string_view command, const std::vector<ReportAccount>& reports);

}  // namespace qr2fr
