// What the desktop program says about itself: its version, its command-line
// help and the text of its Help > About box.
#pragma once

#include <QString>
#include <filesystem>
#include <string>

class QWidget;

namespace qr2fr {

// "qr2frconverter VERSION".
std::string VersionLine();
// The answer to --help; needs no display.
std::string CommandLineHelp();
// Rich text naming the program, its version and the settings file in use.
QString AboutText(const std::filesystem::path& settingsFile);

}  // namespace qr2fr
