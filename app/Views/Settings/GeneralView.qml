import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hovrin.Views

// The Shortcuts & General pane: the global shortcuts, the application's switches, the update
// note, tips, privacy and diagnostics, the reset, the version and a word about Hovrin.
FormPane {
    id: general

    required property SettingsWindowModel model
    readonly property QtObject controller: model.controller
    readonly property color textColor: palette.windowText
    readonly property color secondary: FormStyle.secondary(textColor)
    readonly property var hotKeys: model.hotKeys

    FormSection {
        objectName: "shortcutsSection"
        title: "Keyboard shortcuts (work in any app)"

        Repeater {
            model: general.hotKeys

            RowLayout {
                id: shortcut

                required property var modelData
                required property int index

                spacing: 8
                Layout.fillWidth: true
                Accessible.role: Accessible.StaticText
                Accessible.name: modelData.description + ": " + modelData.display

                Label {
                    objectName: "shortcutDescription" + shortcut.index
                    text: shortcut.modelData.description
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "shortcutKeys" + shortcut.index
                    text: shortcut.modelData.display
                    font.family: "monospace"
                    leftPadding: 8
                    rightPadding: 8
                    topPadding: 2
                    bottomPadding: 2
                    background: Rectangle {
                        radius: 5
                        color: FormStyle.quaternaryFill(general.textColor)
                    }
                }
            }
        }
    }

    FormSection {
        title: "General"

        FormToggle {
            objectName: "launchAtLogin"
            text: "Launch at login"
            checked: general.controller.launchAtLogin
            // The switch then shows the registration the controller reports, so a failure
            // springs back.
            onSwitched: on => general.controller.launchAtLogin = on
        }
        FormToggle {
            objectName: "routeAudio"
            text: "Switch this computer’s sound to AirPods when tracking starts"
            checked: general.model.routeAudioToHeadphones
            onSwitched: on => general.model.routeAudioToHeadphones = on
        }
        FormCaption {
            text: "AirPods only send head-tracking data to the device they’re playing audio for. Leave this on unless you route audio yourself."
        }
        FormToggle {
            objectName: "showHUD"
            text: "Show on‑screen status messages"
            checked: general.model.showHUD
            onSwitched: on => general.model.showHUD = on
        }
        FormToggle {
            objectName: "showClickPulse"
            text: "Show a ripple where clicks land"
            checked: general.model.showClickPulse
            onSwitched: on => general.model.showClickPulse = on
        }
    }

    // A build without the release feed says so; one with it has nothing to add here.
    FormSection {
        objectName: "updatesSection"
        title: "Updates"
        visible: !general.model.updateFeed

        FormCaption {
            objectName: "updatesCaption"
            text: "Update checks are off. This private build has no Hovrin update feed, so Hovrin never contacts GitHub for releases. To move to a newer version, rebuild from updated source."
        }
    }

    FormSection {
        title: "Tips"

        ColumnLayout {
            spacing: 6
            Layout.fillWidth: true

            Repeater {
                model: [
                    "Pointer drifting while you’re still? Raise Steadiness.",
                    "Hit the screen edge? Pause (shake or " + general.hotKeys[0].display
                        + "), turn back to center, resume, like lifting a mouse.",
                    "Removing an AirPod can send “pause”, which Hovrin treats as a press. Pause tracking first, or turn off Automatic Ear Detection.",
                    "Workspace overview, App windows and workspace actions use the desktop’s usual shortcuts (Super, Control+F7, Control+Alt+Left, Control+Alt+Right).",
                ]

                RowLayout {
                    id: tip

                    required property string modelData
                    required property int index

                    spacing: 6
                    Layout.fillWidth: true

                    SymbolImage {
                        symbol: "lightbulb"
                        tint: general.textColor
                        side: 14
                        Layout.alignment: Qt.AlignTop
                    }
                    Label {
                        objectName: "tip" + tip.index
                        text: tip.modelData
                        font.pixelSize: FormStyle.calloutSize
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }
            }
        }
    }

    TelemetrySettingsSection {
        objectName: "privacySection"
        telemetry: TelemetryService
    }

    DiagnosticsSection {
        controller: general.controller
    }

    FormSection {
        RowLayout {
            Layout.fillWidth: true

            FormButton {
                objectName: "resetButton"
                text: "Reset all settings"
                palette.buttonText: "#d70015"
                onClicked: general.controller.resetSettings()
            }
            Item {
                Layout.fillWidth: true
            }
            Label {
                objectName: "versionLine"
                text: "Hovrin " + general.model.versionText
                color: general.secondary
            }
        }
    }

    FormSection {
        title: "About"

        ColumnLayout {
            spacing: 6
            Layout.fillWidth: true
            Layout.topMargin: 2
            Layout.bottomMargin: 2

            FormCaption {
                text: "Hovrin is made by Tavilo. It points and clicks with your head, so your hands can rest."
            }
        }
    }
}
