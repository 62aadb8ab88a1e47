import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hovrin.Views

// Step 4: whether tracking can start, what is still missing, every bound trigger, and the
// global shortcuts. Follows the controller's state as permissions come and headphones connect.
ScrollView {
    id: page

    required property Item view
    readonly property TourModel tour: view.tour
    readonly property bool ready: tour.readyToTrack

    contentWidth: availableWidth
    ScrollBar.vertical.policy: ScrollBar.AsNeeded

    ColumnLayout {
        width: page.availableWidth
        spacing: 0

        StepHeader {
            title: page.ready ? "You’re ready." : "Tour complete."
            subtitle: page.ready
                      ? "Hovrin lives in the tray. Here’s everything you can do. Remap any of it in Settings, and replay this tour from the tray menu."
                      : "You’ve seen how Hovrin works. Finish these before head tracking can start. This page updates on its own as you allow them."
            secondary: page.view.secondary
        }

        ColumnLayout {
            objectName: "missingRows"
            visible: !page.ready
            spacing: 10
            Layout.fillWidth: true
            Layout.bottomMargin: visible ? 16 : 0
            Repeater {
                model: page.tour.missingRows
                Rectangle {
                    required property var modelData
                    Layout.fillWidth: true
                    implicitHeight: missingRow.implicitHeight + 24
                    radius: 10
                    color: TourStyle.faded(TourStyle.orange, 0.08)
                    RowLayout {
                        id: missingRow
                        anchors.fill: parent
                        anchors.margins: 12
                        spacing: 12
                        Item {
                            Layout.preferredWidth: 24
                            Layout.preferredHeight: 18
                            Layout.alignment: Qt.AlignTop
                            SymbolImage {
                                anchors.centerIn: parent
                                symbol: modelData.symbol
                                tint: TourStyle.orange
                                side: 18
                            }
                        }
                        ColumnLayout {
                            spacing: 2
                            Layout.fillWidth: true
                            Label {
                                text: modelData.title
                                font.pixelSize: 13
                                font.weight: Font.DemiBold
                            }
                            Label {
                                text: modelData.detail
                                font.pixelSize: 12
                                color: page.view.secondary
                                wrapMode: Text.WordWrap
                                Layout.fillWidth: true
                            }
                        }
                        Item {
                            Layout.preferredWidth: 12
                        }
                        FormButton {
                            visible: modelData.button !== ""
                            text: modelData.button
                            Accessible.name: modelData.title + ": " + text
                            Layout.alignment: Qt.AlignTop
                            onClicked: page.tour.runMissingAction(modelData.action)
                        }
                    }
                }
            }
        }

        GridLayout {
            objectName: "bindingsGrid"
            columns: 2
            columnSpacing: 12
            rowSpacing: 12
            Layout.fillWidth: true
            Repeater {
                model: page.tour.bindings
                Rectangle {
                    required property var modelData
                    Layout.fillWidth: true
                    Layout.preferredWidth: 10
                    implicitHeight: bindingRow.implicitHeight + 24
                    radius: 12
                    color: TourStyle.faded(page.view.secondary, 0.07)
                    Accessible.role: Accessible.StaticText
                    Accessible.name: modelData.actionName + ", " + modelData.triggerName
                    RowLayout {
                        id: bindingRow
                        anchors.fill: parent
                        anchors.margins: 12
                        spacing: 12
                        Item {
                            Layout.preferredWidth: 26
                            Layout.preferredHeight: 18
                            SymbolImage {
                                anchors.centerIn: parent
                                symbol: modelData.symbol
                                tint: page.view.accent
                                side: 18
                            }
                        }
                        ColumnLayout {
                            spacing: 1
                            Layout.fillWidth: true
                            Label {
                                text: modelData.actionName
                                font.pixelSize: 14
                                font.weight: Font.DemiBold
                                elide: Text.ElideRight
                                Layout.fillWidth: true
                            }
                            Label {
                                text: modelData.triggerName
                                font.pixelSize: 12
                                color: page.view.secondary
                                elide: Text.ElideRight
                                Layout.fillWidth: true
                            }
                        }
                    }
                }
            }
        }

        Flow {
            objectName: "hotKeyLegend"
            spacing: 18
            Layout.fillWidth: true
            Layout.topMargin: 18
            Repeater {
                model: page.tour.hotKeys
                Row {
                    required property var modelData
                    spacing: 6
                    Rectangle {
                        width: keyText.implicitWidth + 12
                        height: keyText.implicitHeight + 4
                        radius: 5
                        color: TourStyle.faded(page.view.secondary, 0.15)
                        Label {
                            id: keyText
                            anchors.centerIn: parent
                            text: modelData.display
                            font.pixelSize: 12
                            font.weight: Font.Medium
                            font.family: "monospace"
                        }
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.description
                        font.pixelSize: 11
                        color: page.view.secondary
                    }
                }
            }
        }
        Item {
            Layout.preferredHeight: 8
        }
    }
}
