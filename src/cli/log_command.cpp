/*
 * Implements the log subcommand, which lists the records of a dBase event-log table. PrintLog
 * opens the table read-only and picks the code page for its texts with TextCodePage. It then
 * passes table and code page to PrintJson or PrintText. Both of those read records by number from
 * 1 to RecordCount, skip deleted ones, and convert each field value by testing the DbfValue
 * variant's alternatives in turn. Errors become exit codes by exception type: invalid_argument, as
 * raised for an unknown code page, is a usage error, and any other exception is a failure.
 */
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/text.h"
#include "cli/commands.h"
#include "eventlog/dbf_table.h"

namespace qr2fr::cli {
namespace {

using nlohmann::ordered_json;
using namespace qr2fr::dbase;

// codePage is empty unless --codepage is given.
struct LogArgs {
  std::string file;
  bool json = false;
  std::optional<int> codePage;
};

// The table's own code page when its header names one this system knows,
// else the one given (default: the reports').
CodePage TextCodePage(const TDbf& table, const LogArgs& args) {
  if (const auto own = table.CodePage()) {
    try {
      return CodePage(*own);
    } catch (const std::invalid_argument&) {
    }
  }
  // A code page named in the header wins over --codepage. The argument, or else the report code
  // page's number, is used only when the header names none or names one CodePage refuses.
  return CodePage(args.codePage.value_or(ReportCodePage().Number()));
}

// Text is converted to UTF-8, integers and booleans become JSON numbers and booleans, and
// date-times become FormatDateTime text with 'T' as its second argument. Any other alternative
// becomes JSON null.
ordered_json JsonValue(const DbfValue& value, const CodePage& codePage) {
  if (const auto* text = std::get_if<std::string>(&value)) return codePage.ToUtf8(*text);
  if (const auto* number = std::get_if<std::int64_t>(&value)) return *number;
  if (const auto* time = std::get_if<TDateTime>(&value)) return FormatDateTime(*time, 'T');
  if (const auto* flag = std::get_if<bool>(&value)) return *flag;
  return nullptr;
}

// Covers the same cases as JsonValue for text output. Any other alternative gives an empty string,
// which PrintText shows as nothing after the name.
std::string TextValue(const DbfValue& value, const CodePage& codePage) {
  if (const auto* text = std::get_if<std::string>(&value)) return codePage.ToUtf8(*text);
  if (const auto* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
  if (const auto* time = std::get_if<TDateTime>(&value)) return FormatDateTime(*time);
  if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
  return {};
}

// Deleted records are skipped, so "entries" can be shorter than RecordCount. Each entry holds the
// field values under their field names, in field order.
void PrintJson(const TDbf& table, const CodePage& codePage) {
  ordered_json fields = ordered_json::array();
  for (const FieldDef& f : table.Fields())
    fields.push_back({{"name", f.name}, {"type", std::string(1, f.code)}, {"size", f.size}});
  ordered_json entries = ordered_json::array();
  const std::uint32_t count = table.RecordCount();
  for (std::uint32_t n = 1; n <= count; ++n) {
    const TDbf::Record record = table.ReadRecord(n);
    if (record.deleted) continue;
    ordered_json entry = ordered_json::object();
    for (std::size_t i = 0; i < table.Fields().size(); ++i)
      entry[table.Fields()[i].name] = JsonValue(record.values[i], codePage);
    entries.push_back(std::move(entry));
  }
  const ordered_json document{{"file", table.Path().string()},
                              {"fields", std::move(fields)},
                              {"entries", std::move(entries)}};
  // Field names are not converted through the code page. The replace handler substitutes invalid
  // UTF-8 in them instead of letting dump throw.
  std::cout << document.dump(2, ' ', false, ordered_json::error_handler_t::replace) << '\n';
}

// One block an entry: a field a line, continuation lines of multi-line
// texts indented under their value.
void PrintText(const TDbf& table, const CodePage& codePage) {
  // width is the length of the longest field name, so every value starts in the same column.
  std::size_t width = 0;
  for (const FieldDef& f : table.Fields()) width = std::max(width, f.name.size());
  const std::uint32_t count = table.RecordCount();
  bool first = true;
  for (std::uint32_t n = 1; n <= count; ++n) {
    const TDbf::Record record = table.ReadRecord(n);
    if (record.deleted) continue;
    if (!first) std::cout << '\n';
    first = false;
    // n is the record number in the table, not a running count, so skipped deleted records leave
    // gaps.
    std::cout << "Entry " << n << '\n';
    for (std::size_t i = 0; i < table.Fields().size(); ++i) {
      const std::string& name = table.Fields()[i].name;
      const std::vector<std::string> lines = SplitLines(TextValue(record.values[i], codePage));
      // With names ID and MESSAGE (width 7), ID is followed by 7-2+2=7 spaces and MESSAGE by 2.
      // indent is as wide as this prefix.
      std::string line = "  " + name + std::string(width - name.size() + 2, ' ');
      const std::string indent(line.size(), ' ');
      line += lines.empty() ? std::string() : lines.front();
      for (std::size_t k = 1; k < lines.size(); ++k) line += '\n' + indent + lines[k];
      // No trailing blanks on empty values.
      line.erase(line.find_last_not_of(' ') + 1);
      std::cout << line << '\n';
    }
  }
}

int PrintLog(const LogArgs& args) {
  try {
    if (args.codePage) CodePage(*args.codePage);  // refuses unknown code pages early
    // Read without claiming the file, so a log that a running program holds
    // can be looked at.
    const TDbf table = TDbf::Open(args.file, Sharing::ReadOnly);
    const CodePage codePage = TextCodePage(table, args);
    if (args.json)
      PrintJson(table, codePage);
    else
      PrintText(table, codePage);
    // The flush happens before the check, so a failed write to standard output shows in the stream
    // state and becomes kExitFailed.
    std::cout.flush();
    if (!std::cout) throw std::runtime_error("cannot write to standard output");
    return kExitOk;
  } catch (const std::invalid_argument& e) {
    std::cerr << "qr2fr log: " << e.what() << '\n';
    return kExitUsage;
  } catch (const std::exception& e) {
    std::cerr << "qr2fr log: " << e.what() << '\n';
    return kExitFailed;
  }
}

}  // namespace

// The args live in a shared_ptr captured by the callback, which writes PrintLog's exit code to
// *status.
void AddLogCommand(CLI::App& app, int* status) {
  auto args = std::make_shared<LogArgs>();
  CLI::App* command =
      app.add_subcommand("log", "List the entries of an event-log table, newest last");
  command->add_option("FILE", args->file, "Event-log table (.dbf)")->required();
  command->add_flag("--json", args->json, "Print the fields and entries as JSON");
  command->add_option("--codepage", args->codePage,
                      "Code page of the texts when the table names none (default 1250)");
  command->callback([args, status] { *status = PrintLog(*args); });
}

}  // namespace qr2fr::cli
