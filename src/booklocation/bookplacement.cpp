#include "booklocation/bookplacement.h"

#include "app/fileexists.h"
#include "app/writeall.h"
#include "bookdb/jetbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

bool isUnder(const QString &path, const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonicalPath = QFileInfo(path).canonicalFilePath();
    return !canonicalFolder.isEmpty() && canonicalPath.startsWith(canonicalFolder + QLatin1Char('/'));
}

bool isInstalledCopy(const QString &path, const BookPlaces &places)
{
    for (const QString &folder : places.systemDataDirs)
        if (isUnder(path, folder))
            return true;
    return !places.executableDir.isEmpty() && isUnder(path, places.executableDir + QStringLiteral("/../share"));
}

/// Why a copy into folder failed, from the system's error number, as the user can act on it.
QString copyCause(int number, const QString &folder)
{
    switch (number) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("The disk that holds %1 has no room left.").arg(folder);
    case EFBIG:
        return QStringLiteral("The book is larger than this system lets a file of yours be.");
    case EACCES:
    case EPERM:
        return QStringLiteral("You have no right to write in the folder %1.").arg(folder);
    case EROFS:
        return QStringLiteral("The folder %1 is on a disk that can only be read.").arg(folder);
    default:
        return QString::fromLocal8Bit(std::strerror(number)) + QLatin1Char('.');
    }
}

/// Makes folder and the folders above it; empty when it is there, otherwise the cause.
QString makeFolder(const QString &folder)
{
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), 0700) == 0)
        return QString();
    const int number = errno;
    struct stat status { };
    if (number == EEXIST) {
        if (::stat(name.constData(), &status) == 0 && S_ISDIR(status.st_mode))
            return QString();
        return QStringLiteral("%1 is a file, not a folder.").arg(folder);
    }
    const QString above = QFileInfo(folder).path();
    if (number == ENOENT && above != folder) {
        if (QString cause = makeFolder(above); !cause.isEmpty())
            return cause;
        if (::mkdir(name.constData(), 0700) == 0 || errno == EEXIST)
            return QString();
        return copyCause(errno, above);
    }
    // A file above the folder: name it, not the folder that cannot be made.
    if (number == ENOTDIR) {
        QString file = above;
        while (QFileInfo(QFileInfo(file).path()).isFile())
            file = QFileInfo(file).path();
        return QStringLiteral("%1 is a file, not a folder.").arg(file);
    }
    return copyCause(number, above);
}

/// Reads into buffer until it is full or the file ends; the bytes read, -1 on an error.
ssize_t readBlock(int fd, char *buffer, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, buffer + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += size_t(n);
    }
    return ssize_t(done);
}

/// Gives temporary the name target unless a file already has it; errno says why not.
bool renameNoReplace(const QByteArray &temporary, const QByteArray &target)
{
    if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system that cannot rename so takes a second name and drops the first.
    if (::link(temporary.constData(), target.constData()) != 0)
        return false;
    ::unlink(temporary.constData());
    return true;
}

/// The user's copy follows \a book: the editions of an SQLite book, the notes of a Jet one.
void follow(BookPlacement &placement, const QString &book)
{
    if (!jetbook::isJet(jetbook::kindOf(book)))
        placement.follows = book;
    else if (placement.jetBook.isEmpty())
        placement.jetBook = book;
}

} // namespace

bool moveIntoPlace(const QString &from, const QString &to, QString *error)
{
    if (renameNoReplace(QFile::encodeName(from), QFile::encodeName(to)))
        return true;
    *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

bool copyWhole(const QString &source, const QString &target, QString *error)
{
    const QString folder = QFileInfo(target).absolutePath();
    if (const QString cause = makeFolder(folder); !cause.isEmpty()) {
        *error = cause;
        return false;
    }
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        *error = QStringLiteral("The book %1 could not be read: %2.")
                     .arg(source, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // A partial copy is named after its target: a crash leaves it beside the copy, never in its place.
    QByteArray temporary = QFile::encodeName(target + QStringLiteral(".XXXXXX"));
    const int out = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (out < 0) {
        *error = copyCause(errno, folder);
        ::close(in);
        return false;
    }
    // Every way out closes both files and removes the partial copy.
    const auto fail = [&](int number) {
        *error = copyCause(number, folder);
        ::close(in);
        ::close(out);
        ::unlink(temporary.constData());
        return false;
    };
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = readBlock(in, block.data(), size_t(block.size()));
        if (n < 0)
            return fail(errno);
        if (n == 0)
            break;
        if (!writeAll(out, block.constData(), size_t(n)))
            return fail(errno);
    }
    // A disk that is full may say so only when the copy is flushed.
    if (::fsync(out) != 0)
        return fail(errno);
    if (::fchmod(out, S_IRUSR | S_IWUSR) != 0)
        return fail(errno);
    if (!renameNoReplace(temporary, QFile::encodeName(target)))
        return fail(errno);
    ::close(in);
    if (::close(out) != 0) {
        *error = copyCause(errno, folder);
        return false;
    }
    return true;
}

QString userBookPath(const BookPlaces &places)
{
    return QDir::cleanPath(places.userDataDir) + QStringLiteral("/trevok/") + BookFileName;
}

QString installedBook(const BookPlaces &places)
{
    for (const QString &candidate : bookCandidates(places))
        if (isInstalledCopy(candidate, places) && QFileInfo(candidate).isFile())
            return candidate;
    return QString();
}

BookPlacement choosePlacement(const QString &found, const BookPlaces &places)
{
    BookPlacement placement;
    placement.path = found;
    const QFileInfo info(found);
    // Mode bits as well as access: root may write anywhere, but a read-only book stays read-only.
    const bool writable = info.isWritable() && (info.permissions() & QFileDevice::WriteOwner);
    const bool installed = isInstalledCopy(found, places);
    // A Jet book is read through the user's copy, wherever it stands.
    if (jetbook::isJet(jetbook::kindOf(found)))
        placement.jetBook = found;
    if (writable && !installed && placement.jetBook.isEmpty())
        return placement;
    const QString target = userBookPath(places);
    if (places.userDataDir.isEmpty() || QFileInfo(target).absoluteFilePath() == info.absoluteFilePath()) {
        placement.error = places.userDataDir.isEmpty() || placement.jetBook.isEmpty()
            ? QStringLiteral("There is no folder of your own to copy the book to.")
            : QStringLiteral("it stands where the reader keeps its own copy of the book. Move it to another "
                             "folder, and start the reader on it there.");
        placement.readOnly = true;
        return placement;
    }
    placement.path = target;
    // Never replace a copy that holds the user's notes.
    if (QFileInfo::exists(target))
        return placement;
    placement.copyFrom = found;
    // The lock that lets one start at a time make the copy lies beside it; a
    // folder that cannot be made is told when the copy is tried.
    makeFolder(QFileInfo(target).absolutePath());
    return placement;
}

void makeCopy(BookPlacement &placement)
{
    if (placement.copyFrom.isEmpty())
        return;
    const QString original = std::exchange(placement.copyFrom, QString());
    // Another start may have made it while this one waited for the lock.
    if (QFileInfo::exists(placement.path))
        return;
    QString error;
    if (copyWhole(original, placement.path, &error)) {
        placement.copied = true;
        return;
    }
    placement.path = original;
    placement.readOnly = true;
    placement.error = error;
}

std::optional<BookPlacement> locateBook(const BookPlaces &places)
{
    for (const QString &candidate : bookCandidates(places)) {
        if (!FileExists(candidate))
            continue;
        BookPlacement placement = choosePlacement(candidate, places);
        // A copy to be made, or a book there to be opened; a copy that is
        // named but gone (and nothing to make it from) lets the search go on.
        if (!placement.copyFrom.isEmpty() || FileExists(placement.path)) {
            if (placement.path == userBookPath(places))
                follow(placement, installedBook(places));
            return placement;
        }
    }
    return std::nullopt;
}

BookPlacement placeNamedBook(const QString &named, const BookPlaces &places)
{
    BookPlacement placement = choosePlacement(named, places);
    if (placement.path == userBookPath(places))
        follow(placement, placement.path != named && placement.jetBook.isEmpty() ? named : installedBook(places));
    return placement;
}

QString bookNotFoundMessage()
{
    return QStringLiteral("Unable to find: ") + BookFileName
        + QStringLiteral("\r\n\r\nPlease make sure it is in the same directory as this program.");
}

BookPlacement placeBookForWriting(const QString &found, const BookPlaces &places)
{
    BookPlacement placement = choosePlacement(found, places);
    makeCopy(placement);
    return placement;
}
