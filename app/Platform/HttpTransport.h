#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace hovrin {

struct HttpRequest {
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::chrono::seconds timeout{60};
};

struct HttpResult {
    // The server answered (any status); false for a refused URL, a network error or a time-out.
    bool answered = false;
    int status = 0;
    std::string error;
};

// One request in flight. Aborting it ends the request for real (the connection is closed) and
// its completion is then never called; destroying the handle does not abort.
class HttpCall {
public:
    virtual ~HttpCall() = default;
    virtual void abort() = 0;
};

// Posts requests over HTTPS only. Completions run on the main thread, never inside post().
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    virtual std::shared_ptr<HttpCall> post(HttpRequest request,
                                           std::function<void(HttpResult)> done) = 0;
};

} // namespace hovrin
