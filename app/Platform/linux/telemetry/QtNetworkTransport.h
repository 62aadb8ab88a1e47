#pragma once

#include "app/Platform/HttpTransport.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace hovrin {

// Posts over QtNetwork from the main thread: a fresh access manager per request (no cookies,
// cache or credentials carried between requests), no redirects followed, HTTPS only. Every
// request says only `userAgent` about its sender.
class QtNetworkTransport : public HttpTransport {
public:
    struct Options {
        // "Hovrin/<version>"; "Hovrin/0" when empty.
        std::string userAgent;
        // For tests: every request goes over plain HTTP to this port on 127.0.0.1 instead,
        // keeping its path and headers. There is no way to set this from outside the program.
        std::optional<std::uint16_t> loopbackPort;
    };

    QtNetworkTransport() = default;
    explicit QtNetworkTransport(Options options) : m_options(std::move(options)) {}

    std::shared_ptr<HttpCall> post(HttpRequest request,
                                   std::function<void(HttpResult)> done) override;

private:
    Options m_options;
};

} // namespace hovrin
