import QtQuick
import QtQuick.Layouts

// A symbol of the icon set, tinted, `side` points square.
Image {
    id: image

    property string symbol
    property color tint: "black"
    property real side: 16

    width: side
    height: side
    Layout.preferredWidth: side
    Layout.preferredHeight: side
    fillMode: Image.PreserveAspectFit
    sourceSize.width: Math.ceil(side * Screen.devicePixelRatio)
    sourceSize.height: Math.ceil(side * Screen.devicePixelRatio)
    // The provider reads the colour as hex digits; a '#' would start the URL's fragment.
    source: symbol === "" ? ""
                          : "image://symbol/" + encodeURIComponent(symbol) + "?tint="
                            + tint.toString().substring(1)
}
