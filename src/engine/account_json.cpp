#include "engine/account_json.h"

#include <nlohmann/json.hpp>

#include "base/codepage.h"

namespace qr2fr {
namespace {

using nlohmann::ordered_json;

std::string Utf8(std::string_view text) {
  return ReportCodePage().ToUtf8(text);
}

ordered_json CountsJson(const ObjectCounts& counts) {
  return {{"read", counts.read}, {"converted", counts.converted}};
}

ordered_json ReportJson(const ReportAccount& report) {
  ordered_json entry;
  entry["name"] = Utf8(report.report);
  if (!report.form.empty()) entry["form"] = Utf8(report.form);
  entry["outcome"] = OutcomeKey(report.outcome);
  if (!report.detail.empty()) entry["detail"] = Utf8(report.detail);
  entry["bands"] = CountsJson(report.Bands());
  entry["objects"] = CountsJson(report.Objects());

  ordered_json converted = ordered_json::array();
  ordered_json leftOut = ordered_json::array();
  for (const AccountedObject& o : report.objects) {
    ordered_json item{{"class", Utf8(o.className)},
                      {"name", Utf8(o.name)},
                      {"parent", Utf8(o.parent)},
                      {"kind", o.band ? "band" : "object"}};
    if (o.converted) {
      item["output"] = Utf8(o.outputName);
      converted.push_back(std::move(item));
    } else {
      item["reason"] = ReasonKey(o.reason);
      leftOut.push_back(std::move(item));
    }
  }
  entry["leftOut"] = std::move(leftOut);
  entry["converted"] = std::move(converted);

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
  document["summary"] = Utf8(SummaryLine(reports));
  ordered_json list = ordered_json::array();
  for (const ReportAccount& report : reports) list.push_back(ReportJson(report));
  document["reports"] = std::move(list);
  // Texts that are not valid UTF-8 never make the file unreadable.
  return document.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace qr2fr
