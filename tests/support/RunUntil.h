#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>

namespace hovrin::test {

// Runs the Qt event loop until `done` holds, for at most `timeoutMs`; whether it held. The
// bound only keeps a broken bus or server from hanging the suite.
inline bool runUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return done();
}

} // namespace hovrin::test
