// The account file: one JSON document per run, for people's own scripts.
// Its shape is documented in the README and changes only with "version".
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/conversion_account.h"

namespace qr2fr {

inline constexpr int kAccountFormatVersion = 1;

// The document for the reports of one run of command ("convert", "batch"),
// texts in UTF-8.
std::string AccountJson(std::string_view command, const std::vector<ReportAccount>& reports);

// What a resave of one document did.
struct ResaveAccount {
  std::string document;                            // its name (the file)
  bool resaved = true;                             // false: it could not be read or written
  std::string detail;                              // why not
  std::vector<std::string> changes;                // what the written document has otherwise
  std::map<std::string, std::size_t> keptClasses;  // objects kept without being known
  std::size_t keptAttributes = 0;
  std::size_t sizeBefore = 0;
  std::size_t sizeAfter = 0;
  double seconds = 0;
};

std::string ResaveAccountJson(const ResaveAccount& account);

}  // namespace qr2fr
