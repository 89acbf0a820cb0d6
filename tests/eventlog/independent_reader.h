// Lists a dBase table through Free Pascal's own dBase component (the shared
// dbfdump tool), a reader that owes nothing to ours.
#pragma once

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace qr2fr::testing_support {

inline std::string RunIndependentReader(const std::filesystem::path& table) {
  // The path is quoted for the shell and stderr is merged into the output, so a failure of the
  // tool shows up in the returned text and fails the comparison.
  const std::string command =
      std::string(QR2FR_SHARED_DIR) + "/tools/dbfdump '" + table.string() + "' 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  // When popen itself fails, the returned text names the command instead of a listing.
  if (!pipe) return "cannot run " + command;
  std::string out;
  std::array<char, 4096> buffer{};
  while (const std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe.get()))
    out.append(buffer.data(), n);
  return out;
}

// The reader's listing: FIELD lines as written, and per record the line of
// each field without its name ("STR\t<hex>", "INT\t5", "NULL", ...).
struct IndependentListing {
  std::vector<std::string> fields;
  std::vector<std::map<std::string, std::string>> records;
};

inline IndependentListing ParseIndependentListing(const std::string& out) {
  IndependentListing listing;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    // The kind is the text up to the first tab, or the whole line when it has no tab.
    const std::string kind = line.substr(0, line.find('\t'));
    if (kind == "FIELD") {
      // Keeps what follows the six characters of FIELD and its tab.
      listing.fields.push_back(line.substr(6));
    } else if (kind == "REC") {
      listing.records.emplace_back();
    } else if (!listing.records.empty() &&
               (kind == "STR" || kind == "INT" || kind == "DT" || kind == "NULL")) {
      // Value lines before the first REC, and other kinds such as LEVEL, are skipped; a NULL line
      // has no tab after the name, so only the kind is stored.
      const std::size_t nameStart = kind.size() + 1;
      const std::size_t nameEnd = line.find('\t', nameStart);
      const std::string name = line.substr(nameStart, nameEnd - nameStart);
      listing.records.back()[name] =
          nameEnd == std::string::npos ? kind : kind + "\t" + line.substr(nameEnd + 1);
    }
  }
  return listing;
}

inline std::string HexOf(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string hex;
  for (const char c : bytes) {
    // Two upper-case digits per byte, high nibble first: byte 0x9A gives 9A.
    hex += digits[static_cast<unsigned char>(c) >> 4];
    hex += digits[static_cast<unsigned char>(c) & 15];
  }
  return hex;
}

inline std::string BytesOfHex(const std::string& hex) {
  std::string bytes;
  // Reads two digits at a time; a trailing odd digit is ignored.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

}  // namespace qr2fr::testing_support
