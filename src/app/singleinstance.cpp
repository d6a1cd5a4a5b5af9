#include "app/singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>
#include <QDeadlineTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

/// How long a later start waits for the running program at each step.
constexpr int AnswerTimeoutMs = 1500;
/// How long a later start keeps asking a running program that does not answer
/// (it may still be starting, or be busy), before it gives up.
constexpr int HandOverTimeoutMs = 10000;

const QByteArray RaiseRequest = QByteArrayLiteral("raise\n");
const QByteArray RaisedAnswer = QByteArrayLiteral("ok\n");

QString runtimeFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

/// The socket's address; false when the path is too long for one.
bool socketAddress(const QString &path, sockaddr_un *address)
{
    const QByteArray bytes = QFile::encodeName(path);
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    if (bytes.size() >= qsizetype(sizeof address->sun_path))
        return false;
    std::memcpy(address->sun_path, bytes.constData(), size_t(bytes.size()));
    return true;
}

/// Waits until fd is ready for the events asked; false on timeout or error.
bool waitFor(int fd, short events)
{
    pollfd entry{fd, events, 0};
    int rc;
    do
        rc = ::poll(&entry, 1, AnswerTimeoutMs);
    while (rc < 0 && errno == EINTR);
    return rc == 1 && (entry.revents & events) != 0;
}

/// True when the process at the other end runs as this user.
bool peerIsThisUser(int fd)
{
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::getuid();
}

/// Closes a descriptor on every path out of a scope.
struct FdCloser {
    int fd;
    ~FdCloser()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

// A later start that has connected and not yet said what it wants.
struct SingleInstance::Caller {
    int fd = -1;
    std::unique_ptr<QSocketNotifier> readable;
    QByteArray received;
    ~Caller() { ::close(fd); }
};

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
    m_callers.clear();
    if (m_listenFd >= 0) {
        delete m_listening;
        ::close(m_listenFd);
        ::unlink(QFile::encodeName(m_socketPath).constData());
    }
}

bool SingleInstance::askRunningToRaise()
{
    sockaddr_un address;
    if (!socketAddress(m_socketPath, &address))
        return false;
    const FdCloser socket{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
    if (socket.fd < 0)
        return false;
    if (::connect(socket.fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        if (errno != EINPROGRESS && errno != EAGAIN)
            return false;
        int error = 0;
        socklen_t length = sizeof error;
        if (!waitFor(socket.fd, POLLOUT) || ::getsockopt(socket.fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0
            || error != 0)
            return false;
    }
    // Whoever listens there must be this user's program, not someone else's.
    if (!peerIsThisUser(socket.fd))
        return false;
    if (!waitFor(socket.fd, POLLOUT)
        || ::send(socket.fd, RaiseRequest.constData(), size_t(RaiseRequest.size()), MSG_NOSIGNAL)
            != RaiseRequest.size())
        return false;
    // The running program answers once it has come to the front.
    QByteArray answer;
    char buffer[16];
    while (!answer.contains('\n') && answer.size() < 16) {
        if (!waitFor(socket.fd, POLLIN))
            return false;
        const ssize_t got = ::recv(socket.fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            return false;
        answer.append(buffer, got);
    }
    return answer.startsWith(RaisedAnswer);
}

void SingleInstance::listen()
{
    sockaddr_un address;
    if (!socketAddress(m_socketPath, &address))
        return; // Later starts will then find no answer and open the book themselves.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return;
    // A socket left by a crashed program is in the way; the lock says it is ours now.
    ::unlink(address.sun_path);
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || ::chmod(address.sun_path, S_IRUSR | S_IWUSR) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return;
    }
    m_listenFd = fd;
    m_listening = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_listening, &QSocketNotifier::activated, this, &SingleInstance::acceptCallers);
}

void SingleInstance::acceptCallers()
{
    for (;;) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        if (!peerIsThisUser(fd)) {
            ::close(fd);
            continue;
        }
        auto caller = std::make_unique<Caller>();
        caller->fd = fd;
        caller->readable = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(caller->readable.get(), &QSocketNotifier::activated, this, [this, fd] { readCaller(fd); });
        m_callers.push_back(std::move(caller));
    }
}

void SingleInstance::readCaller(int fd)
{
    const auto found = std::find_if(m_callers.begin(), m_callers.end(),
                                    [fd](const std::unique_ptr<Caller> &caller) { return caller->fd == fd; });
    if (found == m_callers.end())
        return;
    Caller &caller = **found;
    char buffer[16];
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (got <= 0) {
        dropCaller(caller);
        return;
    }
    caller.received.append(buffer, got);
    if (!caller.received.contains('\n') && caller.received.size() < RaiseRequest.size())
        return;
    if (caller.received.startsWith(RaiseRequest)) {
        Q_EMIT raiseRequested();
        ::send(fd, RaisedAnswer.constData(), size_t(RaisedAnswer.size()), MSG_NOSIGNAL);
    }
    dropCaller(caller);
}

void SingleInstance::dropCaller(Caller &caller)
{
    caller.readable->setEnabled(false);
    // Deferred: the caller's notifier may be the one whose signal is running.
    QMetaObject::invokeMethod(
        this,
        [this, gone = &caller] {
            std::erase_if(m_callers, [gone](const std::unique_ptr<Caller> &kept) { return kept.get() == gone; });
        },
        Qt::QueuedConnection);
}
