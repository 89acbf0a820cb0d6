// Small facts read from an SQL statement's text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qr2fr {

// The table of a single-table query's top-level FROM clause as written
// (quotes and schema kept); nullopt for a subquery, a join, several tables
// or no FROM clause at all.
std::optional<std::string> QueryTable(std::string_view sql);

}  // namespace qr2fr
