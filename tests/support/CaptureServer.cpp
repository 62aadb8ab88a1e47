/*
 * Accepts loopback connections, gathers each request over as many reads as it takes, records it,
 * and then answers or holds it. The bytes so far and the "answered" mark are dynamic properties of
 * the socket, which is how accept(), read() and answer() share the state of one connection. Every
 * answer closes its connection.
 */
#include "support/CaptureServer.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <algorithm>
#include <utility>

namespace hovrin::test {

namespace {

// Headers larger than this are not from our client.
constexpr qsizetype maxHeaderBytes = 64 * 1024;

} // namespace

CaptureServer::CaptureServer(QObject* parent) : QObject(parent) {
    connect(&m_server, &QTcpServer::newConnection, this, &CaptureServer::accept);
}

bool CaptureServer::listen() {
    // Port 0 lets the system pick a free port, which port() then reports.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

std::uint16_t CaptureServer::port() const {
    return m_server.serverPort();
}

void CaptureServer::accept() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setProperty("answered", false);
        m_peakConnections = std::max(m_peakConnections, ++m_connections);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            --m_connections;
            if (!socket->property("answered").toBool())
                ++m_abandoned;
            socket->deleteLater();
        });
    }
}

void CaptureServer::read(QTcpSocket* socket) {
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    socket->setProperty("buffer", buffer);
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        if (buffer.size() > maxHeaderBytes)
            socket->abort();
        return;
    }
    Request request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    // The 4 is the length of "\r\n\r\n". With headerEnd 100 and a length of 20, nothing is
    // recorded until the buffer holds 124 bytes; a later readyRead carries on.
    if (buffer.size() - headerEnd - 4 < length)
        return;
    request.body = buffer.mid(headerEnd + 4, length);
    socket->setProperty("buffer", QByteArray());
    m_requests.push_back(request);
    if (m_holding) {
        m_held.emplace_back(socket);
        return;
    }
    answer(socket);
}

int CaptureServer::answerHeld() {
    int answered = 0;
    // Emptying m_held first means no request is answered twice. A socket deleted meanwhile reads
    // as null and is not counted.
    for (const QPointer<QTcpSocket>& socket : std::exchange(m_held, {})) {
        if (socket && socket->state() == QAbstractSocket::ConnectedState) {
            answer(socket);
            ++answered;
        }
    }
    return answered;
}

void CaptureServer::answer(QTcpSocket* socket) {
    // Marked before disconnecting, because the disconnected handler counts an unmarked socket as
    // abandoned.
    socket->setProperty("answered", true);
    socket->write("HTTP/1.1 " + QByteArray::number(m_status) +
                  " Status\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    socket->disconnectFromHost();
}

} // namespace hovrin::test
