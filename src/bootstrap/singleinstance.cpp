#include "bootstrap/singleinstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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

/// Opens the lock file at \a path, making it when it is not there; -1 when it cannot be had.
int openLockFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A lock file that this user may only read still takes a lock.
    if (fd < 0)
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    return fd;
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
    // Beside the book, where a start from any session looks. The file stays
    // when the program ends: removing it would let two programs lock two files
    // of one name.
    m_lockPath = canonical + QStringLiteral(".lock");
    m_lockFd = openLockFile(m_lockPath);
    if (m_lockFd < 0) {
        // A book in a folder that cannot be written opens only for reading anyway.
        m_lockPath = base + QStringLiteral(".lock");
        m_lockFd = openLockFile(m_lockPath);
    }

    // The lock decides who writes the book, not how fast its holder answers:
    // a lock whose program has ended is gone with it, and a living holder is
    // asked until it answers or the time is up.
    QDeadlineTimer deadline(HandOverTimeoutMs);
    for (;;) {
        if (tryLock()) {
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
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

bool SingleInstance::tryLock()
{
    // Without a lock file anywhere no other writer can be told apart; the
    // book's own locks still keep two writers' notes whole.
    if (m_lockFd < 0)
        return true;
    return ::flock(m_lockFd, LOCK_EX | LOCK_NB) == 0;
}

QString SingleInstance::holderSocket() const
{
    QFile lockFile(m_lockPath);
    if (lockFile.open(QIODevice::ReadOnly)) {
        const QByteArray name = lockFile.readLine(4096).trimmed();
        if (!name.isEmpty())
            return QFile::decodeName(name);
    }
    return m_socketPath;
}

bool SingleInstance::askRunningToRaise() const
{
    QLocalSocket socket;
    socket.connectToServer(holderSocket());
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
    // A later start from another session (another runtime folder) finds the
    // socket by the name in the lock file; should the name not be written
    // there, it finds no answer and says the book is open elsewhere.
    const QByteArray name = QFile::encodeName(m_server->fullServerName()) + '\n';
    if (m_lockFd >= 0 && ::ftruncate(m_lockFd, 0) == 0) {
        const ssize_t written = ::pwrite(m_lockFd, name.constData(), size_t(name.size()), 0);
        Q_UNUSED(written)
    }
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
