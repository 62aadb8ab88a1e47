import QtQuick
import QtQuick.Window
import Hovrin.Views

// The settings window ("main"). Its content is made anew each time the window is shown and
// goes when it closes, so every showing starts fresh: the default pane, no search, no polling.
Window {
    id: window

    required property MenuModel menu
    required property SettingsWindowModel settings

    width: 860
    height: 620
    minimumWidth: 760
    minimumHeight: 540
    color: palette.window

    Loader {
        objectName: "mainWindowContent"
        anchors.fill: parent
        active: window.visible
        sourceComponent: MainWindowView {
            model: window.settings
        }
    }
}
