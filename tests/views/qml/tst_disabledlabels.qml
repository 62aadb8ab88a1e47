import QtQuick
import QtQuick.Controls
import QtTest
import Hovrin.Views

// A disabled switch, picker or slider fades its label once, to the palette's disabled text
// colour, and no further: the label of the disabled control is drawn in exactly that colour. A
// slider's value text, a step back while enabled, is drawn in that colour too when disabled.
Rectangle {
    id: root

    width: 520
    height: 200
    color: "white"

    Component {
        id: toggleComponent
        FormToggle {
            width: 480
            text: "HHHH IIII llll MMMM"
        }
    }
    Component {
        id: pickerComponent
        ActionPicker {
            width: 480
            trigger: "nod"
            action: "leftClick"
        }
    }

    Component {
        id: sliderComponent
        LabeledSlider {
            width: 480
            title: "Speed"
            from: 0
            to: 100
            value: 88.8
        }
    }

    TestCase {
        name: "DisabledLabels"
        when: windowShown

        // The label: the control's text item that carries `text`.
        function labelOf(control, text) {
            const pending = [control];
            while (pending.length > 0) {
                const item = pending.shift();
                if (item !== control && item.text === text && item.color !== undefined)
                    return item;
                for (let i = 0; i < item.children.length; ++i)
                    pending.push(item.children[i]);
            }
            return null;
        }
        // The darkest pixel over the label, where a stem's full coverage shows its colour.
        function darkest(image, label) {
            const at = label.mapToItem(root, 0, 0);
            let best = Qt.rgba(1, 1, 1, 1);
            for (let y = Math.max(0, Math.floor(at.y)); y < Math.min(root.height, at.y + label.height); ++y) {
                for (let x = Math.max(0, Math.floor(at.x)); x < Math.min(root.width, at.x + label.contentWidth); ++x) {
                    const c = image.pixel(x, y);
                    if (c.r + c.g + c.b < best.r + best.g + best.b)
                        best = c;
                }
            }
            return best;
        }
        function near(a, b) {
            const tolerance = 6 / 255;
            return Math.abs(a.r - b.r) <= tolerance && Math.abs(a.g - b.g) <= tolerance
                && Math.abs(a.b - b.b) <= tolerance;
        }

        function test_labelDrawnInThePalettesColour_data() {
            return [
                {tag: "switch, disabled", component: toggleComponent, text: "HHHH IIII llll MMMM", enabled: false},
                {tag: "switch, enabled", component: toggleComponent, text: "HHHH IIII llll MMMM", enabled: true},
                {tag: "picker, disabled", component: pickerComponent, text: "Nod", enabled: false},
                {tag: "picker, enabled", component: pickerComponent, text: "Nod", enabled: true},
                {tag: "slider value, disabled", component: sliderComponent, text: "88.8", enabled: false},
                {tag: "slider value, enabled", component: sliderComponent, text: "88.8", enabled: true, secondary: true},
            ];
        }
        function test_labelDrawnInThePalettesColour(data) {
            const control = createTemporaryObject(data.component, root, {x: 20, y: 40, enabled: data.enabled});
            verify(control);
            const label = labelOf(control, data.text);
            verify(label, "label");
            waitForRendering(root);
            const full = data.enabled ? control.palette.active.windowText
                                      : control.palette.disabled.windowText;
            // A secondary text: the colour at 0.6 over the white background.
            const expected = data.secondary ? Qt.rgba(0.4 + 0.6 * full.r, 0.4 + 0.6 * full.g,
                                                      0.4 + 0.6 * full.b, 1)
                                            : full;
            // The palette's disabled text is a fade of its own; it must be visibly lighter.
            verify(!near(control.palette.disabled.windowText, control.palette.active.windowText));
            const ink = darkest(grabImage(root), label);
            verify(near(ink, expected), "darkest " + ink + ", palette " + expected);
        }
    }
}
