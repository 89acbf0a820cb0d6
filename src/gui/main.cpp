// qr2frconverter: the desktop program.
#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QTimer>
#include <exception>
#include <iostream>
#include <optional>
#include <string_view>

#include "app/batch_run.h"
#include "app/log_timer.h"
#include "app/settings.h"
#include "base/codepage.h"
#include "base/messages.h"
#include "base/version.h"
#include "eventlog/event_log.h"
#include "gui/main_window.h"
#include "gui/program_info.h"
#include "gui/screenshots.h"
#include "gui/window_layout.h"

namespace {

// An error that escapes an event handler is shown, and the program goes on.
class ConverterApplication final : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
      QMessageBox::critical(activeWindow(), qr2fr::kMainCaption, QString::fromUtf8(e.what()));
    }
    return false;
  }
};

// Message boxes of the conversion engine.
class DialogSink final : public qr2fr::MessageSink {
 public:
  void ShowMessage(std::string_view text) override {
    QMessageBox::warning(QApplication::activeWindow(), qr2fr::kMainCaption,
                         QString::fromStdString(qr2fr::ReportCodePage().ToUtf8(text)));
  }
};

// --help and --version are answered before Qt looks for a display.
std::optional<int> AnswerInformationOptions(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--version") {
      std::cout << qr2fr::VersionLine() << '\n';
      return 0;
    }
    if (arg == "--help" || arg == "-h") {
      std::cout << qr2fr::CommandLineHelp();
      return 0;
    }
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto status = AnswerInformationOptions(argc, argv)) return *status;
  ConverterApplication app(argc, argv);
  QApplication::setApplicationName(qr2fr::kMainCaption);
  QApplication::setApplicationVersion(qr2fr::kVersion);
  // The installed icon and desktop entry, found through the icon theme.
  QGuiApplication::setDesktopFileName("qr2frconverter");
  QApplication::setWindowIcon(QIcon::fromTheme("qr2frconverter"));
  qr2fr::KeepQtSettingsUnwritten();
  qr2fr::UseEventLoopLogTimer();
  qr2fr::SetFocusedControlSource([] {
    const QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName().toStdString() : std::string();
  });
  DialogSink sink;
  qr2fr::SetMessageSink(&sink);
  int status = 0;
  {
    qr2fr::TMainQRFR window(
        qr2fr::LocateSettingsFile(QApplication::applicationFilePath().toStdString()));
    window.show();
    // Screenshots for the documentation: the batch run, during and after.
    if (const QString shot = qEnvironmentVariable("QR2FR_SCREENSHOT"); !shot.isEmpty()) {
      const QStringList size = qEnvironmentVariable("QR2FR_SCREENSHOT_SIZE").split('x');
      qr2fr::ScheduleRunScreenshots(
          window, shot, size.size() == 2 ? QSize(size[0].toInt(), size[1].toInt()) : QSize(),
          qEnvironmentVariable("QR2FR_SCREENSHOT_RUNNING"),
          qEnvironmentVariableIntValue("QR2FR_SCREENSHOT_AT"));
    }
    // The About box's screenshot: Help > About, saved, then the program closes.
    if (const QString shot = qEnvironmentVariable("QR2FR_ABOUT_SCREENSHOT"); !shot.isEmpty()) {
      QTimer::singleShot(500, &window, [&window, shot] {
        QTimer::singleShot(500, [shot] {
          if (QWidget* box = QApplication::activeModalWidget()) {
            box->grab().save(shot);
            box->close();
          }
        });
        window.HelpAbout->trigger();
        window.close();
      });
    }
    // The designer's screenshot: the report list, one row double-clicked.
    if (const QString shot = qEnvironmentVariable("QR2FR_DESIGNER_SCREENSHOT"); !shot.isEmpty())
      qr2fr::ScheduleDesignerScreenshot(window, shot,
                                        qEnvironmentVariableIntValue("QR2FR_DESIGNER_ROW"));
    status = QApplication::exec();
  }
  qr2fr::FreeEventLog();  // its timer belongs to this event loop
  qr2fr::SetMessageSink(nullptr);
  return status;
}
