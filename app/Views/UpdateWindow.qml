import QtQuick
import QtQuick.Window
import Hovrin.Views

// The update window ("update").
Window {
    id: window

    required property MenuModel menu

    width: 480
    height: 320
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height

    PlaceholderContent {
        anchors.fill: parent
        heading: window.title
    }
}
