/*
 * Plays the remote side of HTTP for tests in the same process, driven by the Qt event loop. A test
 * registers answers by path, hands out addresses built from the port chosen at start, and then
 * lets the loop run. Incoming bytes are gathered per socket until a request is complete; it is
 * then recorded and answered, and the connection is closed. Without a running event loop nothing
 * is accepted or sent.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

/// A small HTTP server on 127.0.0.1 for the discovery tests: serves fixed answers by path
/// and records every request it received.
class LoopbackHttpServer : public QObject {
public:
    // Tests fill this by position, as in {200, "text/xml", body}, so the order of the fields
    // matters.
    struct Answer {
        int status = 200;
        QByteArray contentType = "text/xml";
        QByteArray body;
        /// Never answer: the client has to give up by itself.
        bool silent = false;
    };
    struct Request {
        QByteArray method;
        QByteArray path;
        // Names are stored in lower case, so look them up that way, for example "soapaction".
        QHash<QByteArray, QByteArray> headers;
        QByteArray body;
    };

    LoopbackHttpServer() {
        // Port 0 lets the system pick a free port. Listening starts in the constructor, so url()
        // has the real port from the outset.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            }
        });
    }

    // Replaces an earlier answer for the path. Answers are looked up when a request arrives, so a
    // test can change them between two calls.
    void answer(const QByteArray& path, Answer answer) { m_answers.insert(path, std::move(answer)); }
    QUrl url(const QByteArray& path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2")
                        .arg(m_server.serverPort())
                        .arg(QString::fromLatin1(path)));
    }
    const QList<Request>& requests() const { return m_requests; }
    int count(const QByteArray& path) const {
        int n = 0;
        for (const Request& request : m_requests)
            n += request.path == path;
        return n;
    }

private:
    // Runs once per arrival of data and may see just a part of the request. It returns until head
    // and body are there, and the buffer keeps what has come so far.
    void read(QTcpSocket* socket) {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        Request request;
        // Splitting at the line feed leaves a carriage return on the lines, which the trimming
        // removes.
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> start = lines.first().trimmed().split(' ');
        request.method = start.value(0);
        request.path = start.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            // Cuts at the first colon only, so a value such as a host with a port keeps its own
            // colon.
            const qsizetype colon = lines.at(i).indexOf(':');
            if (colon > 0)
                request.headers.insert(lines.at(i).left(colon).trimmed().toLower(),
                                       lines.at(i).mid(colon + 1).trimmed());
        }
        const qsizetype length = request.headers.value("content-length").toLongLong();
        // The 4 is the blank line's "\r\n\r\n". With the head ending at 100 and a length of 20,
        // 124 bytes are needed. A missing length header counts as 0.
        if (buffer.size() < end + 4 + length)
            return;
        request.body = buffer.mid(end + 4, length);
        buffer.clear();
        m_requests.append(request);
        // An unknown path gets a 404, but the request is already recorded, so count() sees it as
        // well.
        const Answer answer = m_answers.value(request.path, Answer{404, "text/plain", "not found", false});
        if (answer.silent)
            return;
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) + " Status\r\n";
        if (!answer.contentType.isEmpty())
            reply += "Content-Type: " + answer.contentType + "\r\n";
        reply +=
            "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n";
        socket->write(reply + answer.body);
        // Closes only after the pending reply has been written.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QByteArray, Answer> m_answers;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<Request> m_requests;
};
