import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hovrin.Views

// Step 0: the brand, what Hovrin does, and how long the tour takes.
ColumnLayout {
    id: page

    required property Item view

    spacing: 0

    component Feature: RowLayout {
        property string symbol
        property string title
        property string detail
        spacing: 14
        Layout.fillWidth: true
        Item {
            Layout.preferredWidth: 28
            Layout.preferredHeight: 22
            Layout.alignment: Qt.AlignTop
            SymbolImage {
                anchors.centerIn: parent
                symbol: parent.parent.symbol
                tint: page.view.accent
                side: 20
            }
        }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            Label {
                text: parent.parent.title
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
            Label {
                text: parent.parent.detail
                font.pixelSize: 13
                color: page.view.secondary
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
        }
    }

    TaviloIdentity {
        dark: false
        Layout.bottomMargin: 20
    }
    Label {
        objectName: "welcomeHeadline"
        text: "Hands-free.\nOn your computer."
        font.pixelSize: 40
        font.bold: true
        Accessible.role: Accessible.Heading
        Layout.bottomMargin: 14
    }
    Label {
        text: "Hovrin brings hands-free pointing to Tavilo and every app on your computer. Turn your head to point. Rest on a button to click."
        font.pixelSize: 16
        color: page.view.secondary
        wrapMode: Text.WordWrap
        Layout.fillWidth: true
        Layout.bottomMargin: 32
    }
    ColumnLayout {
        spacing: 20
        Layout.fillWidth: true
        Feature {
            symbol: "cursorarrow.motionlines"
            title: "Point with your head"
            detail: "Smooth and precise, across all your displays."
        }
        Feature {
            symbol: "hand.tap"
            title: "Click without touching"
            detail: "Rest the pointer on a button and it clicks. Or nod, or press the stem."
        }
        Feature {
            symbol: "lock"
            title: "Private by design"
            detail: "Motion data never leaves your computer."
        }
    }
    Item {
        Layout.fillHeight: true
    }
    Label {
        text: "Takes about a minute: two permissions, put your AirPods in, try it once."
        font.pixelSize: 13
        color: page.view.tertiary
        wrapMode: Text.WordWrap
        Layout.fillWidth: true
    }
}
