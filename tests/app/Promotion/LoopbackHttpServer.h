/*
 * Answers HTTP requests from a table that the test fills through route(), with the reading and
 * writing done by socket signals. There is no thread here: a request is accepted, matched and
 * answered only while the Qt event loop runs, so a test has to wait by processing events. Replies
 * are looked up by path alone, while the log keeps the query as well.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

/// A small HTTP/1.0 server on 127.0.0.1 for the downloads under test: each path answers with
/// a fixed response, and every request target is recorded.
class LoopbackHttpServer : public QObject {
public:
    // The order of the fields matters, because routes are written as brace lists such as {200,
    // picture, "image/png"}.
    struct Response {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/html; charset=utf-8";
        bool sendLength = true;      // without it the body runs until the connection closes
        int trickleMilliseconds = 0; // sends the body a byte at a time, this far apart
    };

    LoopbackHttpServer() {
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
        // No port is given, so the system picks a free one and url() has to ask the server for it.
        m_server.listen(QHostAddress::LocalHost);
    }

    void route(const QString& path, const Response& response) { m_routes.insert(path, response); }
    // The path is joined directly to the port, so it needs its leading slash.
    QUrl url(const QString& path = QString()) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    /// Path and query of each request, in order.
    const QStringList& requests() const { return m_requests; }

private:
    void serve(QTcpSocket* socket) {
        // One buffer per connection, shared by both handlers below and freed when the socket
        // disconnects.
        auto* buffer = new QByteArray;
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
            delete buffer;
            socket->deleteLater();
        });
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            // A request may arrive in pieces; nothing is answered until the blank line that ends
            // its headers.
            if (!buffer->contains("\r\n\r\n"))
                return;
            const QList<QByteArray> requestLine = buffer->left(buffer->indexOf("\r\n")).split(' ');
            buffer->clear();
            // For "GET /two.html?isDark=0 HTTP/1.1" this is "/two.html?isDark=0", and the lookup
            // then uses "/two.html". A line without a second word gives an empty target instead of
            // an index error.
            const QString target = QString::fromUtf8(requestLine.value(1));
            m_requests.append(target);
            const QString path = QUrl(target).path();
            const Response response =
                m_routes.value(path, Response{404, "<html><body>not found</body></html>"});
            QByteArray head = "HTTP/1.0 " + QByteArray::number(response.status) +
                              " X\r\nContent-Type: " + response.contentType + "\r\n";
            if (response.sendLength)
                head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
            head += "Connection: close\r\n\r\n";
            socket->write(head);
            if (response.trickleMilliseconds <= 0) {
                socket->write(response.body);
                // Bytes still waiting to be written are sent before the connection closes.
                socket->disconnectFromHost();
                return;
            }
            auto* timer = new QTimer(socket);
            auto sent = std::make_shared<qsizetype>(0);
            // The body is copied into the handler because the response is gone when the first tick
            // comes. With three bytes and 10 ms, they leave at about 10, 20 and 30 ms, and the
            // tick at 40 closes the connection.
            QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, sent, body = response.body] {
                if (*sent >= body.size()) {
                    timer->stop();
                    socket->disconnectFromHost();
                    return;
                }
                socket->write(body.mid((*sent)++, 1));
            });
            timer->start(response.trickleMilliseconds);
        });
    }

    QTcpServer m_server;
    QHash<QString, Response> m_routes;
    QStringList m_requests;
};
