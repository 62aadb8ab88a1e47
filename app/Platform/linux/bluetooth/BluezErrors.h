#pragma once

class QDBusError;
class QString;

namespace hovrin {

// The status a failed BlueZ call reports, from its D-Bus error name. Never 0, so a failure can
// never read as success. The numbers are the Bluetooth HCI error codes closest in meaning,
// which is what a user or a support page can look up.
int bluezStatus(const QString& errorName);
int bluezStatus(const QDBusError& error);

} // namespace hovrin
