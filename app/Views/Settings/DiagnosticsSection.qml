import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hovrin.Views

// The health report as the controller publishes it, one row each, with a way to send the
// sound to the headphones and one to copy the report.
FormSection {
    id: section

    required property QtObject controller
    readonly property color secondary: FormStyle.secondary(textColor)

    title: "Diagnostics"

    Repeater {
        model: section.controller.diagnosticsRows

        RowLayout {
            id: row

            required property var modelData

            spacing: 6
            Layout.fillWidth: true
            Accessible.role: Accessible.Row
            Accessible.name: modelData.label + ": " + modelData.value

            SymbolImage {
                symbol: row.modelData.ok ? "checkmark.circle.fill" : "xmark.circle.fill"
                tint: row.modelData.ok ? FormStyle.green : FormStyle.orange
                side: 14
                Layout.alignment: Qt.AlignTop
            }
            Label {
                text: row.modelData.label
                font.pixelSize: FormStyle.calloutSize
                Layout.alignment: Qt.AlignTop
            }
            // Selectable, so a single value can be copied on its own. It takes the rest of the
            // row and wraps there, so a long value never pushes the row past its card.
            TextEdit {
                text: row.modelData.value
                readOnly: true
                selectByMouse: true
                color: section.secondary
                selectionColor: section.palette.highlight
                selectedTextColor: section.palette.highlightedText
                font.pixelSize: FormStyle.calloutSize
                horizontalAlignment: Text.AlignRight
                wrapMode: TextEdit.Wrap
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                Accessible.role: Accessible.EditableText
                Accessible.name: row.modelData.label
                Accessible.readOnly: true
            }
        }
    }
    RowLayout {
        Layout.fillWidth: true

        FormButton {
            objectName: "routeAudioButton"
            text: "Use AirPods for this computer’s sound"
            onClicked: section.controller.routeAudioToHeadphonesIfNeeded(true)
        }
        Item {
            Layout.fillWidth: true
        }
        FormButton {
            objectName: "copyDiagnosticsButton"
            text: "Copy diagnostics"
            onClicked: section.controller.copyDiagnostics()
        }
    }
}
