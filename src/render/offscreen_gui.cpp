#include "render/offscreen_gui.h"

#include <QGuiApplication>

#include <stdexcept>

namespace qr2fr::render {
namespace {
int argc = 1;
char programName[] = "qr2fr";
char* argv[] = {programName, nullptr};

QtMessageHandler previousHandler = nullptr;

// Without a desktop session Qt warns that it has no runtime folder; a command
// line tool has no use for one, and the warning would read like an error.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths:"))) return;
  if (previousHandler) previousHandler(type, context, message);
}
}  // namespace

OffscreenGui::OffscreenGui() {
  if (QCoreApplication::instance()) {
    // A plain application object cannot draw text, and a second one cannot be made.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
      throw std::runtime_error(
          "drawing needs a GUI application object, and this program made another kind");
    return;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  previousHandler = qInstallMessageHandler(QuietHandler);
  app_ = std::make_unique<QGuiApplication>(argc, argv);
}

OffscreenGui::~OffscreenGui() {
  if (!app_) return;
  app_.reset();
  qInstallMessageHandler(previousHandler);
}

}  // namespace qr2fr::render
