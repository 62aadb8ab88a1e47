import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hovrin.Views

// The settings window's content: the panes listed under the brand mark, the chosen pane beside
// them, and the controller's last error as an alert.
Item {
    id: view

    required property SettingsWindowModel model
    readonly property QtObject controller: model.controller
    readonly property string lastError: controller.lastError
    // Empty until the view is first shown, then chosen by the default-pane rule.
    property string pane: ""
    readonly property var panes: [
        {pane: "setup", title: "Setup", symbol: "checklist"},
        {pane: "devices", title: "AirPods", symbol: "airpodspro"},
        {pane: "pointer", title: "Pointer", symbol: "cursorarrow.motionlines"},
        {pane: "gestures", title: "Clicks & Gestures", symbol: "hand.tap"},
        {pane: "shortcuts", title: "Shortcuts & General", symbol: "keyboard"},
    ]
    readonly property color textColor: palette.windowText

    Component.onCompleted: {
        if (pane === "")
            pane = model.defaultPane();
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "sidebar"
            color: Qt.darker(view.palette.window, 1.04)
            Layout.fillHeight: true
            Layout.minimumWidth: 180
            Layout.preferredWidth: 200

            ColumnLayout {
                anchors.fill: parent
                spacing: 12

                TaviloIdentity {
                    dark: false
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Layout.topMargin: 14
                }
                ColumnLayout {
                    spacing: 2
                    Layout.fillWidth: true
                    Layout.leftMargin: 8
                    Layout.rightMargin: 8
                    Accessible.role: Accessible.List
                    Accessible.name: "Settings panes"

                    Repeater {
                        model: view.panes

                        // A plain button rather than a list entry, so that assistive technology
                        // can press it.
                        AbstractButton {
                            id: row

                            required property var modelData
                            readonly property bool selected: view.pane === modelData.pane

                            objectName: "paneButton_" + modelData.pane
                            text: modelData.title
                            hoverEnabled: true
                            padding: 8
                            Layout.fillWidth: true
                            Accessible.role: Accessible.Button
                            Accessible.name: modelData.title
                            Accessible.checkable: true
                            Accessible.checked: selected
                            onClicked: view.pane = modelData.pane
                            Accessible.onPressAction: view.pane = modelData.pane

                            background: Rectangle {
                                radius: 6
                                color: row.selected ? view.palette.highlight
                                       : row.hovered ? Qt.rgba(view.textColor.r, view.textColor.g,
                                                               view.textColor.b, 0.06)
                                                     : "transparent"
                            }
                            contentItem: RowLayout {
                                spacing: 8

                                SymbolImage {
                                    symbol: row.modelData.symbol
                                    tint: row.selected ? view.palette.highlightedText
                                                       : view.palette.highlight
                                    side: 16
                                }
                                Label {
                                    text: row.modelData.title
                                    color: row.selected ? view.palette.highlightedText
                                                        : view.textColor
                                    Layout.fillWidth: true
                                }
                            }
                        }
                    }
                }
                Item {
                    Layout.fillHeight: true
                }
            }
        }
        Rectangle {
            color: Qt.rgba(view.textColor.r, view.textColor.g, view.textColor.b, 0.12)
            Layout.fillHeight: true
            Layout.preferredWidth: 1
        }
        Loader {
            id: detail

            objectName: "paneContent"
            // The pane shown; removing it ends its polling and any search it ran.
            readonly property string pane: view.pane === "" ? "setup" : view.pane

            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: {
                switch (pane) {
                case "devices":
                    return devicesPane;
                case "pointer":
                    return pointerPane;
                case "gestures":
                    return gesturesPane;
                case "shortcuts":
                    return shortcutsPane;
                default:
                    return setupPane;
                }
            }
        }
    }

    Component {
        id: setupPane

        SetupView {
            objectName: "setupPane"
            model: view.model
            onShowPane: pane => view.pane = pane
        }
    }
    Component {
        id: devicesPane

        DevicesView {
            objectName: "devicesPane"
            model: view.model
        }
    }
    Component {
        id: pointerPane

        PointerSettingsView {
            objectName: "pointerPane"
            model: view.model
        }
    }
    Component {
        id: gesturesPane

        GestureSettingsView {
            objectName: "gesturesPane"
            model: view.model
        }
    }
    Component {
        id: shortcutsPane

        GeneralView {
            objectName: "shortcutsPane"
            model: view.model
        }
    }

    Dialog {
        id: alert

        objectName: "errorAlert"
        title: "Hovrin"
        modal: true
        anchors.centerIn: parent
        width: Math.min(420, view.width - 80)
        visible: view.lastError !== ""
        closePolicy: Popup.CloseOnEscape
        // However the alert goes (its button, Escape), the error is dealt with.
        onClosed: view.controller.clearLastError()

        Label {
            objectName: "errorAlertText"
            text: view.lastError
            wrapMode: Text.Wrap
            width: alert.availableWidth
            Accessible.role: Accessible.AlertMessage
        }
        footer: DialogButtonBox {
            FormButton {
                objectName: "errorAlertOk"
                text: "OK"
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }
    }
}
