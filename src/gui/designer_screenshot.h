// Documentation screenshots of the designer, taken from the running program:
// the report list is opened, a row double-clicked, and the designer window
// saved as a picture once it shows.
#pragma once

#include <QString>

namespace qr2fr {

class TMainQRFR;

// Schedules the whole sequence on the program's event loop; the designer and
// then the main window close afterwards.
void ScheduleDesignerScreenshot(TMainQRFR& window, const QString& path, int row);

}  // namespace qr2fr
