/*
 * Makes a certificate with openssl, adds it to the authorities Qt uses by default in this process,
 * and starts a Python HTTPS server with it as a child process. A step that fails stores its reason
 * in m_failure and ends the constructor, so callers have to look at failure() before they use
 * url(). The order matters: the server is handed the finished key files, and the port is known
 * only once it runs.
 */
#include "TestHttpsServer.h"

#include "support/ToolCheck.h"

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>

namespace hovrin::test {

TestHttpsServer::TestHttpsServer(const std::filesystem::path& root) {
    const auto python = pythonWith({"ssl", "http.server"});
    if (!python || !onPath("openssl")) {
        m_failure = "python3 with ssl and openssl are needed";
        return;
    }
    const std::string cert = (m_keys.path() / "cert.pem").string();
    const std::string key = (m_keys.path() / "key.pem").string();
    ChildProcess::Options quiet;
    quiet.output = ChildProcess::Stream::discarded();
    quiet.error = ChildProcess::Stream::discarded();
    std::string error;
    auto openssl = ChildProcess::spawn(
        {"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
         "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
         "-keyout", key, "-out", cert},
        quiet, error);
    if (!openssl || openssl->wait(std::chrono::seconds(30)) != 0) {
        m_failure = "openssl could not make a certificate " + error;
        return;
    }
    auto configuration = QSslConfiguration::defaultConfiguration();
    auto authorities = configuration.caCertificates();
    // The certificate is self-signed, so it has to be listed as an authority itself for the
    // handshake to succeed. Appending keeps the system's authorities.
    authorities.append(QSslCertificate::fromPath(QString::fromStdString(cert)));
    configuration.setCaCertificates(authorities);
    QSslConfiguration::setDefaultConfiguration(configuration);

    ChildProcess::Options options;
    options.output = ChildProcess::Stream::pipe();
    m_server = ChildProcess::spawn({*python, HOVRIN_HTTPS_SERVER_SCRIPT, root.string(), cert, key},
                                   options, error);
    if (!m_server) {
        m_failure = "the server did not start: " + error;
        return;
    }
    const auto line = m_server->readLine(std::chrono::seconds(10));
    // atoi gives 0 for text that is not a number, so such a line counts as a failure just like no
    // line at all.
    if (!line || (m_port = std::atoi(line->c_str())) <= 0) {
        m_failure = "the server did not report its port";
    }
}

std::string TestHttpsServer::url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(m_port) + path;
}

} // namespace hovrin::test
