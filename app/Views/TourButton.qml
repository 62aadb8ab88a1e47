import QtQuick
import QtQuick.Controls

// A button of the tour that assistive technology can press too (AT-SPI's Press action): a
// plain Button of Qt 6.4 offers no action of its own.
Button {
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: {
        if (enabled && visible)
            clicked()
    }
}
