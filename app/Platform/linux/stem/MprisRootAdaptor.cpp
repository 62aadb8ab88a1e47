#include "app/Platform/linux/stem/MprisRootAdaptor.h"

namespace hovrin {

MprisRootAdaptor::MprisRootAdaptor(QObject* player) : QDBusAbstractAdaptor(player) {}

QString MprisRootAdaptor::identity() const {
    return QStringLiteral("Hovrin");
}

// The basename of hovrin.desktop, which shells use for the icon and name.
QString MprisRootAdaptor::desktopEntry() const {
    return QStringLiteral("hovrin");
}

} // namespace hovrin
