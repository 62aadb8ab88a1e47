import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hovrin.Views

// The AirPods pane: the paired headphones with Connect or Disconnect each, the search for new
// ones and their pairing, and the models that track the head. While shown it re-reads the
// paired headphones, at once and every 3 s; when it goes it stops any search.
FormPane {
    id: devices

    required property SettingsWindowModel model
    readonly property QtObject controller: model.controller
    readonly property PairingModel pairing: model.pairing
    readonly property color textColor: palette.windowText
    readonly property color secondary: FormStyle.secondary(textColor)
    readonly property bool searching: pairing.state === "searching"

    Component.onDestruction: pairing.stopSearch()

    Timer {
        objectName: "devicePolling"
        interval: 3000
        repeat: true
        running: true
        triggeredOnStart: true
        onTriggered: devices.controller.refreshDevices(true)
    }

    FormSection {
        objectName: "pairedSection"
        title: "Your headphones"

        Label {
            objectName: "noDevicesNote"
            visible: devices.model.devices.length === 0
            text: "No headphones paired with this computer yet. Pair them below."
            color: devices.secondary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Repeater {
            model: devices.model.devices

            RowLayout {
                id: row

                required property var modelData
                required property int index

                objectName: "deviceRow" + index
                spacing: 8
                Layout.fillWidth: true
                Layout.topMargin: 2
                Layout.bottomMargin: 2

                Item {
                    implicitWidth: 24
                    implicitHeight: 20

                    SymbolImage {
                        anchors.centerIn: parent
                        symbol: row.modelData.symbol
                        tint: devices.textColor
                        side: 18
                    }
                }
                ColumnLayout {
                    spacing: 2
                    Layout.fillWidth: true

                    // Filling, so that the row does and its button goes to the far end.
                    Label {
                        text: row.modelData.name
                        Layout.fillWidth: true
                    }
                    Label {
                        objectName: "deviceSubtitle" + row.index
                        text: row.modelData.subtitle
                        font.pixelSize: FormStyle.captionSize
                        color: devices.secondary
                        Layout.fillWidth: true
                    }
                }
                BusyIndicator {
                    objectName: "deviceBusy" + row.index
                    visible: row.modelData.busy
                    running: visible
                    implicitWidth: 20
                    implicitHeight: 20
                    Accessible.name: "Connecting"
                }
                FormButton {
                    objectName: "deviceButton" + row.index
                    visible: !row.modelData.busy
                    text: row.modelData.connected ? "Disconnect" : "Connect"
                    Accessible.name: text + " " + row.modelData.name
                    onClicked: {
                        if (row.modelData.connected)
                            devices.controller.disconnect(row.modelData.id);
                        else
                            devices.controller.connect(row.modelData.id);
                    }
                }
            }
        }
    }

    FormSection {
        objectName: "pairingSection"

        ColumnLayout {
            spacing: 8
            Layout.fillWidth: true

            Label {
                text: "Pair new AirPods"
                font.pixelSize: FormStyle.headlineSize
                font.bold: true
            }
            Label {
                text: "Put both AirPods in the case and open the lid. Press and hold the button on the back of the case (or the noise‑control button on AirPods Max) until the light flashes white. Then search."
                font.pixelSize: FormStyle.calloutSize
                color: devices.secondary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
        RowLayout {
            spacing: 8
            Layout.fillWidth: true

            FormButton {
                objectName: "searchButton"
                text: devices.searching ? "Stop" : "Search for headphones"
                onClicked: devices.pairing.toggleSearch()
            }
            BusyIndicator {
                objectName: "searchSpinner"
                visible: devices.searching
                running: visible
                implicitWidth: 20
                implicitHeight: 20
                Accessible.name: "Searching"
            }
            SymbolImage {
                visible: devices.pairing.state === "paired"
                symbol: "checkmark.circle.fill"
                tint: FormStyle.green
                side: 14
            }
            Label {
                objectName: "pairingStatus"
                visible: text !== ""
                text: {
                    switch (devices.pairing.state) {
                    case "pairing":
                        return "Pairing with " + devices.pairing.stateText + "…";
                    case "paired":
                        return "Paired " + devices.pairing.stateText;
                    case "failed":
                        return devices.pairing.stateText;
                    default:
                        return "";
                    }
                }
                color: devices.pairing.state === "paired" ? FormStyle.green
                       : devices.pairing.state === "failed" ? FormStyle.orange : devices.secondary
                maximumLineCount: 2
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                Layout.fillWidth: true
                Layout.maximumWidth: 300
            }
            Item {
                Layout.fillWidth: true
            }
            FormButton {
                objectName: "bluetoothSettingsButton"
                text: "Bluetooth Settings…"
                onClicked: devices.controller.openBluetoothSettings()
            }
        }
        Repeater {
            model: devices.pairing.discovered

            RowLayout {
                id: found

                required property var modelData
                required property int index

                spacing: 8
                Layout.fillWidth: true

                Item {
                    implicitWidth: 24
                    implicitHeight: 20

                    SymbolImage {
                        anchors.centerIn: parent
                        symbol: found.modelData.symbol
                        tint: devices.textColor
                        side: 18
                    }
                }
                Label {
                    text: found.modelData.name
                    Layout.fillWidth: true
                }
                FormButton {
                    objectName: "pairButton" + found.index
                    text: "Pair"
                    enabled: devices.pairing.state !== "pairing"
                    Accessible.name: "Pair " + found.modelData.name
                    onClicked: devices.pairing.pair(found.modelData.id)
                }
            }
        }
    }

    FormSection {
        title: "Supported for head tracking"

        Label {
            text: "AirPods Pro (all generations), AirPods Max, AirPods (3rd generation and later), Beats Fit Pro. Other headphones can connect but don’t have the motion sensors Hovrin needs."
            font.pixelSize: FormStyle.calloutSize
            color: devices.secondary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
}
