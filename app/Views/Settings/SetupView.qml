import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hovrin.Views

// The Setup pane: a checklist from connecting the headphones through both permissions to
// starting tracking. While shown it re-reads the paired headphones, at once and every 3 s.
FormPane {
    id: setup

    required property SettingsWindowModel model
    readonly property QtObject controller: model.controller
    readonly property color textColor: palette.windowText
    readonly property color secondary: FormStyle.secondary(textColor)
    // The first connected headphone in the controller's order; null when none is.
    readonly property var connectedDevice: {
        const devices = model.devices;
        for (let i = 0; i < devices.length; ++i) {
            if (devices[i].connected)
                return devices[i];
        }
        return null;
    }
    readonly property int motionAuthorization: model.motionAuthorization
    readonly property bool motionAllowed: motionAuthorization === 3
                                          || controller.motionStreaming
    readonly property var hotKeys: model.hotKeys

    // Asks the window to show another pane.
    signal showPane(string pane)

    Timer {
        objectName: "devicePolling"
        interval: 3000
        repeat: true
        running: true
        triggeredOnStart: true
        onTriggered: setup.controller.refreshDevices(true)
    }

    FormSection {
        ColumnLayout {
            spacing: 6
            Layout.fillWidth: true
            Layout.topMargin: 4
            Layout.bottomMargin: 4

            Label {
                text: "Hovrin, hands-free pointing"
                font.pixelSize: FormStyle.title2Size
                font.bold: true
                Accessible.role: Accessible.Heading
            }
            Label {
                text: "A Tavilo feature for your computer. Turn your head to move the pointer and pause to click. Three quick steps to get going."
                color: setup.secondary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            FormButton {
                objectName: "tourButton"
                text: "Take the guided tour"
                Layout.topMargin: 4
                onClicked: setup.model.openWindow("tour")
            }
        }
    }

    FormSection {
        objectName: "connectSection"
        title: "1 · Connect your AirPods"

        RowLayout {
            spacing: 8
            Layout.fillWidth: true

            RowLayout {
                visible: setup.connectedDevice !== null
                spacing: 6

                SymbolImage {
                    symbol: setup.connectedDevice ? setup.connectedDevice.symbol : ""
                    tint: setup.textColor
                    side: 16
                }
                Label {
                    objectName: "connectedDeviceName"
                    text: setup.connectedDevice ? setup.connectedDevice.name : ""
                }
                Label {
                    objectName: "motionSupportNote"
                    visible: setup.connectedDevice !== null && !setup.connectedDevice.supportsMotion
                    text: "(may not support head tracking)"
                    font.pixelSize: FormStyle.captionSize
                    color: FormStyle.orange
                }
            }
            Label {
                objectName: "supportedModels"
                visible: setup.connectedDevice === null
                text: "AirPods Pro, AirPods Max, AirPods (3rd gen or later) or Beats Fit Pro."
                color: setup.secondary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Item {
                visible: setup.connectedDevice !== null
                Layout.fillWidth: true
            }
            StatusBadge {
                objectName: "connectBadge"
                ok: setup.connectedDevice !== null
                okText: "Connected"
                badText: "Not connected"
            }
            FormButton {
                objectName: "pairOrConnectButton"
                text: "Pair or connect…"
                onClicked: setup.showPane("devices")
            }
        }
    }

    FormSection {
        objectName: "handoffCallout"
        visible: setup.controller.needsAudioHandoff

        RowLayout {
            spacing: 10
            Layout.fillWidth: true

            SymbolImage {
                symbol: "exclamationmark.triangle.fill"
                tint: FormStyle.orange
                side: 18
                Layout.alignment: Qt.AlignTop
            }
            ColumnLayout {
                spacing: 4
                Layout.fillWidth: true

                Label {
                    text: "Your AirPods aren’t playing for this computer"
                    font.pixelSize: FormStyle.headlineSize
                    font.bold: true
                }
                Label {
                    text: "They’re connected, but another device (probably your iPhone) is using them. AirPods only send head tracking to the device they play audio for. Put them in your ears, then open the desktop’s Sound settings and choose your AirPods as the output."
                    font.pixelSize: FormStyle.calloutSize
                    color: setup.secondary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                FormButton {
                    objectName: "openSoundSettingsButton"
                    text: "Open Sound Settings"
                    onClicked: setup.controller.openSoundSettings()
                }
            }
        }
    }

    FormSection {
        objectName: "accessibilitySection"
        title: "2 · Allow pointer control"

        RowLayout {
            spacing: 8
            Layout.fillWidth: true

            Label {
                text: "Your desktop must let Hovrin send input events (an X11 session with the XTEST extension). This is what lets it move the pointer and click."
                color: setup.secondary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            StatusBadge {
                objectName: "accessibilityBadge"
                ok: setup.controller.accessibilityTrusted
                okText: "Allowed"
                badText: "Needed"
            }
            FormButton {
                objectName: "accessibilityButton"
                visible: !setup.controller.accessibilityTrusted
                text: "Open Settings"
                onClicked: setup.controller.requestAccessibility()
            }
        }
    }

    FormSection {
        objectName: "motionSection"
        title: "3 · Allow head tracking"

        RowLayout {
            spacing: 8
            Layout.fillWidth: true

            Label {
                text: "Lets Hovrin read your AirPods’ motion sensors. Nothing leaves this computer."
                color: setup.secondary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            StatusBadge {
                objectName: "motionBadge"
                ok: setup.motionAllowed
                okText: "Allowed"
                badText: setup.motionAuthorization === 2 ? "Denied" : "Needed"
            }
            FormButton {
                objectName: "motionButton"
                visible: setup.motionAuthorization !== 3
                text: setup.motionAuthorization === 2 ? "Open Settings" : "Allow"
                // The status may have changed since the title was drawn.
                onClicked: {
                    if (setup.model.motionAuthorization === 2)
                        setup.controller.openPrivacySettings();
                    else
                        setup.controller.requestMotionAccess();
                }
            }
        }
        HeadVisualizer {
            objectName: "setupVisualizer"
            visible: setup.controller.motionStreaming || setup.controller.liveReadout.hasData
            live: setup.controller.liveReadout
            tiltThreshold: setup.model.tiltAngle
            Layout.topMargin: 6
            Layout.bottomMargin: 6
        }
    }

    FormSection {
        RowLayout {
            spacing: 8
            Layout.fillWidth: true

            ColumnLayout {
                spacing: 4
                Layout.fillWidth: true

                Label {
                    text: "How to use it"
                    font.pixelSize: FormStyle.headlineSize
                    font.bold: true
                }
                Label {
                    objectName: "howToLine"
                    text: "Turn your head → move · Press stem → click · Press twice → right‑click · Press three times → scroll mode · Nod → click · Shake → pause/resume · "
                          + setup.hotKeys[0].display + " → pause/resume"
                    font.pixelSize: FormStyle.calloutSize
                    color: setup.secondary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
            ProminentButton {
                objectName: "startTrackingButton"
                text: setup.controller.trackingEnabled ? "Tracking is on" : "Start tracking"
                font.pixelSize: 15
                padding: 10
                enabled: setup.controller.accessibilityTrusted && !setup.controller.trackingEnabled
                onClicked: setup.controller.completeOnboarding()
            }
        }
    }

    TelemetrySettingsSection {
        objectName: "privacySection"
        telemetry: TelemetryService
    }

    DiagnosticsSection {
        controller: setup.controller
    }
}
