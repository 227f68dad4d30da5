/*
 * Collects the bytes of each loopback connection until they form one whole request, records it,
 * then writes the reply the responder picks and closes the connection. port() and baseUrl() give a
 * usable address only after start() has succeeded. All traffic is handled in Qt signals, so
 * nothing is answered unless an event loop runs.
 */
#include "LoopbackHttpServer.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace {

QByteArray reasonFor(int status) {
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 304: return "Not Modified";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// Parses one complete request from `buffer`; false while more bytes are needed.
bool parseRequest(const QByteArray& buffer, LoopbackHttpServer::Request& out) {
    const int headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) return false;
    // Splitting at the line feed leaves a carriage return on the lines, which the trimmed() calls
    // below remove.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    if (lines.isEmpty()) return false;
    const QList<QByteArray> first = lines.first().trimmed().split(' ');
    out = {};
    out.method = first.value(0);
    out.path = first.value(1);
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        if (colon <= 0) continue;
        out.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // A missing or unreadable length counts as 0, so such a request is complete at the blank line.
    // With headerEnd 50 and length 10, the buffer must hold 64 bytes.
    const int length = out.headers.value("content-length", "0").toInt();
    if (buffer.size() < headerEnd + 4 + length) return false;
    out.body = buffer.mid(headerEnd + 4, length);
    return true;
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(QObject* parent) : QObject(parent) {
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackHttpServer::onNewConnection);
}

bool LoopbackHttpServer::start() { return m_server.listen(QHostAddress::LocalHost, 0); }

QString LoopbackHttpServer::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

void LoopbackHttpServer::setReply(const Reply& reply) {
    m_respond = [reply](const Request&) { return reply; };
}

void LoopbackHttpServer::trickle(QTcpSocket* socket, const QByteArray& body, int everyMs) {
    auto* timer = new QTimer(socket);
    // Shared because the lambda's own captures are const, while the position must advance from
    // tick to tick.
    auto sent = std::make_shared<qsizetype>(0);
    connect(timer, &QTimer::timeout, socket, [socket, timer, body, sent] {
        // Tested before writing, so the close comes one tick after the last byte: 3 bytes at 10 ms
        // go out at 10, 20 and 30, and the close follows at 40.
        if (*sent >= body.size()) {
            timer->stop();
            socket->disconnectFromHost();
            return;
        }
        socket->write(body.mid((*sent)++, 1));
    });
    timer->start(everyMs);
}

void LoopbackHttpServer::onNewConnection() {
    // One signal may stand for several waiting connections, so the queue is drained.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            Request request;
            // A request can arrive in pieces; the buffer keeps them for the next readyRead.
            if (!parseRequest(*buffer, request)) return;
            buffer->clear();
            m_requests.append(request);
            const Reply reply = m_respond ? m_respond(request) : Reply{};
            if (reply.neverAnswer) return;
            QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonFor(reply.status) + "\r\n";
            out += "Content-Type: " + reply.contentType + "\r\n";
            out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
            out += "Connection: close\r\n\r\n";
            out += reply.body;
            if (reply.trickleEveryMs > 0) {
                trickle(socket, out, reply.trickleEveryMs);
                return;
            }
            socket->write(out);
            // Closes only after the pending bytes are written, so the reply isn't cut short.
            socket->disconnectFromHost();
        });
    }
}
