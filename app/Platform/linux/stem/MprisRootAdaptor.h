#pragma once

#include <QDBusAbstractAdaptor>
#include <QString>
#include <QStringList>

namespace hovrin {

// org.mpris.MediaPlayer2 on the player object: who the player is. It cannot be raised or quit
// from the bus and plays nothing a client could hand it. QtDBus exports the properties and
// slots under their own names, hence the capitalised D-Bus names.
class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)

public:
    explicit MprisRootAdaptor(QObject* player);

    bool canQuit() const { return false; }
    bool canRaise() const { return false; }
    bool hasTrackList() const { return false; }
    QString identity() const;
    QString desktopEntry() const;
    QStringList supportedUriSchemes() const { return {}; }
    QStringList supportedMimeTypes() const { return {}; }

public Q_SLOTS:
    // Both are no-ops, as CanRaise and CanQuit say.
    void Raise() {}
    void Quit() {}
};

} // namespace hovrin
