import QtQuick
import QtQuick.Controls

// A push button that assistive technology can press: AT-SPI's Press reaches the same handler
// as a click (Qt Quick's own handling of it does nothing for a Button here).
Button {
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: clicked()
}
