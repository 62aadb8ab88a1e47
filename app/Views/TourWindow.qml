import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Hovrin.Views

// The guided tour ("tour"): no title bar, so it carries its own way to close.
Window {
    id: window

    required property MenuModel menu

    flags: Qt.Window | Qt.FramelessWindowHint
    width: 620
    height: 460
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height

    PlaceholderContent {
        anchors.fill: parent
        heading: window.title
    }
    Button {
        objectName: "closeTourButton"
        text: "Close"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        onClicked: window.close()
    }
}
