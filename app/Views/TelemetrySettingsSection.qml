import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hovrin.Views

// The privacy section of the settings: the two telemetry switches and what each collects. It
// keeps no state: the switches show what the telemetry service publishes and call its setters,
// and a switch whose configuration is missing is greyed out.
ColumnLayout {
    id: section

    // The telemetry service (TelemetryService.shared in the application).
    required property QtObject telemetry

    readonly property bool usageConfigured: telemetry.analyticsConfigured
    readonly property bool crashesConfigured: telemetry.crashReportsConfigured
    readonly property color textColor: palette.windowText
    readonly property color secondary: Qt.rgba(textColor.r, textColor.g, textColor.b, 0.6)
    readonly property int captionSize: 11

    spacing: 6
    Layout.fillWidth: true

    component Caption: Label {
        wrapMode: Text.Wrap
        font.pixelSize: section.captionSize
        color: section.secondary
        Layout.fillWidth: true
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    // A switch that shows the service's value, not the one clicked: a refused change springs
    // back at once.
    component ServiceSwitch: RowLayout {
        id: row

        property string text
        property bool value
        property alias control: toggle

        signal switched(bool on)

        // A screen reader's toggle: what a click would do, and nothing while disabled.
        function flip() {
            if (row.enabled)
                row.switched(!toggle.checked);
        }

        spacing: 8
        Layout.fillWidth: true

        Label {
            text: row.text
            wrapMode: Text.Wrap
            opacity: row.enabled ? 1 : 0.5
            Layout.fillWidth: true
        }
        Switch {
            id: toggle

            objectName: row.objectName + "Switch"
            checked: row.value
            Accessible.role: Accessible.CheckBox
            Accessible.name: row.text
            // Qt Quick reports no disabled state to assistive technology; the description says it.
            Accessible.description: row.enabled ? "" : "Not configured in this build"
            Accessible.onToggleAction: row.flip()
            Accessible.onPressAction: row.flip()
            onToggled: {
                row.switched(checked);
                checked = Qt.binding(() => row.value);
            }
        }
    }

    Label {
        objectName: "privacyTitle"
        text: "Privacy & diagnostics"
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: section.secondary
        Layout.leftMargin: 4
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Rectangle {
        radius: 8
        color: section.palette.base
        border.color: Qt.rgba(section.textColor.r, section.textColor.g, section.textColor.b, 0.1)
        implicitHeight: rows.implicitHeight + 2 * 12
        Layout.fillWidth: true

        ColumnLayout {
            id: rows

            anchors.fill: parent
            anchors.margins: 12
            spacing: 8

            ServiceSwitch {
                objectName: "shareUsage"
                text: "Share basic usage with Tavilo"
                value: section.telemetry.usageEnabled
                enabled: section.usageConfigured
                onSwitched: on => section.telemetry.setUsageEnabled(on)
            }
            Caption {
                objectName: "shareUsageNote"
                text: "Optional. Sends only app launch, tour completion and pointing on/off events to PostHog, with a random install ID. No account link, head motion, screen content, keystrokes or typed text. Off by default."
            }
            ServiceSwitch {
                objectName: "sendCrashReports"
                text: "Send crash reports to Tavilo"
                value: section.telemetry.crashesEnabled
                enabled: section.crashesConfigured
                onSwitched: on => section.telemetry.setCrashesEnabled(on)
            }
            Caption {
                objectName: "sendCrashReportsNote"
                text: "Optional. Sentry receives crash stack addresses and binary IDs. Error text, file paths, memory values, account details, screenshots and breadcrumbs are removed. Off by default. Turning this off discards pending crash reports on this computer."
            }
            RowLayout {
                objectName: "telemetryLockLine"
                visible: !section.usageConfigured && !section.crashesConfigured
                spacing: 6
                Layout.fillWidth: true

                SymbolImage {
                    symbol: "lock"
                    tint: section.secondary
                    side: 12
                    Layout.alignment: Qt.AlignTop
                }
                Caption {
                    objectName: "telemetryLockText"
                    text: "Telemetry is not configured in this build. Neither service is started or contacted."
                }
            }
            Caption {
                objectName: "telemetryClosingLine"
                text: "Turning a setting off stops future collection. It cannot recall reports already sent."
            }
        }
    }
}
