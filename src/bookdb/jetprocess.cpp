// The reading of a Jet book in a process of its own, so that no damage in the
// file can take the reader down: libmdb fails on some.
#include "bookdb/jetbook.h"

#include "app/logging.h"
#include "app/writeall.h"

#include <QByteArray>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace jetbook {

// The reading process: this same program, started again with the variables
// below set. It reads the book before the program's own start, writes what it
// read to the pipe it was given, and ends.
namespace {

const char *const PipeVariable = "TREVOK_JET_READER_PIPE";
const char *const BookVariable = "TREVOK_JET_READER_BOOK";
/// The pipe's number in the reading process.
constexpr int PipeInChild = 3;
/// A reading that says nothing for this long is taken to be stuck in a damaged file.
constexpr int QuietLimitMs = 30000;

// What the reading process writes: records of a kind byte and their data.
constexpr char ProgressRecord = 'P'; // one byte: the share read
constexpr char ResultRecord = 'R'; // a 64-bit length, then the rows or the error (QDataStream)

QByteArray encodeResult(const Read &read)
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out << read.error << qint64(read.rows.size());
    for (const BookRow &row : read.rows)
        out << qint32(row.ID) << qint32(row.page) << bool(row.roman) << row.roman.value_or(QString()) << row.body
            << bool(row.note) << row.note.value_or(QString());
    QByteArray record(1, ResultRecord);
    QDataStream(&record, QIODevice::Append) << qint64(payload.size());
    return record + payload;
}

std::optional<Read> decodeResult(const QByteArray &payload)
{
    QDataStream in(payload);
    Read read;
    qint64 count = 0;
    in >> read.error >> count;
    if (in.status() != QDataStream::Ok || count < 0)
        return std::nullopt;
    for (qint64 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        BookRow row;
        qint32 id = 0;
        qint32 page = 0;
        bool hasRoman = false;
        bool hasNote = false;
        QString roman;
        QString note;
        in >> id >> page >> hasRoman >> roman >> row.body >> hasNote >> note;
        row.ID = id;
        row.page = page;
        if (hasRoman)
            row.roman = roman;
        if (hasNote)
            row.note = note;
        read.rows.append(row);
    }
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    return read;
}

/// Runs before main() in every program that holds this file; does nothing unless started as the reading process.
__attribute__((constructor)) void readAsChild()
{
    const char *pipe = std::getenv(PipeVariable);
    const char *book = std::getenv(BookVariable);
    if (!pipe || !book)
        return;
    const int out = std::atoi(pipe);
#if !defined(__SANITIZE_ADDRESS__)
    // A damaged length may ask for any amount of memory: the reading gets
    // a few times what the book itself could need, and fails beyond it.
    struct stat status { };
    if (::stat(book, &status) == 0) {
        const rlim_t limit = (rlim_t(1) << 30) + rlim_t(status.st_size) * 16;
        const struct rlimit memory {
            limit, limit
        };
        ::setrlimit(RLIMIT_AS, &memory);
    }
#endif
    const Read read = readHere(QFile::decodeName(book), [out](int share) {
        const char record[2] = {ProgressRecord, char(share)};
        writeAll(out, record, sizeof record);
    });
    const QByteArray result = encodeResult(read);
    _exit(writeAll(out, result.constData(), size_t(result.size())) ? 0 : 1);
}

/// How the reading process ended, in a line for the log.
QString endOf(int status)
{
    if (WIFSIGNALED(status))
        return QStringLiteral("stopped by signal %1 (%2)")
            .arg(WTERMSIG(status))
            .arg(QString::fromLocal8Bit(strsignal(WTERMSIG(status))));
    return QStringLiteral("ended with status %1").arg(WEXITSTATUS(status));
}

} // namespace

Read read(const QString &path, const std::function<void(int)> &progress, const std::function<bool()> &cancelled)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return readHere(path, progress);
    const QByteArray pipeSetting = QByteArray(PipeVariable) + '=' + QByteArray::number(PipeInChild);
    const QByteArray bookSetting = QByteArray(BookVariable) + '=' + QFile::encodeName(path);
    std::vector<char *> environment;
    for (char **variable = environ; *variable; ++variable)
        if (std::strncmp(*variable, "TREVOK_JET_READER_", 18) != 0)
            environment.push_back(*variable);
    environment.push_back(const_cast<char *>(pipeSetting.constData()));
    environment.push_back(const_cast<char *>(bookSetting.constData()));
    environment.push_back(nullptr);
    char name[] = "trevok-jet-reader";
    char *arguments[] = {name, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], PipeInChild);
#if !defined(__SANITIZE_ADDRESS__)
    // What libmdb prints of the damage it meets means nothing to a reader; the damage is told.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
#endif
    pid_t child = 0;
    const int spawned = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, arguments, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        qCWarning(lcTrevok) << "the Jet book is read in this process: no reading process could be started:"
                            << std::strerror(spawned);
        return readHere(path, progress);
    }

    QByteArray received;
    std::optional<Read> result;
    bool stopped = false;
    bool ended = false;
    QElapsedTimer quiet;
    quiet.start();
    for (;;) {
        if (cancelled && cancelled()) {
            stopped = true;
            break;
        }
        pollfd waiting{fds[0], POLLIN, 0};
        const int ready = ::poll(&waiting, 1, 100);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0) {
            if (quiet.elapsed() > QuietLimitMs)
                break;
            continue;
        }
        char block[1 << 16];
        const ssize_t n = ::read(fds[0], block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        // The pipe closes when the reading process ends.
        ended = n == 0;
        if (n <= 0)
            break;
        quiet.restart();
        received.append(block, n);
        // Progress as it comes; the result once it is whole.
        while (!received.isEmpty() && received[0] == ProgressRecord && received.size() >= 2) {
            if (progress)
                progress(quint8(received[1]));
            received.remove(0, 2);
        }
    }
    ::close(fds[0]);
    int status = 0;
    // A reading that has not ended is stuck, or no longer wanted.
    if (!ended) {
        ::kill(child, SIGKILL);
        if (!stopped)
            qCWarning(lcTrevok) << "the reading of the Jet book" << path << "said nothing for" << QuietLimitMs / 1000
                                << "seconds, and was stopped";
    }
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    if (stopped)
        return Read();
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && received.size() >= 9 && received[0] == ResultRecord) {
        qint64 length = 0;
        QDataStream(received.mid(1, 8)) >> length;
        if (length == received.size() - 9)
            result = decodeResult(received.mid(9));
    }
    if (result)
        return *result;
    qCWarning(lcTrevok) << "the reading of the Jet book" << path << endOf(status);
    Read broken;
    broken.error = QStringLiteral("it is damaged: reading it broke off.");
    return broken;
}

} // namespace jetbook
