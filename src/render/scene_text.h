// Shared helpers of the two scene builders.
#pragma once

#include <QFont>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace qr2fr::render {

// A model text (the reports' code page) for the screen.
QString ScreenText(std::string_view text);
// Lines joined with "\n".
QString ScreenLines(const std::vector<std::string>& lines);
// A font from its face, character height in pixels (negative: without
// leading, as stored) and style bits (bold 1, italic 2, underline 4, strike 8).
QFont ScreenFont(const std::string& name, int height, long long style);
// The class name without its "T" and the model's prefix ("MasterData").
QString KindName(std::string_view className);

}  // namespace qr2fr::render
