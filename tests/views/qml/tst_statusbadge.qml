import QtQuick
import QtTest
import Hovrin.Views

Item {
    id: root

    width: 300
    height: 100

    Component {
        id: badgeComponent

        StatusBadge {
            objectName: "badge"
            okText: "Allowed"
            badText: "Needed"
        }
    }

    TestCase {
        name: "StatusBadge"
        when: windowShown

        function test_textAndColourFollowOk_data() {
            return [{tag: "done", ok: true, text: "Allowed", colour: FormStyle.green},
                    {tag: "needed", ok: false, text: "Needed", colour: FormStyle.orange}];
        }
        function test_textAndColourFollowOk(data) {
            const badge = createTemporaryObject(badgeComponent, root, {ok: data.ok});
            const label = findChild(badge, "badgeText");
            compare(label.text, data.text);
            verify(Qt.colorEqual(label.color, data.colour));
            compare(badge.Accessible.name, data.text);
            badge.ok = !data.ok;
            verify(label.text !== data.text);
        }
    }
}
