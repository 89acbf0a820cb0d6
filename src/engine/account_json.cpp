/*
 * Serialises conversion and resave accounts as indented JSON whose keys keep insertion order.
 * Every free text is converted from the report code page to UTF-8 before it enters the tree, and
 * dump replaces any sequence that is still invalid. ReportJson builds one entry per report and
 * splits its objects into converted and left-out arrays. AccountJson wraps these entries with the
 * format version, command and summary. ResaveAccountJson wraps a single resave entry the same way.
 */
#include "engine/account_json.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "base/codepage.h"

namespace qr2fr {
namespace {

using nlohmann::ordered_json;

// Report texts are held in the report code page, and JSON strings must be UTF-8.
std::string Utf8(std::string_view text) {
  return ReportCodePage().ToUtf8(text);
}

ordered_json CountsJson(const ObjectCounts& counts) {
  return {{"read", counts.read}, {"converted", counts.converted}};
}

ordered_json ReportJson(const ReportAccount& report) {
  ordered_json entry;
  entry["name"] = Utf8(report.report);
  // Optional texts are written only when non-empty, so a missing key means an empty value.
  if (!report.form.empty()) entry["form"] = Utf8(report.form);
  entry["outcome"] = OutcomeKey(report.outcome);
  if (!report.detail.empty()) entry["detail"] = Utf8(report.detail);
  entry["bands"] = CountsJson(report.Bands());
  entry["objects"] = CountsJson(report.Objects());
  // Four places tell every difference an operator can see.
  if (report.difference) entry["difference"] = std::round(*report.difference * 1e4) / 1e4;

  ordered_json converted = ordered_json::array();
  ordered_json leftOut = ordered_json::array();
  for (const AccountedObject& o : report.objects) {
    ordered_json item{{"class", Utf8(o.className)},
                      {"name", Utf8(o.name)},
                      {"parent", Utf8(o.parent)},
                      {"kind", o.band ? "band" : "object"}};
    // Converted objects carry their output name and any properties that were not kept; the others
    // carry only a reason key.
    if (o.converted) {
      item["output"] = Utf8(o.outputName);
      if (!o.notKept.empty()) {
        ordered_json notKept = ordered_json::array();
        for (const NotKeptProperty& p : o.notKept)
          notKept.push_back({{"property", Utf8(p.property)}, {"value", Utf8(p.value)}});
        item["notKept"] = std::move(notKept);
      }
      converted.push_back(std::move(item));
    } else {
      item["reason"] = ReasonKey(o.reason);
      leftOut.push_back(std::move(item));
    }
  }
  // leftOut is written before converted, and both arrays are present even when empty.
  entry["leftOut"] = std::move(leftOut);
  entry["converted"] = std::move(converted);
  ordered_json notConverted = ordered_json::array();
  for (const std::string& note : report.notConverted) notConverted.push_back(Utf8(note));
  entry["notConverted"] = std::move(notConverted);

  ordered_json messages = ordered_json::array();
  for (const std::string& message : report.messages) messages.push_back(Utf8(message));
  entry["messages"] = std::move(messages);
  entry["sizeBefore"] = report.sizeBefore;
  entry["sizeAfter"] = report.sizeAfter;
  entry["seconds"] = report.seconds;
  return entry;
}

}  // namespace

std::string AccountJson(std::string_view command, const std::vector<ReportAccount>& reports) {
  ordered_json document;
  document["version"] = kAccountFormatVersion;
  document["command"] = command;
  // The summary line is computed over all reports before the per-report entries are built.
  document["summary"] = Utf8(SummaryLine(reports));
  ordered_json list = ordered_json::array();
  for (const ReportAccount& report : reports) list.push_back(ReportJson(report));
  document["reports"] = std::move(list);
  // Texts that are not valid UTF-8 never make the file unreadable.
  return document.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

std::string ResaveAccountJson(const ResaveAccount& account) {
  ordered_json entry;
  entry["name"] = Utf8(account.document);
  entry["outcome"] = account.resaved ? "resaved" : "failed";
  if (!account.detail.empty()) entry["detail"] = Utf8(account.detail);
  ordered_json changes = ordered_json::array();
  for (const std::string& change : account.changes) changes.push_back(Utf8(change));
  entry["changes"] = std::move(changes);
  ordered_json kept = ordered_json::object();
  // Kept classes become a JSON object that maps each class name to its count.
  for (const auto& [name, count] : account.keptClasses) kept[Utf8(name)] = count;
  entry["keptObjects"] = std::move(kept);
  entry["keptAttributes"] = account.keptAttributes;
  entry["sizeBefore"] = account.sizeBefore;
  entry["sizeAfter"] = account.sizeAfter;
  entry["seconds"] = account.seconds;

  ordered_json document;
  document["version"] = kAccountFormatVersion;
  document["command"] = "resave";
  // A resave document holds one report entry, under the same reports key that AccountJson uses.
  document["reports"] = ordered_json::array({std::move(entry)});
  // Same dump settings as AccountJson: two-space indent, non-ASCII text left as it is, invalid
  // UTF-8 replaced.
  return document.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace qr2fr
