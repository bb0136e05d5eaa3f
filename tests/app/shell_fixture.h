#pragma once
// Shared pieces of the shell tests: a private per-user folder per test, an
// options file as a user who accepted the terms would have it, captured web
// addresses, and a small HTTP server on loopback that answers canned replies.
#include "app/frm_documents.h"
#include "app/frm_hidewright.h"
#include "ui/prompts.h"
#include "ui/web_links.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <functional>

inline void writeFileBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

inline QByteArray readFileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// Runs the event loop until `done` holds or the time is up; true when it held.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        FOldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", FHome.path().toUtf8());
        TPrompts::clearScript();
        TfrmHidewright::startupDocumentsGateForTests = nullptr;
        TfrmDocuments::setModalRunner(nullptr);
        setUrlOpener([this](const QUrl& u) {
            FOpened << u.toString();
            return true;
        });
    }
    void TearDown() override
    {
        setUrlOpener(nullptr);
        TfrmDocuments::setModalRunner(nullptr);
        TfrmHidewright::startupDocumentsGateForTests = nullptr;
        qputenv("XDG_DATA_HOME", FOldData);
        TPrompts::clearScript();
    }
    QString appFile(const QString& name) const
    {
        return QDir(FHome.path()).filePath(QStringLiteral("hidewright_cad/") + name);
    }
    // An options file after a user's first start: terms accepted, this version.
    void writeAcceptedOptions(const QString& lang = QStringLiteral("en"))
    {
        writeFileBytes(appFile(QStringLiteral("hw_options.ini")),
                       "[Version]\r\nLastLicVer=20240908\r\nAppVersion=3.0.2\r\n[General]\r\nLangID=" +
                           lang.toUtf8() + "\r\n[Demo]\r\nLoadAtStartup=0\r\n");
    }

    QTemporaryDir FHome;
    QByteArray FOldData;
    QStringList FOpened; // addresses handed to the URL service
};

// A tiny HTTP/1.1 server on 127.0.0.1. Each path has a canned reply; a path
// marked silent is accepted and never answered.
class TCannedHttpServer : public QObject {
public:
    struct TReply {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/plain; charset=utf-8";
        bool silent = false;
    };

    TCannedHttpServer()
    {
        QObject::connect(&FServer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = FServer.nextPendingConnection()) {
                s->setParent(this);
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { serve(s); });
            }
        });
        FServer.listen(QHostAddress::LocalHost);
    }
    void set(const QString& path, const TReply& r) { FReplies.insert(path, r); }
    void set(const QString& path, int status, const QByteArray& body) { set(path, TReply{status, body}); }
    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(FServer.serverPort()).arg(path);
    }
    quint16 port() const { return FServer.serverPort(); }
    const QStringList& requests() const { return FRequests; }

private:
    void serve(QTcpSocket* s)
    {
        QByteArray& buf = FBuffers[s];
        buf += s->readAll();
        const int end = buf.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> first = buf.left(buf.indexOf("\r\n")).split(' ');
        const QString path = first.size() > 1 ? QString::fromLatin1(first[1]) : QString();
        buf.clear();
        FRequests << path;
        const TReply r = FReplies.value(path, TReply{404, "not found"});
        if (r.silent)
            return;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + " X\r\nContent-Type: " + r.contentType +
                          "\r\nContent-Length: " + QByteArray::number(r.body.size()) + "\r\nConnection: close\r\n\r\n";
        s->write(head + r.body);
        s->flush();
        s->disconnectFromHost();
    }

    QTcpServer FServer;
    QHash<QString, TReply> FReplies;
    QHash<QTcpSocket*, QByteArray> FBuffers;
    QStringList FRequests;
};
