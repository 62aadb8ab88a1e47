import QtQuick
import QtQuick.Controls

// A push button that assistive technology can press: its Press action clicks it, as a pointer
// or the keyboard would.
Button {
    Accessible.onPressAction: clicked()
}
