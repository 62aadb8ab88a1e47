import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hovrin.Views

// A green tick with a short text. It grows in from nothing and fades in whenever it comes on
// screen (also when the page or box holding it does), and shrinks and fades out when `shown`
// goes false. Both run on a critically damped spring of `response` seconds.
RowLayout {
    id: badge

    property string text
    // Set this rather than `visible`: a badge that is going away stays until it has gone.
    property bool shown: true
    property real response: 0.5
    // 0 gone, 1 fully there; its own spring curve gives scale and opacity.
    property real presence: 0

    spacing: 6
    visible: shown || leaving.running
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    Accessible.ignored: !shown

    transformOrigin: Item.Center
    scale: Math.max(0.00001, presence)
    opacity: presence

    onVisibleChanged: {
        if (visible && shown)
            arriving.restart();
    }
    onShownChanged: {
        if (shown) {
            leaving.stop();
            if (visible)
                arriving.restart();
        } else if (presence > 0) {
            arriving.stop();
            leaving.from = presence;
            leaving.restart();
        }
    }
    Component.onCompleted: {
        if (visible && shown)
            arriving.restart();
    }

    SpringMotion {
        id: arriving
        target: badge
        property: "presence"
        from: 0
        to: 1
        response: badge.response
    }
    SpringMotion {
        id: leaving
        target: badge
        property: "presence"
        to: 0
        response: badge.response
    }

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
}
