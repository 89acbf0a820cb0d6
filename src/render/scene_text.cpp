/*
 * Turns model data into what Qt draws. Texts are converted from the reports' code page to UTF-8
 * and then to QString, stored font heights and style bits become QFont settings, and Delphi-style
 * class names are shortened to the kind names shown in captions.
 */
#include "render/scene_text.h"

#include <QStringList>

#include <cstdlib>

#include "base/codepage.h"
#include "base/text.h"

namespace qr2fr::render {

QString ScreenText(std::string_view text) {
  return QString::fromStdString(ReportCodePage().ToUtf8(text));
}

QString ScreenLines(const std::vector<std::string>& lines) {
  QStringList out;
  for (const std::string& line : lines) out << ScreenText(line);
  return out.join('\n');
}

// The sign is dropped and the height held to 1–1000 pixels, so -13 gives 13 and 0 gives 1. Only
// the low four style bits are read.
QFont ScreenFont(const std::string& name, int height, long long style) {
  QFont font(ScreenText(name));
  // Heights are pixels at 96 per inch; a tiny or absurd one still draws.
  int pixels = std::abs(height);
  if (pixels < 1) pixels = 1;
  if (pixels > 1000) pixels = 1000;
  font.setPixelSize(pixels);
  font.setBold(style & 1);
  font.setItalic(style & 2);
  font.setUnderline(style & 4);
  font.setStrikeOut(style & 8);
  return font;
}

// Prefixes are tried longest first. "TfrxMasterData" gives "MasterData", "TQRBand" gives "Band"
// and "TfrxMemoView" gives "Memo". A name that is only "View" after the prefix is kept whole.
QString KindName(std::string_view className) {
  if (StartsWithAscii(className, "Tfrx"))
    className.remove_prefix(4);
  else if (StartsWithAscii(className, "TQR"))
    className.remove_prefix(3);
  else if (!className.empty() && className[0] == 'T')
    className.remove_prefix(1);
  QString kind = QString::fromLatin1(className.data(), static_cast<qsizetype>(className.size()));
  if (kind.endsWith("View") && kind.size() > 4) kind.chop(4);
  return kind;
}

}  // namespace qr2fr::render
