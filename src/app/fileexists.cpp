/*
 * Tells whether a path leads to a file, and finds names still free. FileExists tries to open the
 * file, while the naming functions only look names up, so there a folder counts as taken too.
 * freshFileName splits a path and leaves the counting to unusedFileName.
 */
#include "app/fileexists.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

bool FileExists(const QString &path)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        return false;
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK keeps the open of a named pipe without a writer from waiting.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == EACCES || errno == EPERM;
    struct stat info { };
    // A folder also opens read-only on Unix, so the descriptor's type has to be asked.
    const bool isFile = ::fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
    ::close(fd);
    return isFile;
#else
    if (QFileInfo(path).isDir())
        return false;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        return true;
    return file.error() == QFileDevice::PermissionsError;
#endif
}

QString unusedFileName(const QString &folder, const QString &base, const QString &extension)
{
    QString name = QDir(folder).filePath(base + extension);
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = QDir(folder).filePath(QStringLiteral("%1-%2%3").arg(base).arg(n).arg(extension));
    return name;
}

QString freshFileName(const QString &path)
{
    const QFileInfo info(path);
    // A folder is no name to replace: the dialog that shows it asks for one.
    if (path.isEmpty() || !info.exists() || info.isDir())
        return path;
    const QString extension = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QString base = info.completeBaseName();
    // One of a row of names this gave ("list-2" beside "list") counts on from the row's last.
    static const QRegularExpression numbered(QStringLiteral("-\\d+$"));
    const QString first = QString(base).remove(numbered);
    // The number is dropped only beside its unnumbered file: "report-2024.pdf" without
    // "report.pdf" becomes "report-2024-2.pdf", not "report-2.pdf".
    if (first != base && QFileInfo::exists(QDir(info.path()).filePath(first + extension)))
        base = first;
    return unusedFileName(info.path(), base, extension);
}
