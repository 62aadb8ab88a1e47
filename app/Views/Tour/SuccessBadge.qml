import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hovrin.Views

// A green tick with a short text; it grows in from nothing.
RowLayout {
    id: badge

    property string text

    spacing: 6
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    SymbolImage {
        symbol: "checkmark.circle.fill"
        tint: TourStyle.green
        side: 16
    }
    Label {
        text: badge.text
        color: TourStyle.green
        font.pixelSize: 15
        font.weight: Font.DemiBold
    }

    scale: 1
    opacity: 1
    Component.onCompleted: appear.start()
    ParallelAnimation {
        id: appear
        NumberAnimation { target: badge; property: "scale"; from: 0.00001; to: 1; duration: 250; easing.type: Easing.OutCubic }
        NumberAnimation { target: badge; property: "opacity"; from: 0; to: 1; duration: 250 }
    }
}
