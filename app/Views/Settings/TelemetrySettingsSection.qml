import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hovrin.Views

// The privacy section of the settings: the two telemetry switches and what each collects. It
// keeps no state: the switches show what the telemetry service publishes and call its setters,
// and a switch whose configuration is missing is greyed out.
FormSection {
    id: section

    // The telemetry service (the TelemetryService singleton in the application).
    required property QtObject telemetry

    readonly property bool usageConfigured: telemetry.analyticsConfigured
    readonly property bool crashesConfigured: telemetry.crashReportsConfigured

    title: "Privacy & diagnostics"

    FormToggle {
        objectName: "shareUsage"
        text: "Share basic usage with Tavilo"
        checked: section.telemetry.usageEnabled
        enabled: section.usageConfigured
        onSwitched: on => section.telemetry.setUsageEnabled(on)
    }
    FormCaption {
        objectName: "shareUsageNote"
        text: "Optional. Sends only app launch, tour completion and pointing on/off events to PostHog, with a random install ID. No account link, head motion, screen content, keystrokes or typed text. Off by default."
    }
    FormToggle {
        objectName: "sendCrashReports"
        text: "Send crash reports to Tavilo"
        checked: section.telemetry.crashesEnabled
        enabled: section.crashesConfigured
        onSwitched: on => section.telemetry.setCrashesEnabled(on)
    }
    FormCaption {
        objectName: "sendCrashReportsNote"
        text: "Optional. Sentry receives crash stack addresses and binary IDs. Error text, file paths, memory values, account details, screenshots and breadcrumbs are removed. Off by default. Turning this off discards pending crash reports on this computer."
    }
    RowLayout {
        objectName: "telemetryLockLine"
        visible: !section.usageConfigured && !section.crashesConfigured
        spacing: 6
        Layout.fillWidth: true
        Accessible.role: Accessible.StaticText
        Accessible.name: lockText.text

        SymbolImage {
            symbol: "lock"
            tint: FormStyle.secondary(section.textColor)
            side: 12
            Layout.alignment: Qt.AlignTop
        }
        FormCaption {
            id: lockText

            objectName: "telemetryLockText"
            text: "Telemetry is not configured in this build. Neither service is started or contacted."
        }
    }
    FormCaption {
        objectName: "telemetryClosingLine"
        text: "Turning a setting off stops future collection. It cannot recall reports already sent."
    }
}
