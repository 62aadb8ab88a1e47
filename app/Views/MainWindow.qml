import QtQuick
import QtQuick.Window
import Hovrin.Views

// The settings window ("main").
Window {
    id: window

    required property MenuModel menu

    width: 860
    height: 620
    minimumWidth: 760
    minimumHeight: 540

    PlaceholderContent {
        anchors.fill: parent
        heading: window.title
    }
}
