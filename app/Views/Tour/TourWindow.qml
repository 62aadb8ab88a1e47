import QtQuick
import QtQuick.Window
import Hovrin.Views

// The guided tour ("tour"): no title bar; the stage carries the close control and moves the
// window. Its content exists only while the window is shown, so each showing starts afresh and
// a closed tour costs nothing.
Window {
    id: window

    required property MenuModel menu
    required property TourModel tour

    flags: Qt.Window | Qt.FramelessWindowHint
    width: 960
    height: 640
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    color: palette.window

    Loader {
        objectName: "tourContent"
        anchors.fill: parent
        active: window.visible
        sourceComponent: TourView {
            menu: window.menu
            tour: window.tour
            onCloseRequested: window.close()
            onMoveRequested: window.startSystemMove()
        }
    }
}
