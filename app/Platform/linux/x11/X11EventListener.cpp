/*
 * Selects key, device and screen events on a private X connection, then hands that connection to a
 * thread that drains Xlib's queue and sleeps in poll() between batches. A key press that did not
 * come from our own XTest keyboard updates one atomic time, which other threads read. Screen
 * events are gathered per batch and end in one callback. The destructor wakes the thread through a
 * pipe and joins it before the connection is closed.
 */
#include "app/Platform/linux/x11/X11EventListener.h"

#include "app/Platform/Diagnostics.h"
#include "app/Platform/linux/x11/XTestKeyboardFilter.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/Xrandr.h>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <utility>

namespace hovrin {

X11EventListener::X11EventListener(MainLoop& loop, XDisplayPtr display, int xinputOpcode,
                                   int randrEventBase, std::function<void()> onScreenChange)
    : m_loop(loop), m_display(std::move(display)), m_xinputOpcode(xinputOpcode),
      m_randrEventBase(randrEventBase), m_onScreenChange(std::move(onScreenChange)),
      m_lastKeyPress(loop.now()) {
    Display* d = m_display.get();
    const Window root = DefaultRootWindow(d);

    // Raw events reach the root window whatever grabs are active; the master devices' copies
    // carry the slave that produced them in sourceid. Hierarchy changes can only be selected
    // for all devices.
    unsigned char keyMask[XIMaskLen(XI_LASTEVENT)] = {};
    // Sets one bit per event number: XI_RawKeyPress is 13, so this is bit 5 of byte 1.
    XISetMask(keyMask, XI_RawKeyPress);
    unsigned char hierarchyMask[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(hierarchyMask, XI_HierarchyChanged);
    XIEventMask masks[] = {
        {XIAllMasterDevices, sizeof keyMask, keyMask},
        {XIAllDevices, sizeof hierarchyMask, hierarchyMask},
    };
    XISelectEvents(d, root, masks, 2);

    // Mode and output changes come as RandR events; a monitor added or removed with
    // RRSetMonitor/RRDeleteMonitor only as a ConfigureNotify of the root window.
    XRRSelectInput(d, root,
                   RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    XSelectInput(d, root, StructureNotifyMask);
    XFlush(d);

    // Without a wake-up pipe the thread could never be told to stop, so it does not start.
    int fds[2];
    // On failure both descriptors stay -1 and no thread exists, so the destructor has nothing to
    // wake, join or close, and lastKeyPressTime() keeps the construction time.
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        Diagnostics::log().error("Cannot create a wake-up pipe; key and screen events are off");
        return;
    }
    m_wakeRead = fds[0];
    m_wakeWrite = fds[1];
    m_thread = std::thread([this] { run(); });
}

X11EventListener::~X11EventListener() {
    if (m_wakeWrite >= 0) {
        const char byte = 1;
        // Nothing reads this byte, so the pipe stays readable and a thread busy with a batch still
        // sees it at its next poll().
        [[maybe_unused]] const auto written = write(m_wakeWrite, &byte, 1);
    }
    if (m_thread.joinable()) {
        // Waits for a running onScreenChange too, so that callback must not destroy the listener.
        // The pipe is closed only afterwards, because poll() may still be using it.
        m_thread.join();
    }
    if (m_wakeRead >= 0) {
        close(m_wakeRead);
    }
    if (m_wakeWrite >= 0) {
        close(m_wakeWrite);
    }
}

void X11EventListener::refreshOwnDevices() {
    Display* d = m_display.get();
    int count = 0;
    XIDeviceInfo* info = XIQueryDevice(d, XIAllDevices, &count);
    std::vector<XInputDevice> devices;
    for (int i = 0; i < count; ++i) {
        devices.push_back(
            {info[i].deviceid, info[i].use, info[i].attachment, info[i].name ? info[i].name : ""});
    }
    if (info) {
        XIFreeDeviceInfo(info);
    }

    // Our XTest input goes through the master keyboard paired with the client pointer.
    int masterKeyboard = 3; // the virtual core keyboard, the X server's fixed id for it
    int clientPointer = 0;
    // A master pointer's attachment is its paired master keyboard: if the client pointer is 12
    // with attachment 13, only XTest keyboards attached to 13 count as ours, not those attached to
    // 3.
    if (XIGetClientPointer(d, None, &clientPointer)) {
        for (const XInputDevice& device : devices) {
            if (device.id == clientPointer) {
                masterKeyboard = device.attachment;
            }
        }
    }
    m_ownDevices = XTestKeyboardFilter::ownDevices(devices, masterKeyboard);
}

void X11EventListener::run() {
    Display* d = m_display.get();
    refreshOwnDevices();
    if (m_ownDevices.empty()) {
        Diagnostics::log().error("No XTest keyboard found; synthetic keys will count as typing");
    }
    for (;;) {
        bool screenChanged = false;
        // Xlib may already have read events off the socket, for instance during the round trips of
        // refreshOwnDevices(), and poll() would not report those. The queue must therefore be
        // empty before the thread sleeps.
        while (XPending(d) > 0) {
            XEvent event;
            XNextEvent(d, &event);
            if (event.type == GenericEvent && event.xcookie.extension == m_xinputOpcode &&
                XGetEventData(d, &event.xcookie)) {
                if (event.xcookie.evtype == XI_RawKeyPress) {
                    const auto* raw = static_cast<const XIRawEvent*>(event.xcookie.data);
                    if (XTestKeyboardFilter::isUserKeyPress(raw->sourceid, m_ownDevices)) {
                        // Stamped with the loop's clock, not the event's server time, so that it
                        // can be subtracted from MainLoop::now(). Relaxed order is enough because
                        // no other data is published with it.
                        m_lastKeyPress.store(m_loop.now(), std::memory_order_relaxed);
                    }
                } else if (event.xcookie.evtype == XI_HierarchyChanged) {
                    refreshOwnDevices();
                }
                XFreeEventData(d, &event.xcookie);
            } else if (event.type == ConfigureNotify ||
                       event.type == m_randrEventBase + RRScreenChangeNotify ||
                       event.type == m_randrEventBase + RRNotify) {
                // Xlib updates its cached screen size for this connection only when handed the
                // event.
                XRRUpdateConfiguration(&event);
                screenChanged = true;
            }
        }
        if (screenChanged && m_onScreenChange) {
            m_onScreenChange();
        }

        pollfd fds[2] = {{ConnectionNumber(d), POLLIN, 0}, {m_wakeRead, POLLIN, 0}};
        // After EINTR both revents are still 0, so the loop simply goes round again.
        const int ready = poll(fds, 2, -1);
        if (ready < 0 && errno != EINTR) {
            Diagnostics::log().error("Polling the X connection failed; key and screen events stop");
            return;
        }
        // Tested before the X socket, so a requested stop is not logged as a lost connection.
        if (fds[1].revents != 0) {
            return;
        }
        if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            Diagnostics::log().error(
                "The X server closed the connection; key and screen events stop");
            return;
        }
    }
}

} // namespace hovrin
