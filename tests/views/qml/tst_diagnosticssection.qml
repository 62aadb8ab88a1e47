import QtQuick
import QtTest
import Hovrin.Views

// DiagnosticsSection against a stand-in with the controller's properties and operations.
Item {
    id: root

    width: 700
    height: 400

    QtObject {
        id: standIn

        property var diagnosticsRows: [{label: "Accessibility", value: "allowed", ok: true},
                                       {label: "Head motion", value: "not streaming", ok: false}]
        property var routed: []
        property int copies: 0

        function routeAudioToHeadphonesIfNeeded(force) {
            routed.push(force);
            return false;
        }
        function copyDiagnostics() {
            copies += 1;
        }
    }

    Component {
        id: sectionComponent

        DiagnosticsSection {
            width: 660
            controller: standIn
        }
    }

    TestCase {
        name: "DiagnosticsSection"
        when: windowShown

        function texts(item, into) {
            for (let i = 0; i < item.children.length; ++i) {
                const c = item.children[i];
                if (c.text !== undefined && c.visible)
                    into.push(c.text);
                texts(c, into);
            }
            return into;
        }

        function test_rowsAndButtons() {
            const section = createTemporaryObject(sectionComponent, root);
            const shown = texts(section, []);
            for (const t of ["Diagnostics", "Accessibility", "allowed", "Head motion",
                             "not streaming"])
                verify(shown.indexOf(t) >= 0, t);
            const route = findChild(section, "routeAudioButton");
            mouseClick(route);
            compare(standIn.routed, [true]);
            const copy = findChild(section, "copyDiagnosticsButton");
            compare(copy.text, "Copy diagnostics");
            mouseClick(copy);
            compare(standIn.copies, 1);
            // A new report replaces the rows.
            standIn.diagnosticsRows = [{label: "Tracking", value: "on", ok: true}];
            const after = texts(section, []);
            verify(after.indexOf("Tracking") >= 0);
            verify(after.indexOf("Accessibility") < 0);
        }
    }
}
