#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QTcpServer>
#include <cstdint>
#include <vector>

class QTcpSocket;

namespace hovrin::test {

// A plain HTTP server on 127.0.0.1 that records every request it is sent and answers each with
// a fixed status, or holds it unanswered. Runs on the test's Qt event loop.
class CaptureServer : public QObject {
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    explicit CaptureServer(QObject* parent = nullptr);
    // False when no port could be had.
    bool listen();
    std::uint16_t port() const;

    void setStatus(int status) { m_status = status; }
    // Keeps requests unanswered, as a slow service would.
    void setHolding(bool holding) { m_holding = holding; }

    const std::vector<Request>& requests() const { return m_requests; }
    // Connections the client closed before an answer came.
    int abandoned() const { return m_abandoned; }

private:
    void accept();
    void read(QTcpSocket* socket);

    QTcpServer m_server;
    std::vector<Request> m_requests;
    int m_status = 200;
    bool m_holding = false;
    int m_abandoned = 0;
};

} // namespace hovrin::test
