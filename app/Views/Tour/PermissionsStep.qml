import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hovrin.Views

// Step 1: one card per permission, each with its state and the button that gets it. The cards
// follow the controller's permission checks, so they change on their own.
ColumnLayout {
    id: page

    required property Item view
    readonly property QtObject controller: view.controller
    readonly property int motion: view.tour.motionAuthorization

    spacing: 0

    component Card: Rectangle {
        id: card

        property string symbol
        property string title
        property string detail
        property bool granted: false
        property bool denied: false
        signal activated()

        Layout.fillWidth: true
        implicitHeight: cardRow.implicitHeight + 32
        radius: 14
        color: Qt.rgba(page.view.secondary.r, page.view.secondary.g, page.view.secondary.b, 0.07)

        RowLayout {
            id: cardRow
            anchors.fill: parent
            anchors.margins: 16
            spacing: 14

            Item {
                Layout.preferredWidth: 30
                Layout.preferredHeight: 24
                Layout.alignment: Qt.AlignTop
                SymbolImage {
                    anchors.centerIn: parent
                    symbol: card.symbol
                    tint: page.view.accent
                    side: 22
                }
            }
            ColumnLayout {
                spacing: 3
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                Label {
                    text: card.title
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                }
                Label {
                    text: card.detail
                    font.pixelSize: 13
                    color: page.view.secondary
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "deniedLine"
                    visible: card.denied
                    text: "Turned off. Enable Hovrin in your desktop’s Privacy settings."
                    font.pixelSize: 11
                    color: TourStyle.orange
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
            }
            Item {
                Layout.preferredWidth: 16
            }
            // The button gives way to the badge on one spring: it fades, the badge grows in,
            // and the place they share narrows or widens to what it holds.
            Item {
                Layout.alignment: Qt.AlignTop
                implicitWidth: card.granted ? badge.implicitWidth : button.implicitWidth
                implicitHeight: Math.max(badge.implicitHeight, button.implicitHeight)
                Behavior on implicitWidth {
                    SpringMotion { response: 0.3 }
                }

                SuccessBadge {
                    id: badge
                    objectName: card.title + "Badge"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    shown: card.granted
                    response: 0.3
                    text: "Allowed"
                }
                FormButton {
                    id: button
                    objectName: card.title + "Button"
                    anchors.right: parent.right
                    visible: !card.granted || opacity > 0
                    opacity: card.granted ? 0 : 1
                    Behavior on opacity {
                        SpringMotion { response: 0.3 }
                    }
                    text: card.denied ? "Open Settings" : "Allow…"
                    font.pixelSize: 14
                    Accessible.name: card.title + ": " + text
                    onClicked: card.activated()
                }
            }
        }
    }

    StepHeader {
        title: "Two quick permissions"
        subtitle: "Your desktop asks you to approve these once. This page updates on its own when you come back."
        secondary: page.view.secondary
    }
    ColumnLayout {
        spacing: 12
        Layout.fillWidth: true
        Card {
            objectName: "accessibilityCard"
            symbol: "cursorarrow.click.2"
            title: "Accessibility"
            detail: "Lets Hovrin move the pointer and click for you."
            granted: page.controller.accessibilityTrusted
            onActivated: page.controller.requestAccessibility()
        }
        Card {
            objectName: "motionCard"
            symbol: "gyroscope"
            title: "Motion"
            detail: "Reads head movement from your AirPods. It’s processed on this computer and never stored or sent anywhere."
            granted: page.motion === 3
            denied: page.motion === 2
            onActivated: denied ? page.controller.openPrivacySettings() : page.controller.requestMotionAccess()
        }
    }
    Item {
        Layout.fillHeight: true
    }
}
