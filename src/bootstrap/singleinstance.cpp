#include "bootstrap/singleinstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

namespace {

/// How long a later start waits for the running program at each step.
constexpr int AnswerTimeoutMs = 1500;
/// How long a later start keeps asking a running program that does not answer
/// (it may still be starting, or be busy), before it gives up.
constexpr int HandOverTimeoutMs = 10000;

const QByteArray RaiseRequest = QByteArrayLiteral("raise\n");
const QByteArray RaisedAnswer = QByteArrayLiteral("ok\n");
/// Longer than any line either side sends: a caller that sends more is not ours.
constexpr qint64 LongestLine = 16;

/// The user's own runtime folder, which Qt keeps readable by this user alone.
QString runtimeFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

} // namespace

SingleInstance::SingleInstance(const QString &bookPath, QObject *parent)
    : QObject(parent)
{
    QString canonical = QFileInfo(bookPath).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QFileInfo(bookPath).absoluteFilePath();
    const QString key =
        QString::fromLatin1(QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
    const QString base = runtimeFolder() + QStringLiteral("/trevok-") + key;
    m_socketPath = base + QStringLiteral(".socket");
    m_lock = std::make_unique<QLockFile>(base + QStringLiteral(".lock"));
    // Only a lock whose program is gone is stale, however old it is.
    m_lock->setStaleLockTime(0);

    // The lock decides who writes the book, not how fast its holder answers:
    // a lock whose program has ended is taken over by tryLock itself, and a
    // living holder is asked until it answers or the time is up.
    QDeadlineTimer deadline(HandOverTimeoutMs);
    for (;;) {
        if (m_lock->tryLock(0)) {
            listen();
            return;
        }
        if (askRunningToRaise()) {
            m_handedOver = true;
            return;
        }
        if (deadline.hasExpired()) {
            m_heldElsewhere = true;
            return;
        }
        QThread::msleep(200);
    }
}

SingleInstance::~SingleInstance()
{
    // The socket goes before the lock: once the lock is free, the socket's
    // name belongs to whoever takes it next.
    if (m_server)
        m_server->close();
}

bool SingleInstance::askRunningToRaise() const
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(AnswerTimeoutMs))
        return false;
    socket.write(RaiseRequest);
    if (!socket.waitForBytesWritten(AnswerTimeoutMs))
        return false;
    // The running program answers once it has come to the front.
    while (!socket.canReadLine() && socket.bytesAvailable() < LongestLine) {
        if (!socket.waitForReadyRead(AnswerTimeoutMs))
            return false;
    }
    return socket.readLine(LongestLine) == RaisedAnswer;
}

void SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by a crashed program is in the way; the lock says the name is ours now.
    QLocalServer::removeServer(m_socketPath);
    if (!m_server->listen(m_socketPath))
        return; // Later starts then find no answer and say the book is open elsewhere.
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::answerCallers);
}

void SingleInstance::answerCallers()
{
    while (QLocalSocket *caller = m_server->nextPendingConnection()) {
        connect(caller, &QLocalSocket::disconnected, caller, &QObject::deleteLater);
        connect(caller, &QLocalSocket::readyRead, this, [this, caller] {
            if (!caller->canReadLine() && caller->bytesAvailable() < LongestLine)
                return; // the rest of the line is still on its way
            if (caller->readLine(LongestLine) == RaiseRequest) {
                Q_EMIT raiseRequested();
                caller->write(RaisedAnswer);
                caller->flush();
            }
            caller->disconnectFromServer();
        });
    }
}
