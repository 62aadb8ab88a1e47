import QtQuick
import QtQuick.Controls

// A push button that assistive technology can press (AT-SPI's Press action), not only the
// pointer and the keyboard.
Button {
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: {
        if (enabled)
            clicked()
    }
}
