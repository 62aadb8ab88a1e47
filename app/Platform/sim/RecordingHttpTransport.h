#pragma once

#include "app/Platform/HttpTransport.h"

#include <cstddef>
#include <vector>

namespace hovrin {

// Keeps every request and its completion for the test to finish, fail or leave hanging.
class RecordingHttpTransport : public HttpTransport {
public:
    struct Sent {
        HttpRequest request;
        std::function<void(HttpResult)> done;
        std::shared_ptr<bool> aborted;
    };

    std::shared_ptr<HttpCall> post(HttpRequest request,
                                   std::function<void(HttpResult)> done) override;

    // Completes request `index` with `result` unless it was aborted; true when it ran.
    bool finish(std::size_t index, HttpResult result = {true, 200, {}});
    std::size_t abortedCount() const;

    std::vector<Sent> sent;
};

} // namespace hovrin
