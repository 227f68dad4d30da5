#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

// A tiny HTTP/1.1 server on 127.0.0.1 (port chosen by the system) for tests
// of the network services. It answers every request with the reply that
// `respond` builds, or never answers when the reply says so, and keeps a copy
// of each request it received.
class LoopbackHttpServer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers;  // names in lower case
        QByteArray body;
    };
    struct Reply {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        bool neverAnswer = false;  // hold the connection open without a reply
        // When above 0: send the whole answer one byte per this many
        // milliseconds (a server that trickles).
        int trickleEveryMs = 0;
    };

    explicit LoopbackHttpServer(QObject* parent = nullptr);

    bool start();
    quint16 port() const { return m_server.serverPort(); }
    // "http://127.0.0.1:<port>"
    QString baseUrl() const;

    void setReply(const Reply& reply);
    void setResponder(std::function<Reply(const Request&)> respond) { m_respond = std::move(respond); }

    const QList<Request>& requests() const { return m_requests; }

private:
    void onNewConnection();
    static void trickle(QTcpSocket* socket, const QByteArray& body, int everyMs);

    QTcpServer m_server;
    std::function<Reply(const Request&)> m_respond;
    QList<Request> m_requests;
};
