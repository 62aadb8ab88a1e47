#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdint>
#include <vector>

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
    // Answers the requests held so far with the status; how many there were.
    int answerHeld();

    const std::vector<Request>& requests() const { return m_requests; }
    // Connections the client closed before an answer came.
    int abandoned() const { return m_abandoned; }
    // The most connections the client had open at once.
    int peakConnections() const { return m_peakConnections; }

private:
    void accept();
    void read(QTcpSocket* socket);
    void answer(QTcpSocket* socket);

    QTcpServer m_server;
    std::vector<Request> m_requests;
    std::vector<QPointer<QTcpSocket>> m_held;
    int m_status = 200;
    bool m_holding = false;
    int m_abandoned = 0;
    int m_connections = 0;
    int m_peakConnections = 0;
};

} // namespace hovrin::test
