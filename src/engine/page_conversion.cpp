// The output page from the stored report's page: orientation, margins, paper,
// columns and the report's frame.
#include <array>
#include <cmath>
#include <optional>

#include "engine/conversion_steps.h"
#include "frmodel/float_text.h"
#include "qrmodel/qr_report.h"

namespace qr2fr {
namespace {

using qr::TQRPaperSize;

// The output's code for a custom paper size.
constexpr int kCustomPaperCode = 256;

struct PaperDimensions {
  double width;  // millimetres, as the paper is fed
  double height;
};

// Named sizes by their ordinal, which is also the output's paper code (the
// platform's paper numbers from Letter, 1, to E sheet, 26).
constexpr std::array<PaperDimensions, 27> kNamedPapers = {{
    {0, 0},             // Default: the printer's
    {215.9, 279.4},     // Letter
    {215.9, 279.4},     // LetterSmall
    {279.4, 431.8},     // Tabloid
    {431.8, 279.4},     // Ledger
    {215.9, 355.6},     // Legal
    {139.7, 215.9},     // Statement
    {184.15, 266.7},    // Executive
    {297, 420},         // A3
    {210, 297},         // A4
    {210, 297},         // A4Small
    {148, 210},         // A5
    {257, 364},         // B4
    {182, 257},         // B5
    {215.9, 330.2},     // Folio
    {215, 275},         // Quarto
    {254, 355.6},       // 10 x 14 inches
    {279.4, 431.8},     // 11 x 17 inches
    {215.9, 279.4},     // Note
    {98.425, 225.425},  // envelope #9
    {104.775, 241.3},   // envelope #10
    {114.3, 263.525},   // envelope #11
    {120.65, 279.4},    // envelope #12
    {127, 292.1},       // envelope #14
    {431.8, 558.8},     // C sheet
    {558.8, 863.6},     // D sheet
    {863.6, 1117.6},    // E sheet
}};

// The stored paper as printed, when its lengths make a sheet.
std::optional<PaperDimensions> StoredPaper(const qr::TQRPage& page) {
  // Tenths of a millimetre, whatever the report's units.
  const std::vector<double> values = page.Values();
  const double width = values[3] / 10, length = values[1] / 10;
  constexpr double kLargest = 10000;  // ten metres: no sheet is larger
  auto fits = [](double v) { return std::isfinite(v) && v > 0 && v <= kLargest; };
  if (!fits(width) || !fits(length)) return std::nullopt;
  return PaperDimensions{width, length};
}

// The named size of these dimensions (either way round), if any.
std::optional<int> NamedPaperOf(PaperDimensions paper) {
  constexpr double kTolerance = 0.5;  // millimetres
  auto near = [](double a, double b) { return std::abs(a - b) <= kTolerance; };
  for (std::size_t code = 1; code < kNamedPapers.size(); ++code) {
    const PaperDimensions named = kNamedPapers[code];
    if ((near(paper.width, named.width) && near(paper.height, named.height)) ||
        (near(paper.width, named.height) && near(paper.height, named.width)))
      return static_cast<int>(code);
  }
  return std::nullopt;
}

void SetPaper(const qr::TQRPage& qrPage, TfrxReportPage& page) {
  const bool landscape = page.Orientation == TfrxOrientation::poLandscape;
  const auto ordinal = static_cast<std::size_t>(qrPage.PaperSize);
  if (ordinal > 0 && ordinal < kNamedPapers.size()) {
    PaperDimensions named = kNamedPapers[ordinal];
    if (landscape) std::swap(named.width, named.height);
    page.PaperSize = static_cast<int>(ordinal);
    page.PaperWidth = named.width;
    page.PaperHeight = named.height;
    return;
  }
  // A custom size, or the printer's default paper, as the report stored it;
  // the engine's default page when it stored none.
  const std::optional<PaperDimensions> stored = StoredPaper(qrPage);
  if (!stored) return;
  const std::optional<int> named =
      qrPage.PaperSize == TQRPaperSize::Default ? NamedPaperOf(*stored) : std::nullopt;
  page.PaperSize = named ? *named : kCustomPaperCode;
  page.PaperWidth = stored->width;
  page.PaperHeight = stored->height;
}

// Columns of equal width across the printable width, the stored space
// between them.
void SetColumns(const qr::TQRPage& qrPage, TfrxReportPage& page) {
  const int columns = qrPage.Columns;
  constexpr int kMostColumns = 100;
  if (columns <= 1 || columns > kMostColumns) return;
  const double space = qrPage.Values()[6] / 10;  // millimetres
  const double printable = page.PaperWidth - page.LeftMargin - page.RightMargin;
  const double width = (printable - (columns - 1) * space) / columns;
  if (!std::isfinite(width) || width <= 0) return;
  page.Columns = columns;
  page.ColumnWidth = width;
  page.ColumnPositions.clear();
  for (int i = 0; i < columns; ++i)
    page.ColumnPositions.push_back(FormatFloat(i * (width + space)));
}

}  // namespace

void SetUpPage(const qr::TQuickRep& report, TfrxReportPage& page) {
  const qr::TQRPage& qrPage = report.Page;
  page.SetOrientation(qrPage.Orientation == qr::TPrinterOrientation::poLandscape
                          ? TfrxOrientation::poLandscape
                          : TfrxOrientation::poPortrait);
  // Read in the report's own unit and stored unchanged: the library takes
  // them as millimetres.
  page.LeftMargin = qrPage.LeftMargin();
  page.RightMargin = qrPage.RightMargin();
  page.TopMargin = qrPage.TopMargin();
  page.BottomMargin = qrPage.BottomMargin();
  SetPaper(qrPage, page);
  SetColumns(qrPage, page);
  // The report's frame is drawn around the page's printable area.
  ConvertFrame(report.Frame, page.Frame);
  page.UpdateBandWidths();
}

}  // namespace qr2fr
