import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hovrin.Views

// Step 2: gets the headphones sending head motion here. Lists the paired headphones with a
// Connect button each, warns when they play for another device, and pairs new ones. Refreshes
// the list every 2 seconds while shown; leaving stops a running search.
ColumnLayout {
    id: page

    required property Item view
    readonly property QtObject controller: view.controller
    readonly property TourModel tour: view.tour
    readonly property PairingModel pairing: view.tour.pairing
    property bool showPairing: false

    spacing: 0

    Timer {
        interval: 2000
        repeat: true
        running: true
        triggeredOnStart: true
        onTriggered: page.controller.refreshDevices(true)
    }
    Component.onDestruction: page.pairing.stopSearch()

    StepHeader {
        title: "Put your AirPods in"
        subtitle: "When the earbuds on the left start turning with your head, you’re connected, and your pointer follows too."
        secondary: page.view.secondary
    }
    TrackingHint {
        controller: page.controller
        visible: !page.controller.trackingEnabled && page.controller.accessibilityTrusted
    }

    // The live box.
    Rectangle {
        objectName: "liveBox"
        visible: page.controller.motionStreaming
        Layout.fillWidth: true
        implicitHeight: liveColumn.implicitHeight + 32
        radius: 14
        color: TourStyle.faded(TourStyle.green, 0.08)
        ColumnLayout {
            id: liveColumn
            anchors.fill: parent
            anchors.margins: 16
            spacing: 8
            SuccessBadge { text: "Head tracking is live" }
            Label {
                text: "Try it: look around slowly and watch the earbuds, and your pointer, follow."
                color: page.view.secondary
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
        }
    }

    // The device section.
    ColumnLayout {
        objectName: "deviceSection"
        visible: !page.controller.motionStreaming
        spacing: 10
        Layout.fillWidth: true

        Rectangle {
            objectName: "handoffCallout"
            visible: page.controller.needsAudioHandoff
            Layout.fillWidth: true
            implicitHeight: calloutRow.implicitHeight + 28
            radius: 12
            color: TourStyle.faded(TourStyle.orange, 0.1)
            RowLayout {
                id: calloutRow
                anchors.fill: parent
                anchors.margins: 14
                spacing: 12
                SymbolImage {
                    symbol: "airpodspro"
                    tint: TourStyle.orange
                    side: 22
                    Layout.alignment: Qt.AlignTop
                }
                ColumnLayout {
                    spacing: 3
                    Layout.fillWidth: true
                    Label {
                        text: "Your AirPods are playing for another device"
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                    }
                    Label {
                        text: "AirPods only send head tracking to the device they play for. Choose them in your desktop’s Sound settings."
                        font.pixelSize: 13
                        color: page.view.secondary
                        wrapMode: Text.WordWrap
                        Layout.fillWidth: true
                    }
                }
                FormButton {
                    text: "Open Sound Settings"
                    Accessible.name: text
                    Layout.alignment: Qt.AlignTop
                    onClicked: page.controller.openSoundSettings()
                }
            }
        }

        Repeater {
            model: page.controller.pairedHeadphones
            Rectangle {
                required property var modelData
                Layout.fillWidth: true
                implicitHeight: deviceRow.implicitHeight + 24
                radius: 12
                color: TourStyle.faded(page.view.secondary, 0.07)
                RowLayout {
                    id: deviceRow
                    anchors.fill: parent
                    anchors.margins: 12
                    Item {
                        Layout.preferredWidth: 26
                        Layout.preferredHeight: 22
                        SymbolImage {
                            anchors.centerIn: parent
                            symbol: modelData.symbol
                            tint: page.view.textColor
                            side: 20
                        }
                    }
                    ColumnLayout {
                        spacing: 1
                        Layout.fillWidth: true
                        Label {
                            text: modelData.name
                            font.pixelSize: 14
                            font.weight: Font.Medium
                        }
                        Label {
                            text: modelData.connected ? "Connected" : "Not connected"
                            font.pixelSize: 11
                            color: page.view.secondary
                        }
                    }
                    BusyIndicator {
                        visible: page.controller.busyDeviceID === modelData.id
                        running: visible
                        Layout.preferredWidth: 20
                        Layout.preferredHeight: 20
                    }
                    FormButton {
                        visible: page.controller.busyDeviceID !== modelData.id && !modelData.connected
                        text: "Connect"
                        Accessible.name: "Connect " + modelData.name
                        onClicked: page.controller.connect(modelData.id)
                    }
                }
            }
        }
        Label {
            objectName: "noDevices"
            visible: page.controller.pairedHeadphones.length === 0
            text: "No AirPods paired with this computer yet."
            color: page.view.secondary
        }

        // The "Pair new AirPods" disclosure.
        FormButton {
            objectName: "pairDisclosure"
            flat: true
            text: (page.showPairing ? "▾ " : "▸ ") + "Pair new AirPods"
            Accessible.name: "Pair new AirPods"
            Accessible.role: Accessible.ButtonDropDown
            Layout.topMargin: 4
            onClicked: page.showPairing = !page.showPairing
        }
        ColumnLayout {
            objectName: "pairingPanel"
            visible: page.showPairing
            spacing: 8
            Layout.fillWidth: true
            Layout.topMargin: 8
            Label {
                text: "Open the case near your computer, then hold the button on the back until the light flashes white."
                font.pixelSize: 13
                color: page.view.secondary
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            RowLayout {
                Layout.fillWidth: true
                FormButton {
                    objectName: "searchButton"
                    text: page.pairing.state === "searching" ? "Stop searching" : "Search"
                    Accessible.name: text
                    onClicked: page.pairing.toggleSearch()
                }
                BusyIndicator {
                    visible: page.pairing.state === "searching"
                    running: visible
                    Layout.preferredWidth: 20
                    Layout.preferredHeight: 20
                }
                Item {
                    Layout.fillWidth: true
                }
                FormButton {
                    flat: true
                    text: "Bluetooth Settings…"
                    Accessible.name: text
                    onClicked: page.tour.openBluetoothSettings()
                }
            }
            Repeater {
                model: page.pairing.discovered
                RowLayout {
                    required property var modelData
                    Layout.fillWidth: true
                    SymbolImage {
                        symbol: modelData.symbol
                        tint: page.view.textColor
                        side: 18
                    }
                    Label {
                        text: modelData.name
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    FormButton {
                        text: "Pair"
                        Accessible.name: "Pair " + modelData.name
                        onClicked: page.pairing.pair(modelData.id)
                    }
                }
            }
            Label {
                visible: page.pairing.state === "pairing" || page.pairing.state === "failed"
                text: page.pairing.state === "pairing" ? "Pairing " + page.pairing.stateText + "…"
                                                           : page.pairing.stateText
                color: page.pairing.state === "failed" ? TourStyle.orange : page.view.secondary
                font.pixelSize: 13
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            SuccessBadge {
                visible: page.pairing.state === "paired"
                text: "Paired " + page.pairing.stateText
            }
        }
    }

    Item {
        Layout.fillHeight: true
    }
    Label {
        text: "Works with AirPods Pro, AirPods Max, AirPods (3rd gen or later) and Beats Fit Pro."
        font.pixelSize: 11
        color: page.view.tertiary
        wrapMode: Text.WordWrap
        Layout.fillWidth: true
    }
}
