import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import Hovrin.Views

// The update window ("update"): the version on offer or up to date, what is new, how the update
// is installed, the installation's progress or failure, and the ways on. It keeps no state of
// its own: everything comes from the update controller.
Window {
    id: window

    required property MenuModel menu
    readonly property QtObject updates: menu.updates

    readonly property bool hasUpdate: updates ? updates.hasUpdate : false
    readonly property string currentVersion: updates ? updates.currentVersion : ""
    readonly property bool automatic: updates ? updates.canInstallAutomatically : false
    readonly property bool working: updates ? updates.installState === "working" : false
    readonly property bool failed: updates ? updates.installState === "failed" : false
    readonly property var notes: updates ? updates.releaseNotes : []

    readonly property color textColor: palette.windowText
    readonly property color secondary: Qt.rgba(textColor.r, textColor.g, textColor.b, 0.6)

    function download() {
        if (updates)
            updates.openDownload()
    }

    width: 440
    height: content.implicitHeight + 2 * 22
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    color: palette.window

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: !window.working
        onActivated: {
            if (!window.hasUpdate)
                window.close()
            else if (window.automatic)
                window.updates.install()
            else
                window.download()
        }
    }
    Shortcut {
        sequence: "Escape"
        enabled: window.hasUpdate && !window.working
        onActivated: window.close()
    }

    ColumnLayout {
        id: content

        x: 22
        y: 22
        width: window.width - 2 * 22
        spacing: 16

        RowLayout {
            spacing: 14
            Layout.fillWidth: true

            SymbolImage {
                symbol: "cursorarrow.motionlines"
                tint: window.textColor
                side: 64
                Layout.alignment: Qt.AlignTop
                Accessible.ignored: true
            }
            ColumnLayout {
                spacing: 4
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop

                Label {
                    objectName: "title"
                    text: window.hasUpdate ? "Hovrin " + window.updates.availableVersion + " is available"
                                           : "Hovrin is up to date"
                    font.pixelSize: 17
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Label {
                    objectName: "subtitle"
                    text: window.hasUpdate ? "You have " + window.currentVersion + "."
                                           : "You have the latest version, " + window.currentVersion + "."
                    color: window.secondary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }

        ColumnLayout {
            objectName: "whatsNew"
            visible: window.hasUpdate && window.notes.length > 0
            spacing: 6
            Layout.fillWidth: true

            Label {
                text: "What’s new"
                font.weight: Font.DemiBold
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Repeater {
                objectName: "noteLines"
                model: window.notes

                RowLayout {
                    required property string modelData

                    spacing: 6
                    Layout.fillWidth: true

                    Label {
                        text: "•"
                        Layout.alignment: Qt.AlignTop
                        Accessible.ignored: true
                    }
                    Label {
                        objectName: "noteLine"
                        text: modelData
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }
            PressButton {
                objectName: "releaseNotesButton"
                text: "Full release notes"
                flat: true
                padding: 0
                topInset: 0
                bottomInset: 0
                Layout.topMargin: 2
                // The window's link colour: the button's own palette would read back the
                // colour it is being given, a binding loop.
                palette.buttonText: window.palette.link
                Accessible.role: Accessible.Link
                onClicked: window.updates.openReleaseNotes()
            }
        }

        Label {
            objectName: "installNote"
            visible: window.hasUpdate && window.automatic
            text: "Hovrin installs the update and restarts. Your permissions carry over."
            color: window.secondary
            font.pixelSize: 12
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        ColumnLayout {
            objectName: "manualSteps"
            visible: window.hasUpdate && !window.automatic
            spacing: 4
            Layout.fillWidth: true

            Label {
                text: "To install"
                font.weight: Font.DemiBold
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Repeater {
                model: [
                    "Click Download. Hovrin-" + (window.updates ? window.updates.availableVersion : "") + ".zip goes to your Downloads folder.",
                    "Open the zip, then quit Hovrin from its tray icon.",
                    "Replace your Hovrin.app folder with the new one from the zip.",
                    "Start the new Hovrin.app/bin/hovrin."
                ]

                RowLayout {
                    required property string modelData
                    required property int index

                    spacing: 6
                    Layout.fillWidth: true

                    Label {
                        text: (index + 1) + "."
                        color: window.secondary
                        font.pixelSize: 12
                        Layout.alignment: Qt.AlignTop
                        Accessible.ignored: true
                    }
                    Label {
                        objectName: "step" + (index + 1)
                        text: modelData
                        font.pixelSize: 12
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                        Accessible.role: Accessible.StaticText
                        Accessible.name: (index + 1) + ". " + text
                    }
                }
            }
        }

        RowLayout {
            objectName: "progressRow"
            visible: window.hasUpdate && window.working
            spacing: 8
            Layout.fillWidth: true

            BusyIndicator {
                running: parent.visible
                implicitWidth: 16
                implicitHeight: 16
                Accessible.role: Accessible.Animation
                Accessible.name: "In progress"
            }
            Label {
                objectName: "progressText"
                text: window.updates ? window.updates.installText : ""
                color: window.secondary
                Layout.fillWidth: true
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        RowLayout {
            objectName: "failureRow"
            visible: window.hasUpdate && window.failed
            spacing: 6
            Layout.fillWidth: true

            SymbolImage {
                symbol: "exclamationmark.triangle.fill"
                tint: "orange"
                side: 14
                Layout.alignment: Qt.AlignTop
                Accessible.ignored: true
            }
            Label {
                objectName: "failureText"
                text: window.updates ? window.updates.installText : ""
                font.pixelSize: 12
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
            SmallButton {
                objectName: "downloadInsteadButton"
                text: "Download Instead"
                onClicked: window.download()
            }
        }

        RowLayout {
            Layout.fillWidth: true

            PressButton {
                objectName: "skipButton"
                visible: window.hasUpdate
                text: "Skip This Version"
                enabled: !window.working
                onClicked: {
                    window.updates.skip()
                    window.close()
                }
            }
            Item {
                Layout.fillWidth: true
            }
            PressButton {
                objectName: "laterButton"
                visible: window.hasUpdate
                text: "Later"
                enabled: !window.working
                onClicked: window.close()
            }
            ProminentButton {
                objectName: "installButton"
                visible: window.hasUpdate && window.automatic
                text: "Install & Relaunch"
                enabled: !window.working
                onClicked: window.updates.install()
            }
            ProminentButton {
                objectName: "downloadButton"
                visible: window.hasUpdate && !window.automatic
                text: "Download"
                onClicked: window.download()
            }
            ProminentButton {
                objectName: "okButton"
                visible: !window.hasUpdate
                text: "OK"
                onClicked: window.close()
            }
        }
    }
}
