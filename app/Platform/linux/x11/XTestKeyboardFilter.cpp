#include "app/Platform/linux/x11/XTestKeyboardFilter.h"

#include <algorithm>
#include <string_view>

namespace hovrin {
namespace {

constexpr int slaveKeyboard = 4; // XISlaveKeyboard
// The X server names the XTest slaves after their master: "Virtual core XTEST keyboard".
constexpr std::string_view xtestSuffix = " XTEST keyboard";

} // namespace

std::vector<int> XTestKeyboardFilter::ownDevices(const std::vector<XInputDevice>& devices,
                                                 int masterKeyboard) {
    std::vector<int> own;
    for (const XInputDevice& device : devices) {
        if (device.use == slaveKeyboard && device.attachment == masterKeyboard &&
            std::string_view(device.name).ends_with(xtestSuffix)) {
            own.push_back(device.id);
        }
    }
    return own;
}

bool XTestKeyboardFilter::isUserKeyPress(int sourceId, const std::vector<int>& ownDevices) {
    return std::find(ownDevices.begin(), ownDevices.end(), sourceId) == ownDevices.end();
}

} // namespace hovrin
