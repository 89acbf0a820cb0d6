/*
 * Builds the review page as one string. ReviewPageHtml sorts the rows, writes the head with the
 * style sheet, lets Header describe the run, and then has Row append one table row per report,
 * with Picture filling its last cell. Every text that comes from the run or a report passes
 * through HtmlEscaped before it joins the markup. Only class names and fixed texts go unescaped.
 */
#include "review/review_page.h"

#include <cmath>
#include <cstdio>

namespace qr2fr::review {
namespace {

// Scores above these are marked as worth a look, and as likely wrong.
constexpr double kNoticeable = 0.02;
// For example, a score of 0.15 is marked noticeable, and 0.25 large.
constexpr double kLarge = 0.2;

// Its class names must match those Row writes: tr classes come from OutcomeWords with spaces
// turned into hyphens, and a score carries "large" or "noticeable".
constexpr std::string_view kStyle = R"(
body { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 14px; margin: 16px 24px; color: #1a1a1a; }
h1 { font-size: 22px; margin: 0 0 8px; }
.summary { font-size: 16px; font-weight: bold; margin: 4px 0 12px; }
dl { display: grid; grid-template-columns: max-content auto; gap: 2px 16px; margin: 0 0 12px; }
dt { color: #555; }
dd { margin: 0; }
code { background: #f2f2f2; padding: 0 3px; border-radius: 3px; }
.note { color: #555; max-width: 60em; }
table { border-collapse: collapse; width: 100%; }
th { text-align: left; background: #eceff3; position: sticky; top: 0; }
th, td { padding: 6px 8px; border-bottom: 1px solid #d9d9d9; vertical-align: top; }
td.num { text-align: right; color: #777; }
.name { font-weight: bold; }
.form { color: #555; }
.outcome { font-weight: bold; }
tr.failed .outcome, tr.not-converted .outcome { color: #b00020; }
tr.converted .outcome { color: #1b6e20; }
.detail { color: #b00020; }
ul { margin: 4px 0 0; padding-left: 18px; }
.left-out { color: #8a4b00; }
.score { font-weight: bold; font-variant-numeric: tabular-nums; }
.score.large { color: #b00020; }
.score.noticeable { color: #8a4b00; }
.bar { display: block; width: 100px; height: 6px; background: #e4e4e4; margin-top: 4px; }
.bar span { display: block; height: 6px; background: #b00020; }
img { border: 1px solid #c8c8c8; background: #f0f0f0; }
.pages a { margin-right: 6px; }
.none { color: #777; font-style: italic; }
.shares { color: #777; font-size: 12px; margin-top: 2px; white-space: nowrap; }
)";

std::string_view OutcomeWords(ReportOutcome outcome) {
  switch (outcome) {
    case ReportOutcome::Converted:
      return "converted";
    case ReportOutcome::AlreadyConverted:
      return "already converted";
    case ReportOutcome::Empty:
      return "empty";
    case ReportOutcome::NotConverted:
      return "not converted";
    case ReportOutcome::Failed:
      return "failed";
  }
  // Reached only by a value outside the enumerators; it reads as a failure.
  return "failed";
}

// Formats one double with a printf format; output longer than 31 characters is cut.
std::string Number(double value, const char* format) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// For example, converted 3 and read 5 with "objects" give "3 of 5 objects".
std::string Counts(const char* what, const ObjectCounts& counts) {
  return std::to_string(counts.converted) + " of " + std::to_string(counts.read) + " " + what;
}

// Rows with an empty value are left out, except Options, which always shows, with "none" when
// there are none. Each option is one code element of its name, followed by its value when it has
// one.
void Header(std::string& out, const RunDescription& run) {
  out += "<header>\n<h1>Conversion review</h1>\n<p class=\"summary\">" + HtmlEscaped(run.summary) +
         "</p>\n<dl>\n";
  const auto item = [&](std::string_view term, const std::string& value) {
    if (value.empty()) return;
    out += "<dt>";
    out += term;
    out += "</dt><dd>" + HtmlEscaped(value) + "</dd>\n";
  };
  item("Date", run.started);
  item("Command", run.command.empty() ? run.program : run.program + " " + run.command);
  item("Server", run.server);
  item("Database", run.database);
  std::string options;
  for (const auto& [name, value] : run.options) {
    if (!options.empty()) options += " ";
    options += "<code>" + HtmlEscaped(value.empty() ? name : name + " " + value) + "</code>";
  }
  out += "<dt>Options</dt><dd>" + (options.empty() ? std::string("none") : options) + "</dd>\n";
  out +=
      "</dl>\n<p class=\"note\">Worst first: failures, then reports with objects left out, "
      "then by difference. The difference is the share of what one side draws that the other "
      "does not draw within two pixels (the larger of the two ways): 0 draws the same, 1 draws "
      "nothing alike. A thumbnail opens the stored report beside its conversion.</p>\n"
      "</header>\n";
}

// With no thumbnail, only a note is shown: the reason given, or "no picture". The thumbnail links
// to the first page picture, or to itself when there are none. Numbered page links, counting from
// 1, appear only for two or more pages.
void Picture(std::string& out, const ReviewRow& row) {
  const Drawing& d = row.drawing;
  if (d.thumbnail.name.empty()) {
    out += "<span class=\"none\">" + HtmlEscaped(d.noPicture.empty() ? "no picture" : d.noPicture) +
           "</span>";
    return;
  }
  const std::string first = d.pages.empty() ? d.thumbnail.name : d.pages.front().name;
  out += "<a href=\"" + HtmlEscaped(first) + "\"><img src=\"" + HtmlEscaped(d.thumbnail.name) +
         "\" width=\"" + std::to_string(d.thumbnail.width) + "\" height=\"" +
         std::to_string(d.thumbnail.height) + "\" alt=\"" + HtmlEscaped(row.name) +
         ": stored and converted\"></a>";
  if (d.pages.size() > 1) {
    out += "<div class=\"pages\">Pages:";
    for (std::size_t i = 0; i < d.pages.size(); ++i)
      out += " <a href=\"" + HtmlEscaped(d.pages[i].name) + "\">" + std::to_string(i + 1) + "</a>";
    out += "</div>";
  }
}

// The share times 100, rounded by printf: 0.034 gives "3%".
std::string Percent(double share) {
  return Number(share * 100, "%.0f") + "%";
}

// The account file's key of a reason, in words: "outside any band".
std::string ReasonWords(LeftOutReason reason) {
  // Hyphens become spaces.
  std::string words(ReasonKey(reason));
  for (char& c : words)
    if (c == '-') c = ' ';
  return words;
}

// Writes six cells: the 1-based number, the name with its form, the outcome with its detail, the
// account, the difference, and the pictures. The row's class is the outcome in words with hyphens,
// such as "not-converted", which the style colours.
void Row(std::string& out, const ReviewRow& row) {
  std::string kind(OutcomeWords(row.outcome));
  for (char& c : kind)
    if (c == ' ') c = '-';
  out +=
      "<tr class=\"" + kind + "\">\n<td class=\"num\">" + std::to_string(row.order + 1) + "</td>\n";
  out += "<td><div class=\"name\">" + HtmlEscaped(row.name) + "</div>";
  if (!row.form.empty()) out += "<div class=\"form\">" + HtmlEscaped(row.form) + "</div>";
  out += "</td>\n<td><div class=\"outcome\">";
  out += OutcomeWords(row.outcome);
  out += "</div>";
  if (!row.detail.empty()) out += "<div class=\"detail\">" + HtmlEscaped(row.detail) + "</div>";
  out += "</td>\n<td>";
  // The account cell stays empty when neither a band nor an object was read. Singular nouns are
  // used for a count of one.
  if (row.bands.read || row.objects.read) {
    out += Counts(row.bands.read == 1 ? "band" : "bands", row.bands) + ", " +
           Counts(row.objects.read == 1 ? "object" : "objects", row.objects) + " converted";
    if (!row.leftOut.empty() || row.notKept || !row.notConverted.empty()) {
      out += "<ul class=\"left-out\">";
      for (const LeftOutGroup& group : row.leftOut)
        out += "<li>" + std::to_string(group.count) + " " + HtmlEscaped(group.className) + ": " +
               HtmlEscaped(ReasonWords(group.reason)) + "</li>";
      if (row.notKept)
        out += "<li>" + std::to_string(row.notKept) +
               (row.notKept == 1 ? " property" : " properties") + " not kept</li>";
      for (const std::string& sentence : row.notConverted)
        out += "<li>" + HtmlEscaped(sentence) + "</li>";
      out += "</ul>";
    }
  }
  out += "</td>\n<td>";
  if (row.drawing.difference) {
    const double d = *row.drawing.difference;
    // For example, 0.0312 is shown as "0.031" and marked noticeable, with a bar ceil(3.12) = 4%
    // wide. A report with no score leaves the cell empty.
    const char* level = d >= kLarge ? " large" : d >= kNoticeable ? " noticeable" : "";
    out += "<span class=\"score" + std::string(level) + "\">" + Number(d, "%.3f") +
           "</span><span class=\"bar\"><span style=\"width:" + Number(std::ceil(d * 100), "%.0f") +
           "%\"></span></span><div class=\"shares\">" + Percent(row.drawing.missing) +
           " missing, " + Percent(row.drawing.extra) + " added</div>";
  }
  out += "</td>\n<td>";
  Picture(out, row);
  out += "</td>\n</tr>\n";
}

}  // namespace

// Replaces &, <, >, " and ' with entities; every other byte, including those of UTF-8 sequences,
// is copied as it is. The reserve is only a lower bound.
std::string HtmlEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Takes the rows by value and sorts that copy, so the caller's order is kept.
std::string ReviewPageHtml(const RunDescription& run, std::vector<ReviewRow> rows) {
  SortForReview(rows);
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>Conversion review: " +
      HtmlEscaped(run.summary) + "</title>\n<style>";
  out += kStyle;
  out += "</style>\n</head>\n<body>\n";
  Header(out, run);
  out +=
      "<table>\n<thead><tr><th>#</th><th>Report</th><th>Outcome</th><th>Account</th>"
      "<th>Difference</th><th>Stored and converted</th></tr></thead>\n<tbody>\n";
  for (const ReviewRow& row : rows) Row(out, row);
  out += "</tbody>\n</table>\n</body>\n</html>\n";
  return out;
}

}  // namespace qr2fr::review
