// Documentation screenshots, taken from the running program: the main window
// during and after a batch run; the designer, with the report list opened and
// a row double-clicked, saved as a picture once it shows.
#pragma once

#include <QSize>
#include <QString>

namespace qr2fr {

class TMainQRFR;

// Schedules the whole sequence on the program's event loop; the designer and
// then the main window close afterwards.
void ScheduleDesignerScreenshot(TMainQRFR& window, const QString& path, int row);

// The main window at size (when valid) converts every report, confirming
// for the operator; runningPath, when given, pictures it as it starts the
// report after `at` are done, path once the run is over. The window closes
// afterwards.
void ScheduleRunScreenshots(TMainQRFR& window, const QString& path, QSize size,
                            const QString& runningPath, int at);

}  // namespace qr2fr
