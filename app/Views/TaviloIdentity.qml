import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The maker's mark with the product line.
RowLayout {
    id: mark

    property bool dark: false
    readonly property color ink: dark ? "white" : palette.windowText

    spacing: 9
    Accessible.role: Accessible.StaticText
    Accessible.name: "Tavilo, Hovrin for Linux"

    Canvas {
        Layout.preferredWidth: 28
        Layout.preferredHeight: 28
        onPaint: {
            const ctx = getContext("2d");
            ctx.reset();
            ctx.lineWidth = 6;
            ctx.lineCap = "round";
            ctx.lineJoin = "round";
            ctx.strokeStyle = mark.ink;
            ctx.beginPath();
            ctx.moveTo(4, 12);
            ctx.lineTo(24, 12);
            ctx.moveTo(14, 12);
            ctx.lineTo(14, 25);
            ctx.stroke();
            ctx.fillStyle = Qt.rgba(1.0, 0.416, 0.102, 1);
            ctx.beginPath();
            ctx.arc(14, 5, 3, 0, 2 * Math.PI);
            ctx.fill();
        }
    }
    ColumnLayout {
        spacing: 1
        Label {
            text: "Tavilo"
            color: mark.ink
            font.pixelSize: 15
            font.weight: Font.DemiBold
        }
        Label {
            text: "Hovrin for Linux"
            color: Qt.rgba(mark.ink.r, mark.ink.g, mark.ink.b, 0.6)
            font.pixelSize: 11
        }
    }
}
