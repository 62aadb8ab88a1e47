import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A pane of the settings window: its sections one under another, scrolling when they do not
// fit.
Flickable {
    id: pane

    default property alias sections: column.data

    clip: true
    contentWidth: width
    contentHeight: column.implicitHeight + 2 * 20
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {
        policy: pane.contentHeight > pane.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
    }

    ColumnLayout {
        id: column

        x: 20
        y: 20
        width: pane.width - 2 * 20
        spacing: 18
    }
}
