#pragma once

#include "support/ChildProcess.h"
#include "support/ScratchDirectory.h"

#include <filesystem>
#include <memory>
#include <string>

namespace hovrin::test {

// https_server.py on 127.0.0.1 with a certificate made for this run, which only the test
// process trusts (added to Qt's default TLS configuration). Serves `root`.
class TestHttpsServer {
public:
    explicit TestHttpsServer(const std::filesystem::path& root);
    // Empty when it runs; else why not.
    const std::string& failure() const { return m_failure; }
    // "https://127.0.0.1:PORT" + path.
    std::string url(const std::string& path) const;
    // The server's certificate (PEM), for a process of its own to trust.
    std::filesystem::path certificate() const { return m_keys.path() / "cert.pem"; }

private:
    ScratchDirectory m_keys{"hovrin-tls"};
    std::unique_ptr<ChildProcess> m_server;
    int m_port = 0;
    std::string m_failure;
};

} // namespace hovrin::test
