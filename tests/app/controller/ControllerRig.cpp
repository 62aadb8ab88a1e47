/*
 * Runs an AppController on simulated ports and moves it through time one frame and one motion
 * sample at a time. The constructor keeps a plain pointer to each port before handing ownership to
 * the controller, so tests can script and inspect the ports while the controller uses them. play()
 * and runFrames() share one frame grid, m_nextFrame: they advance the loop to the next due moment,
 * then tick or deliver. Posted events pile up in the input port, and index ranges into that list
 * tie them to the sample that caused them.
 */
#include "ControllerRig.h"

#include "app/Platform/Diagnostics.h"
#include "app/Services/HotKeyManager.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <variant>

namespace hovrin::test {

// The handle and the loop share one Frame, so the loop can still ask whether the timer runs after
// the handle is gone.
class FrameStepLoop::Timer : public RepeatingTimer {
public:
    Timer(std::shared_ptr<Frame> frame, const FrameStepLoop& loop, bool maySleep)
        : m_frame(std::move(frame)), m_loop(loop), m_maySleep(maySleep) {}
    // Destroying the handle ends the ticks, even if the loop still holds the Frame.
    ~Timer() override { stop(); }
    void stop() override { m_frame->active = false; }
    bool isActive() const override { return m_frame->active; }
    bool suspend() override {
        if (m_maySleep) {
            m_frame->asleep = true;
        }
        return m_maySleep;
    }
    void resume() override {
        // Resuming a timer that is not asleep changes nothing; otherwise resumedAt would move and
        // shift the frame grid.
        if (m_frame->asleep) {
            m_frame->asleep = false;
            m_frame->resumedAt = m_loop.now();
        }
    }

private:
    std::shared_ptr<Frame> m_frame;
    const FrameStepLoop& m_loop;
    bool m_maySleep;
};

std::unique_ptr<RepeatingTimer> FrameStepLoop::every(double interval, Task task,
                                                     TimerPrecision precision) {
    // Precision alone decides who keeps the timer: precise ones wait for tick(), the others run on
    // the inner loop's clock.
    if (precision != TimerPrecision::precise) {
        return m_inner.every(interval, std::move(task), precision);
    }
    // There is one slot for a frame timer. A stopped or suspended one does not count as running,
    // so a new timer may take its place.
    if (frameTimerRuns()) {
        throw std::logic_error("a second frame timer while one runs");
    }
    m_frame = std::make_shared<Frame>();
    m_frame->task = std::move(task);
    m_frameInterval = interval;
    return std::make_unique<Timer>(m_frame, *this, m_framesMaySleep);
}

bool FrameStepLoop::tick() {
    if (!frameTimerRuns()) {
        return false;
    }
    // The task may stop its own timer; it stays alive through this copy.
    const std::shared_ptr<Frame> frame = m_frame;
    frame->task();
    // Work posted by the frame's task runs before tick() returns, so the caller sees its effects
    // at the same loop time.
    m_inner.runPending();
    return true;
}

bool FrameStepLoop::frameTimerRuns() const {
    return m_frame && m_frame->active && !m_frame->asleep;
}

double FrameStepLoop::firstTickAfterResume() const {
    // A timer resumed at 10 s with a 1/120 s interval ticks first at about 10.0083 s. Before any
    // resume the sum stays -infinity, which never wins the max() in nextFrame().
    return m_frame ? m_frame->resumedAt + m_frameInterval
                   : -std::numeric_limits<double>::infinity();
}

void DesktopInput::postMouse(const MouseEvent& event) {
    // The event, its time and the new pointer position are all stored before onMouse runs, so the
    // callback sees the desktop as it is after the event.
    RecordingInputEvents::postMouse(event);
    m_times.push_back(m_loop.now());
    setPointerLocation(event.point);
    if (onMouse) {
        onMouse(event);
    }
}

void DesktopInput::postPixelScroll(std::int32_t vertical, std::int32_t horizontal) {
    RecordingInputEvents::postPixelScroll(vertical, horizontal);
    m_times.push_back(m_loop.now());
}

void DesktopInput::postKey(std::uint16_t keyCode, std::uint64_t flags, bool down) {
    RecordingInputEvents::postKey(keyCode, flags, down);
    m_times.push_back(m_loop.now());
}

double DesktopInput::secondsSinceLastKeyPress() const {
    // Before any key press the last one lies at -infinity, so the result is +infinity: no recent
    // typing.
    return m_loop.now() - m_lastKeyPress;
}

std::vector<std::string> RecordingOverlays::toastTexts() const {
    std::vector<std::string> texts;
    for (const Toast& toast : toasts) {
        texts.push_back(toast.text);
    }
    return texts;
}

std::size_t RecordingOverlays::shownRings() const {
    return static_cast<std::size_t>(std::count_if(
        rings.begin(), rings.end(), [](const Ring& ring) { return ring.progress.has_value(); }));
}

ControllerRig::ControllerRig(RigOptions options) {
    // The capturing sink goes in first, so it also receives what the controller logs while it is
    // built and started.
    m_previousSink = Diagnostics::setSink(log);
    if (options.framesMaySleep) {
        // Must come before start(): each frame timer copies this setting when it is created.
        loop.letFramesSleep();
    }

    AppServices services;
    auto inputPort = std::make_unique<DesktopInput>(loop);
    inputPort->setPointerLocation(options.pointer);
    input = inputPort.get();
    auto displayPort = std::make_unique<ScriptedDisplays>(loop);
    displayPort->setDisplays({Rect{0, 0, 1440, 900}});
    displays = displayPort.get();
    auto motionPort = std::make_unique<SimulatedHeadphoneMotionManager>(loop);
    motion = motionPort.get();
    auto hotKeyPort = std::make_unique<SimulatedHotKeyEventManager>(loop);
    hotKeys = hotKeyPort.get();
    auto trustPort = std::make_unique<SimulatedAccessibilityTrust>(options.trusted);
    trust = trustPort.get();
    auto probePort = std::make_unique<ScriptedProbe>();
    probe = probePort.get();
    auto overlayPort = std::make_unique<RecordingOverlays>();
    overlays = overlayPort.get();

    services.input = std::move(inputPort);
    services.displays = std::move(displayPort);
    services.motion = std::move(motionPort);
    services.hotKeys = std::move(hotKeyPort);
    services.accessibility = std::move(trustPort);
    services.probe = std::move(probePort);
    services.overlays = std::move(overlayPort);
    // Reads wallTime at each call, so a test can change the date while the controller runs.
    services.wallClock = [this] { return wallTime; };
    services.recordUsage = [this](std::string_view event, const UsageProperties& properties) {
        usage.push_back({std::string(event), properties});
    };
    services.settings = options.settings;
    services.tourStep = options.tourStep;
    services.bluetoothPromptsAllowed = options.bluetoothPromptsAllowed;
    if (options.simulatedBluetooth) {
        auto bluetoothPort = std::make_unique<SimulatedBluetoothDevices>();
        bluetooth = bluetoothPort.get();
        services.bluetooth = std::move(bluetoothPort);
    }
    services.sessionLimits = options.sessionLimits;
    if (options.makeUpdates) {
        services.updates = options.makeUpdates();
    }
    m_controller = std::make_unique<AppController>(loop, std::move(services));
    if (options.start) {
        m_controller->start();
    }
}

ControllerRig::~ControllerRig() {
    // The controller goes first, while the capturing sink is still in place and the ports' loop
    // still exists; then the earlier sink is restored for later tests.
    m_controller.reset();
    Diagnostics::setSink(m_previousSink);
}

std::size_t ControllerRig::deliver(const MotionSample& sample) {
    // The event count before delivery is the index of the first new event. If the sample causes
    // none, it equals the list's size afterwards.
    const std::size_t first = input->events().size();
    motion->deliverMotion(DeviceMotion{sample.timestamp, {sample.yaw, sample.pitch, sample.roll}});
    loop.runPending();
    return first;
}

void ControllerRig::frameAndRecord() {
    if (loop.tick()) {
        m_frames.push_back({loop.now(), input->pointerLocation().value_or(Vec2::zero)});
    }
}

std::vector<ControllerRig::Delivery> ControllerRig::play(const std::vector<MotionSample>& samples) {
    std::vector<Delivery> deliveries;
    // A grid that has fallen behind the clock starts afresh one interval from now, so the frames
    // missed since are not made up in a burst.
    if (m_nextFrame <= loop.now()) {
        m_nextFrame = loop.now() + AppController::frameInterval;
    }
    for (const MotionSample& sample : samples) {
        const double at = sample.timestamp + headphoneOffset;
        // Both conditions are checked again after each frame, because a frame may stop or suspend
        // the timer. A frame due exactly at the sample's time runs first. With the next frame at
        // 980.0083 and a sample at 980.0173, frames run at 980.0083 and 980.0167, then the sample
        // arrives.
        while (loop.frameTimerRuns() && nextFrame() <= at) {
            loop.advance(std::max(0.0, m_nextFrame - loop.now()));
            frameAndRecord();
            m_nextFrame += AppController::frameInterval;
        }
        loop.advance(std::max(0.0, at - loop.now()));
        const double hostTime = loop.now();
        const std::size_t first = deliver(sample);
        deliveries.push_back({first, input->events().size(), hostTime});
    }
    return deliveries;
}

void ControllerRig::runFrames(double seconds) {
    if (m_nextFrame <= loop.now()) {
        m_nextFrame = loop.now() + AppController::frameInterval;
    }
    const double end = loop.now() + seconds;
    // Unlike play(), this keeps stepping the grid while no frame timer runs; frameAndRecord() then
    // records nothing, but time still passes, so a timer that wakes within the span is picked up.
    while (nextFrame() <= end) {
        loop.advance(std::max(0.0, m_nextFrame - loop.now()));
        frameAndRecord();
        m_nextFrame += AppController::frameInterval;
    }
    // Covers the rest after the last frame, so the clock ends at `end`: 0.02 s from a fresh grid
    // gives two frames and then about 0.0033 s.
    loop.advance(std::max(0.0, end - loop.now()));
}

double ControllerRig::nextFrame() {
    // A resume can only push the next frame later, never bring it forward.
    m_nextFrame = std::max(m_nextFrame, loop.firstTickAfterResume());
    return m_nextFrame;
}

void ControllerRig::pressHotKey(std::uint32_t keyCode) {
    // Throws for an unregistered key, so a test cannot pass because its key press went nowhere.
    if (!hotKeys->press(keyCode, HotKeyManager::controlOption)) {
        throw std::logic_error("no hot key holds key code " + std::to_string(keyCode));
    }
    loop.runPending();
}

std::vector<MouseEvent> ControllerRig::mouseEventsFrom(std::size_t first) const {
    return mouseEventsBetween(first, input->events().size());
}

std::vector<MouseEvent> ControllerRig::mouseEventsBetween(std::size_t first,
                                                          std::size_t end) const {
    std::vector<MouseEvent> mouse;
    const auto& events = input->events();
    // `end` is cut to the list's size, and an empty or reversed range gives no events. Other kinds
    // of event are skipped, so positions in the result are not indices into events().
    for (std::size_t i = first; i < std::min(end, events.size()); ++i) {
        if (const auto* m = std::get_if<MouseEvent>(&events[i])) {
            mouse.push_back(*m);
        }
    }
    return mouse;
}

} // namespace hovrin::test
