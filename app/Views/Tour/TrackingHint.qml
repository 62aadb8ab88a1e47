import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hovrin.Views

// Warns while tracking is on but no head motion arrives, or offers to turn tracking on.
ColumnLayout {
    id: hint

    required property QtObject controller
    readonly property bool tracking: controller.trackingEnabled
    readonly property bool streaming: controller.motionStreaming
    readonly property bool trusted: controller.accessibilityTrusted

    visible: !(tracking && streaming)
    spacing: 0
    Layout.fillWidth: true
    Layout.bottomMargin: visible ? 10 : 0

    RowLayout {
        Layout.fillWidth: true

        SymbolImage {
            symbol: "exclamationmark.triangle.fill"
            tint: TourStyle.orange
            side: 14
        }
        Label {
            objectName: "trackingHintText"
            text: hint.tracking ? "Waiting for your AirPods’ motion. Make sure they’re in your ears."
                                : hint.trusted ? "Head tracking is off."
                                               : "Allow Accessibility to turn on head tracking."
            color: TourStyle.orange
            font.pixelSize: 13
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        ProminentButton {
            objectName: "trackingHintButton"
            visible: !hint.tracking
            text: hint.trusted ? "Turn on head tracking" : "Allow…"
            Accessible.name: text
            // Reads the permission again: the label may be a second old.
            onClicked: {
                if (hint.controller.accessibilityTrusted)
                    hint.controller.setTracking(true, true);
                else
                    hint.controller.requestAccessibility();
            }
        }
    }
}
