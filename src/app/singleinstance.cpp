#include "app/singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace {

/// How long a later start waits for the running program to answer.
constexpr int AnswerTimeoutMs = 1500;

const QByteArray RaiseRequest = QByteArrayLiteral("raise\n");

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
    const QString key = QString::fromLatin1(
        QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
    const QString base = runtimeFolder() + QStringLiteral("/trevok-") + key;
    m_socketPath = base + QStringLiteral(".socket");
    m_lock = std::make_unique<QLockFile>(base + QStringLiteral(".lock"));
    // Only a lock whose program is gone is stale, however old it is.
    m_lock->setStaleLockTime(0);

    if (m_lock->tryLock(0)) {
        listen();
        return;
    }
    if (askRunningToRaise()) {
        m_handedOver = true;
        return;
    }
    // The holder does not answer: take the lock over and start as the book's writer.
    m_lock->removeStaleLockFile();
    m_lock->tryLock(0);
    listen();
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

bool SingleInstance::askRunningToRaise()
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(AnswerTimeoutMs))
        return false;
    socket.write(RaiseRequest);
    if (!socket.waitForBytesWritten(AnswerTimeoutMs))
        return false;
    // The running program answers once it has come to the front.
    return socket.waitForReadyRead(AnswerTimeoutMs) && socket.readAll().startsWith("ok");
}

void SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(m_socketPath);
    if (!m_server->listen(m_socketPath))
        return; // Later starts will then find no answer and open the book themselves.
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                if (!socket->readAll().startsWith(RaiseRequest.trimmed()))
                    return;
                Q_EMIT raiseRequested();
                socket->write("ok\n");
                socket->flush();
                socket->disconnectFromServer();
            });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}
