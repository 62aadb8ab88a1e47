#pragma once

#include "app/Controller/AppServices.h"

namespace hovrin {

class MainLoop;

// The controller's ports on a Linux desktop: X11 input and displays (XTEST, XInput2, RandR),
// the motion source HOVRIN_MOTION_SOURCE names, hot keys grabbed on the X root window, the
// clickable probe over AT-SPI2 and XFixes, the Qt overlays and windows, the preferences file,
// MPRIS on the session bus for the stem controls, PulseAudio for the keep-alive and the sound
// route, BlueZ on the system bus, logind's sleep notices, the XDG autostart entry and the
// desktop's settings application. A part that cannot be opened is
// replaced by one that does nothing, with a log line saying why; without XTEST, Accessibility
// counts as not granted, so tracking stays off. Needs a QApplication; `loop` must outlive what
// is returned.
AppServices makeLinuxServices(MainLoop& loop);

} // namespace hovrin
