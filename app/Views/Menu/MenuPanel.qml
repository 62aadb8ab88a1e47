import QtQuick
import QtQuick.Window
import Hovrin.Views

// The window that holds the menu: a frameless panel next to the tray icon or, where there is
// no tray, a small ordinary window.
Window {
    id: panel

    required property MenuModel menu
    property bool standalone: false

    flags: standalone ? Qt.Window
                      : (Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint)
    width: content.width
    height: content.implicitHeight
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height

    // Every opening brings the headphone row up to date.
    onVisibleChanged: if (visible) Qt.callLater(() => menu.refreshDevices())
    // Without a tray this window is the only way back in: closing it only sets it aside.
    onClosing: close => {
        if (standalone) {
            close.accepted = false;
            panel.showMinimized();
        }
    }

    MenuContentView {
        id: content

        objectName: "menuContent"
        menu: panel.menu
    }
}
