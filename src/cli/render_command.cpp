// qr2fr render: draws a stored report or a report document, or a stored
// report beside its conversion, into PNG, SVG or PDF.
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/placeholder_datasets.h"
#include "app/report_table.h"
#include "base/application.h"
#include "base/codepage.h"
#include "base/messages.h"
#include "cli/commands.h"
#include "cli/conversion_args.h"
#include "cli/file_io.h"
#include "cli/placeholder_discovery.h"
#include "data/kv_database.h"
#include "engine/report_conversion.h"
#include "frmodel/fr_report.h"
#include "frmodel/report_xml.h"
#include "qrmodel/references.h"
#include "qrmodel/report_holder.h"
#include "render/comparison.h"
#include "render/offscreen_gui.h"
#include "render/page_output.h"

namespace qr2fr::cli {
namespace {

using render::OutputFormat;
using render::PageScene;
using render::Sheet;

// Render checks that exactly one of input and compare is given. page counts from 1, and the option
// check keeps dpi between 10 and 1200.
struct RenderArgs {
  std::string input;
  std::string compare;
  std::string output;
  std::optional<int> page;
  double dpi = 96;
  ConversionArgs conversion;
};

// Raised for arguments that do not fit the input (exit status 2).
class EUsage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Messages of loading and converting, each once on standard error; kept for
// the error line when the load fails.
class RenderMessages {
 public:
  // path is the prefix of every message shown.
  explicit RenderMessages(std::string path) : path_(std::move(path)) {}

  // Text goes through sink_, whose callback is Show.
  void ShowMessage(std::string_view text) { sink_.ShowMessage(text); }
  // While quiet, messages are only kept (a failing load says it once, as the error).
  void SetQuiet(bool quiet) { quiet_ = quiet; }
  // The last message kept while quiet; empty if none came.
  const std::string& Last() const { return last_; }

 private:
  // While quiet, each message replaces the previous one, so only the last is kept.
  void Show(const std::string& text) {
    if (quiet_)
      last_ = text;
    else
      std::cerr << "qr2fr render: " << path_ << ": " << text << '\n';
  }

  std::string path_;
  bool quiet_ = false;
  std::string last_;
  // This is declared after path_, quiet_ and last_, which Show uses, so they are initialised
  // before this callback can run.
  ReportMessages sink_{[this](const std::string& text) { Show(text); }};
};

// Warnings from reading the XML are shown but do not stop the drawing. BuildScenes gives one scene
// per report page.
std::vector<PageScene> DocumentScenes(std::string_view xml, RenderMessages& messages) {
  TfrxReport report;
  for (const std::string& warning : LoadReportFromXml(report, xml)) messages.ShowMessage(warning);
  return render::BuildScenes(report);
}

// The load runs quietly, so a failing load's message becomes this exception's text. Render then
// prints it once, instead of it appearing on its own and again in the error line.
PageScene StoredReportScene(std::string_view bytes, RenderMessages& messages) {
  qr::ReportHolder holder;
  messages.SetQuiet(true);
  const bool loaded = holder.Load(bytes);
  messages.SetQuiet(false);
  if (!loaded)
    throw std::runtime_error(messages.Last().empty() ? "cannot read the stored report"
                                                     : messages.Last());
  return render::BuildScene(holder.QRReport());
}

// The sheets to draw: all pages, or the one asked for.
std::vector<Sheet> Select(std::vector<Sheet> sheets, const std::optional<int>& page) {
  // For example, --page 3 on a two-page report raises EUsage with "there is no page 3 (the report
  // has 2)".
  if (!page) return sheets;
  if (*page < 1 || *page > static_cast<int>(sheets.size()))
    throw EUsage("there is no page " + std::to_string(*page) + " (the report has " +
                 std::to_string(sheets.size()) + ")");
  return {std::move(sheets[static_cast<std::size_t>(*page - 1)])};
}

// A file that IsConverted recognises is drawn as a document, one sheet per page. Any other
// non-empty file is loaded as a stored report and gives a single scene. Each sheet has one column
// with an empty title.
std::vector<Sheet> SingleSheets(const RenderArgs& args, RenderMessages& messages) {
  const std::string bytes = ReadFile(args.input);
  std::vector<PageScene> scenes;
  if (report_table::IsConverted(bytes)) {
    scenes = DocumentScenes(bytes, messages);
    if (scenes.empty()) throw std::runtime_error("the document holds no report page");
  } else {
    if (bytes.empty()) throw std::runtime_error("the file is empty");
    scenes.push_back(StoredReportScene(bytes, messages));
  }
  std::vector<Sheet> sheets;
  for (PageScene& scene : scenes) sheets.push_back(Sheet{{{QString(), std::move(scene)}}});
  return Select(std::move(sheets), args.page);
}

// The difference of the two sides on standard error, each share in words.
void SayDifference(const std::string& path, const std::vector<PageScene>& before,
                   const std::vector<PageScene>& after) {
  // The shorter side is padded. With 1 stored page and 3 converted ones, pairs 1 and 2 get no
  // before scene.
  std::vector<render::PagePair> pairs(std::max(before.size(), after.size()));
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (i < before.size()) pairs[i].before = before[i];
    if (i < after.size()) pairs[i].after = after[i];
  }
  const render::InkCounts ink = render::ComparePages(pairs);
  // A share is a fraction rounded to a whole percent: 0.124 gives "12%".
  const auto percent = [](double share) { return std::to_string(std::lround(share * 100)) + "%"; };
  char score[16];
  std::snprintf(score, sizeof score, "%.3f", ink.Score());
  std::cerr << "qr2fr render: " << path << ": difference " << score << " ("
            << percent(ink.MissingShare()) << " of the stored report's drawing missing, "
            << percent(ink.ExtraShare()) << " of the converted one's added)\n";
}

// The stored report is loaded twice: once to check that it reads, and once after conversion. The
// converted XML is drawn as a document. Each sheet pairs the two sides page by page.
std::vector<Sheet> CompareSheets(const RenderArgs& args, RenderMessages& messages) {
  const std::string bytes = ReadFile(args.compare);
  if (report_table::IsConverted(bytes))
    throw std::runtime_error("the report is already converted; draw it without --compare");
  if (bytes.empty()) throw std::runtime_error("the file is empty");
  // discovery must live through the conversion and the second load, because its placeholders are
  // what that load sees.
  PlaceholderDiscovery discovery;
  // Read first, so that a report that cannot be read says so in its own words.
  StoredReportScene(bytes, messages);
  const std::string xml =
      ConvertStoredReport(bytes, args.conversion.Options(), discovery.Handler());
  // Loaded again now that discovery made its placeholders, as the conversion sees it.
  std::vector<PageScene> before;
  before.push_back(StoredReportScene(bytes, messages));
  std::vector<PageScene> after = DocumentScenes(xml, messages);
  SayDifference(args.compare, before, after);

  std::vector<Sheet> sheets;
  // Pages are numbered in the column titles only when there is more than one sheet.
  const std::size_t count = std::max(before.size(), after.size());
  for (std::size_t i = 0; i < count; ++i) {
    Sheet sheet;
    const QString suffix = count > 1 ? QString(", page %1").arg(i + 1) : QString();
    // When one side has fewer pages, its column holds nullopt instead of a scene.
    sheet.columns.push_back({"Stored report" + suffix, i < before.size()
                                                           ? std::optional(std::move(before[i]))
                                                           : std::nullopt});
    sheet.columns.push_back({"Converted report" + suffix,
                             i < after.size() ? std::optional(std::move(after[i])) : std::nullopt});
    sheets.push_back(std::move(sheet));
  }
  // --page picks among the paired sheets, not the pages of one side.
  return Select(std::move(sheets), args.page);
}

// The flush happens before the check, so a failed write becomes an exception and kExitFailed.
void WriteStdout(const std::string& data) {
  std::cout.write(data.data(), static_cast<std::streamsize>(data.size()));
  std::cout.flush();
  if (!std::cout) throw std::runtime_error("cannot write to standard output");
}

int Render(const RenderArgs& args) {
  const bool compare = !args.compare.empty();
  const std::string& path = compare ? args.compare : args.input;
  // This is true when both or neither are given; exactly one is required.
  if (compare == !args.input.empty()) {
    std::cerr << "qr2fr render: give either REPORT or --compare REPORT\n";
    return kExitUsage;
  }
  if (compare && args.output.empty()) {
    std::cerr << "qr2fr render: --compare needs -o OUT.png or OUT.pdf\n";
    return kExitUsage;
  }
  if (!args.conversion.codePage.ApplyOrSay("qr2fr render")) return kExitUsage;
  OutputFormat format = OutputFormat::Png;
  try {
    // Without -o the output is PNG on standard output. With -o the format follows the file name,
    // and a name OutputFormatFor refuses is a usage error.
    if (!args.output.empty()) format = render::OutputFormatFor(args.output);
  } catch (const std::exception& e) {
    std::cerr << "qr2fr render: " << e.what() << '\n';
    return kExitUsage;
  }

  RenderMessages messages(path);
  try {
    // Created before any scene is built and kept until the document has been written.
    const render::OffscreenGui gui;
    const std::vector<Sheet> sheets =
        compare ? CompareSheets(args, messages) : SingleSheets(args, messages);
    const std::string document = render::RenderDocument(sheets, format, args.dpi);
    if (args.output.empty())
      WriteStdout(document);
    else
      WriteFileAtomically(args.output, document);
    return kExitOk;
  } catch (const EUsage& e) {
    std::cerr << "qr2fr render: " << path << ": " << e.what() << '\n';
    return kExitUsage;
  } catch (const std::exception& e) {
    std::cerr << "qr2fr render: " << path << ": " << e.what() << '\n';
    return kExitFailed;
  }
}

}  // namespace

// The args live in a shared_ptr captured by the callback, which writes Render's exit code to
// *status. REPORT is not required, because --compare can take its place.
void AddRenderCommand(CLI::App& app, int* status) {
  auto args = std::make_shared<RenderArgs>();
  CLI::App* cmd = app.add_subcommand(
      "render",
      "Draw a stored report or report document, or a stored report beside its conversion");
  cmd->add_option("REPORT", args->input, "Stored report or report document (.fr3)");
  cmd->add_option("--compare", args->compare,
                  "Convert this stored report in memory and draw it beside the result");
  cmd->add_option("-o,--output", args->output,
                  "Output file: .png, .svg or .pdf (PNG on standard output without)");
  cmd->add_option("--page", args->page, "Draw only this page (from 1)")->check(CLI::PositiveNumber);
  cmd->add_option("--dpi", args->dpi, "Resolution in dots per inch (default 96)")
      ->check(CLI::Range(10.0, 1200.0));
  args->conversion.AddTo(*cmd, true);
  cmd->callback([args, status] { *status = Render(*args); });
}

}  // namespace qr2fr::cli
