#include "booklocation/bookplacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <unistd.h>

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

} // namespace

bool copyWhole(const QString &source, const QString &target, QString *error)
{
    if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
        *error = QStringLiteral("The folder %1 could not be made.").arg(QFileInfo(target).absolutePath());
        return false;
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = in.errorString();
        return false;
    }
    QTemporaryFile out(target + QStringLiteral(".XXXXXX"));
    if (!out.open()) {
        *error = out.errorString();
        return false;
    }
    while (!in.atEnd()) {
        const QByteArray block = in.read(1 << 20);
        if (block.isEmpty() && in.error() != QFileDevice::NoError) {
            *error = in.errorString();
            return false;
        }
        if (out.write(block) != block.size()) {
            *error = out.errorString();
            return false;
        }
    }
    if (!out.flush() || !out.handle() || ::fsync(out.handle()) != 0) {
        *error = out.errorString();
        return false;
    }
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!out.rename(target)) {
        *error = out.errorString();
        return false;
    }
    out.setAutoRemove(false);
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

BookPlacement placeBookForWriting(const QString &found, const BookPlaces &places)
{
    BookPlacement placement;
    placement.path = found;
    const QFileInfo info(found);
    // Mode bits as well as access: root may write anywhere, but a read-only book stays read-only.
    const bool writable = info.isWritable() && (info.permissions() & QFileDevice::WriteOwner);
    if (writable && !isInstalledCopy(found, places))
        return placement;
    const QString target = userBookPath(places);
    if (places.userDataDir.isEmpty() || QFileInfo(target).absoluteFilePath() == info.absoluteFilePath()) {
        placement.error = QStringLiteral("There is no folder of your own to copy the book to.");
        return placement;
    }
    QString error;
    if (QFileInfo::exists(target)) {
        // Never replace a copy that holds the user's notes.
        placement.path = target;
        return placement;
    }
    if (copyWhole(found, target, &error)) {
        placement.path = target;
        placement.copied = true;
    } else {
        placement.error = error;
    }
    return placement;
}
