// The update check against servers that never end a reply: one that streams a
// chunked body of gigabytes and one that trickles a byte at a time. The check
// must end on its own, holding no more than its cap.
#include "support/process_status.h"
#include "shell_fixture.h"

#include "materials/update_check.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// A loopback server that answers every request with a chunked body: either a
// flood of `total` bytes sent as fast as the client takes them, or one byte
// per tick of `trickleMs` for as long as the client stays.
class TEndlessHttpServer : public QObject {
public:
    explicit TEndlessHttpServer(qint64 total, int trickleMs = 0) : FTotal(total), FTrickleMs(trickleMs)
    {
        QObject::connect(&FServer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = FServer.nextPendingConnection()) {
                s->setParent(this);
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { request(s); });
                QObject::connect(s, &QTcpSocket::bytesWritten, this, [this, s] { pump(s); });
                QObject::connect(s, &QTcpSocket::disconnected, this, [this] { FClientLeft = true; });
            }
        });
        FServer.listen(QHostAddress::LocalHost);
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/versions").arg(FServer.serverPort()); }
    qint64 bodyBytesSent() const { return FSent; }
    bool clientLeft() const { return FClientLeft; }

private:
    void request(QTcpSocket* s)
    {
        FRequest += s->readAll();
        if (FAnswering || !FRequest.contains("\r\n\r\n"))
            return;
        FAnswering = true;
        s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n");
        if (FTrickleMs > 0) {
            auto* t = new QTimer(s);
            QObject::connect(t, &QTimer::timeout, s, [this, s] {
                if (s->state() != QAbstractSocket::ConnectedState)
                    return;
                s->write("1\r\nx\r\n");
                ++FSent;
            });
            t->start(FTrickleMs);
            return;
        }
        pump(s);
    }
    // Keeps about a megabyte queued, no more, until the whole body is out.
    void pump(QTcpSocket* s)
    {
        if (FTrickleMs > 0 || !FAnswering || FDone || s->state() != QAbstractSocket::ConnectedState)
            return;
        static const QByteArray piece(64 << 10, 'a');
        static const QByteArray chunk = QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
        while (s->bytesToWrite() < (1 << 20) && FSent < FTotal) {
            s->write(chunk);
            FSent += piece.size();
        }
        if (FSent >= FTotal) {
            s->write("0\r\n\r\n");
            FDone = true;
        }
    }

    QTcpServer FServer;
    QByteArray FRequest;
    qint64 FTotal;
    int FTrickleMs;
    qint64 FSent = 0;
    bool FAnswering = false;
    bool FDone = false;
    bool FClientLeft = false;
};

// Resident memory of this process in bytes, from the kernel's own count.
qint64 residentBytes()
{
    const long long kib = processStatusKiB("VmRSS:");
    return kib < 0 ? -1 : kib * 1024;
}

bool runToEnd(TUpdateCheck& c, const QString& url, int boundMs)
{
    bool done = false;
    QObject::connect(&c, &TUpdateCheck::finished, &c, [&done] { done = true; });
    if (!c.start(url))
        return false;
    return waitUntil([&] { return done; }, boundMs);
}

} // namespace

TEST(UpdateCheckLimits, ChunkedReplyOfGigabytesIsCutAtTheCap)
{
    const qint64 twoGiB = qint64(2) << 30;
    TEndlessHttpServer server(twoGiB);
    TUpdateCheck c;
    int asked = 0;
    c.askNewVersion = [&asked](const QString&) {
        ++asked;
        return false;
    };
    const qint64 before = residentBytes();
    ASSERT_GT(before, 0);
    // A generous bound: the whole body would take far longer and far more memory.
    ASSERT_TRUE(runToEnd(c, server.url(), 60000));
    EXPECT_LT(residentBytes() - before, qint64(64) << 20);
    EXPECT_FALSE(c.lastResult().versionPageRead);
    EXPECT_EQ(c.lastResult().error, QStringLiteral("The reply is larger than 1048576 bytes."));
    EXPECT_LT(server.bodyBytesSent(), twoGiB / 8);
    EXPECT_EQ(asked, 0);
}

TEST(UpdateCheckLimits, TricklingServerIsGivenUpAtTheDeadline)
{
    // A byte every 20 ms keeps restarting a 10 s transfer time-out for ever.
    TEndlessHttpServer server(0, 20);
    TUpdateCheck c;
    c.setTimeoutMs(10000);
    c.setDeadlineMs(400);
    ASSERT_TRUE(runToEnd(c, server.url(), 60000));
    EXPECT_FALSE(c.lastResult().versionPageRead);
    EXPECT_EQ(c.lastResult().error, QStringLiteral("No complete reply within 400 ms."));
    EXPECT_FALSE(c.isRunning());
    // The check let go of the connection; a later check may start.
    ASSERT_TRUE(waitUntil([&] { return server.clientLeft(); }, 60000));
    const qint64 sent = server.bodyBytesSent();
    EXPECT_GT(sent, 0);
    EXPECT_TRUE(c.start(server.url()));
}

TEST(UpdateCheckLimits, DeclaredLengthOverTheCapIsNotDownloaded)
{
    TCannedHttpServer server;
    server.set(QStringLiteral("/v"), 200, QByteArray((1 << 20) + 1, 'a') + "\nlatest=99999\n");
    TUpdateCheck c;
    int asked = 0;
    c.askNewVersion = [&asked](const QString&) {
        ++asked;
        return false;
    };
    ASSERT_TRUE(runToEnd(c, server.url(QStringLiteral("/v")), 60000));
    EXPECT_FALSE(c.lastResult().versionPageRead);
    EXPECT_EQ(c.lastResult().error, QStringLiteral("The reply is larger than 1048576 bytes."));
    EXPECT_EQ(asked, 0);
    // Exactly at the cap is still read.
    server.set(QStringLiteral("/w"), 200, "latest=99999\n" + QByteArray((1 << 20) - 13, ' '));
    TUpdateCheck d;
    d.askNewVersion = [&asked](const QString&) {
        ++asked;
        return false;
    };
    ASSERT_TRUE(runToEnd(d, server.url(QStringLiteral("/w")), 60000));
    EXPECT_TRUE(d.lastResult().versionPageRead) << d.lastResult().error.toStdString();
    EXPECT_EQ(asked, 1);
}
