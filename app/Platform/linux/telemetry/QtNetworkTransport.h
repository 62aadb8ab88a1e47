#pragma once

#include "app/Platform/HttpTransport.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QNetworkAccessManager;

namespace hovrin {

// Posts over QtNetwork from the main thread: no cookies, cache or credentials kept, no
// redirects followed, HTTPS only. Every request says only `userAgent` about its sender.
class QtNetworkTransport : public HttpTransport {
public:
    struct Options {
        // "Hovrin/<version>"; "Hovrin/0" when empty.
        std::string userAgent;
        // For tests: every request goes over plain HTTP to this port on 127.0.0.1 instead,
        // keeping its path and headers. There is no way to set this from outside the program.
        std::optional<std::uint16_t> loopbackPort;
        // Every request through one access manager, so that requests sent one after another
        // share its network thread and connection. Otherwise each request gets a fresh manager
        // of its own, with its own thread, that ends with it.
        bool oneConnection = false;
    };

    QtNetworkTransport();
    explicit QtNetworkTransport(Options options);
    ~QtNetworkTransport() override;

    std::shared_ptr<HttpCall> post(HttpRequest request,
                                   std::function<void(HttpResult)> done) override;

private:
    Options m_options;
    std::unique_ptr<QNetworkAccessManager> m_shared;
};

} // namespace hovrin
