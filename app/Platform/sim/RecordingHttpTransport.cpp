/*
 * Nothing is sent: post() appends the request and its callback to `sent`, and the returned handle
 * shares one abort flag with that entry, which finish() checks later.
 */
#include "app/Platform/sim/RecordingHttpTransport.h"

#include <algorithm>
#include <utility>

namespace hovrin {

namespace {

class RecordedCall : public HttpCall {
public:
    explicit RecordedCall(std::shared_ptr<bool> aborted) : m_aborted(std::move(aborted)) {}
    void abort() override { *m_aborted = true; }

private:
    std::shared_ptr<bool> m_aborted;
};

} // namespace

std::shared_ptr<HttpCall> RecordingHttpTransport::post(HttpRequest request,
                                                       std::function<void(HttpResult)> done) {
    auto aborted = std::make_shared<bool>(false);
    sent.push_back({std::move(request), std::move(done), aborted});
    return std::make_shared<RecordedCall>(aborted);
}

bool RecordingHttpTransport::finish(std::size_t index, HttpResult result) {
    // An index that was never posted throws std::out_of_range.
    Sent& entry = sent.at(index);
    if (*entry.aborted || !entry.done)
        return false;
    // Moves the callback out before running it: a callback that posts again may reallocate `sent`
    // and leave `entry` dangling. The emptied slot makes a second finish() return false.
    std::exchange(entry.done, {})(result);
    return true;
}

std::size_t RecordingHttpTransport::abortedCount() const {
    return static_cast<std::size_t>(
        std::count_if(sent.begin(), sent.end(), [](const Sent& s) { return *s.aborted; }));
}

} // namespace hovrin
