#include "app/Controller/UsageEvents.h"

namespace hovrin {

UsageEvents::~UsageEvents() = default;

void UsageEvents::setSender(Sender sender) {
    m_sender = std::move(sender);
    if (!m_sender) {
        m_queue.clear();
        m_inFlight = false;
    }
}

void UsageEvents::record(std::string_view name, UsageProperties properties) {
    if (!m_sender) {
        return;
    }
    if (m_queue.size() >= capacity) {
        // The front may be in flight; its completion pops it, so the next oldest goes instead.
        m_queue.erase(m_queue.begin() + (m_inFlight ? 1 : 0));
    }
    m_queue.push_back({std::string(name), std::move(properties)});
    sendFront();
}

void UsageEvents::sendFront() {
    struct Send {
        bool inCall = true;
        bool finishedInCall = false;
        bool called = false;
    };
    // A sender that finishes inside its call would otherwise recurse once per event.
    while (!m_inFlight && !m_queue.empty() && m_sender) {
        m_inFlight = true;
        auto send = std::make_shared<Send>();
        auto done = [this, alive = std::weak_ptr<int>(m_alive), send] {
            if (send->called || !alive.lock()) {
                return;
            }
            send->called = true;
            if (send->inCall) {
                send->finishedInCall = true;
                return;
            }
            m_inFlight = false;
            if (!m_queue.empty()) {
                m_queue.pop_front();
            }
            sendFront();
        };
        m_sender(m_queue.front(), done);
        send->inCall = false;
        if (!send->finishedInCall) {
            return;
        }
        m_inFlight = false;
        m_queue.pop_front();
    }
}

} // namespace hovrin
