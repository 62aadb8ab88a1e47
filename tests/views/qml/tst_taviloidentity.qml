import QtQuick
import QtTest
import Hovrin.Views

// TaviloIdentity: the monogram and texts in the mode's colour, the accent dot always the same.
Rectangle {
    id: root

    width: 300
    height: 100
    color: "#808080"

    Component {
        id: identityComponent

        TaviloIdentity {
            x: 10
            y: 10
        }
    }

    TestCase {
        name: "TaviloIdentity"
        when: windowShown

        function test_modes_data() {
            return [{tag: "light", dark: false}, {tag: "dark", dark: true}];
        }
        function test_modes(data) {
            const identity = createTemporaryObject(identityComponent, root, {dark: data.dark});
            const mark = findChild(identity, "taviloMark");
            compare(mark.width, 28);
            compare(mark.height, 28);
            const ink = data.dark ? "#ffffff" : identity.palette.windowText;
            verify(Qt.colorEqual(mark.color, ink));
            verify(Qt.colorEqual(findChild(identity, "taviloName").color, ink));
            compare(findChild(identity, "taviloName").text, "Tavilo");
            compare(findChild(identity, "taviloProduct").text, "Hovrin for Linux");
            compare(identity.Accessible.name, "Tavilo, Hovrin for Linux");

            waitForRendering(mark);
            // TestCase crops a grab by the item's own x and y: grab the whole scene instead.
            const image = grabImage(root);
            const at = mark.mapToItem(root, 0, 0);
            const pixel = (x, y) => image.pixel(at.x + x, at.y + y);
            // The accent dot at the top centre, the same in both modes.
            verify(Qt.colorEqual(pixel(14, 5), "#ff6a1a"), pixel(14, 5));
            // The bar and the stem of the monogram, in the ink.
            verify(Qt.colorEqual(pixel(8, 12), ink), pixel(8, 12));
            verify(Qt.colorEqual(pixel(14, 20), ink), pixel(14, 20));
            // Beside the stem and between the dot and the bar: the background.
            verify(Qt.colorEqual(pixel(4, 24), root.color), pixel(4, 24));
            verify(Qt.colorEqual(pixel(6, 5), root.color), pixel(6, 5));
        }
    }
}
