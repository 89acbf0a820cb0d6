/*
 * Builds the three texts the program gives about itself: a one-line version string, the plain-text
 * answer to --help, and the rich-text Help > About box. All three take the version from kVersion,
 * so it reads the same everywhere; AboutText also adds the main caption and the settings path it
 * is given.
 */
#include "gui/program_info.h"

#include <QtGlobal>

#include "app/batch_run.h"
#include "base/version.h"

namespace qr2fr {

std::string VersionLine() {
  return std::string("qr2frconverter ") + kVersion;
}

std::string CommandLineHelp() {
  // One literal ending in a newline, so it can be written to a console as it stands.
  return "The desktop program of qr2fr: lists the stored QuickReport reports of a database's\n"
         "table tQV_Reports and converts them into FastReport XML documents in place.\n"
         "Usage: qr2frconverter [OPTIONS]\n"
         "\n"
         "Options:\n"
         "  -h,--help                   Print this help message and exit\n"
         "  --version                   Display program version information and exit\n"
         "  -platform NAME              Qt's window system plug-in (xcb, wayland, offscreen)\n"
         "\n"
         "The login, the options and the windows' sizes are kept in settings.ini (no other\n"
         "settings file is written), beside the program file when it exists there or that\n"
         "folder is writable and not under /usr, otherwise in\n"
         "$XDG_CONFIG_HOME/qr2fr/settings.ini (~/.config/qr2fr/settings.ini when unset).\n"
         "Help > About names the file in use. Converting in place keeps the originals of\n"
         "each run in a folder of its own under $XDG_DATA_HOME/qr2fr/backups\n"
         "(~/.local/share/qr2fr/backups); \"Restore a run...\" puts them back.\n";
}

QString AboutText(const std::filesystem::path& settingsFile) {
  // The caption and the settings path are HTML-escaped because they go into rich text, where a <
  // or & in a path would be read as markup. The arg call fills %1 to %5 in order: caption,
  // version, path, the Qt version built against, then the Qt version running.
  return QString(
             "<p><b>%1</b><br>qr2frconverter version %2</p>"
             "<p>Converts reports stored in QuickReport's binary format into FastReport 3 XML "
             "documents.</p>"
             "<p>Settings file:<br><tt>%3</tt></p>"
             "<p>Built with Qt %4, running on Qt %5.</p>"
             "<p>Copyright (c) 2026 The qr2fr developers. MIT licence.</p>")
      .arg(QString::fromUtf8(kMainCaption).toHtmlEscaped(), QString::fromUtf8(kVersion),
           QString::fromStdString(settingsFile.string()).toHtmlEscaped(), QT_VERSION_STR,
           qVersion());
}

}  // namespace qr2fr
