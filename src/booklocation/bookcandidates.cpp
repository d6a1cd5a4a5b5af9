/*
 * Builds the ordered list of paths where the book may lie, from folders the platform reports.
 * currentBookPlaces gathers those folders and bookCandidates turns them into full file names,
 * handing over to driveCandidates on Windows. Nothing here looks at the disk for the book, so the
 * order alone expresses preference.
 */
#include "booklocation/bookcandidates.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {

// cleanPath resolves ".." in the text alone: "/opt/x/bin/../share" becomes
// "/opt/x/share/trevok/trevok.mdb".
QString inTrevokFolder(const QString &prefix)
{
    return QDir::cleanPath(prefix) + QStringLiteral("/trevok/") + BookFileName;
}

} // namespace

QStringList driveCandidates(const QString &currentDir)
{
    const auto prefixed = [](const char *prefix) {
        return QString::fromLatin1(prefix) + QStringLiteral("trevok\\") + BookFileName;
    };
    return {prefixed("c:\\"),
            prefixed("d:\\"),
            BookFileName,
            currentDir.trimmed() + QStringLiteral("\\") + BookFileName,
            prefixed("c:\\kvorin\\"),
            prefixed("d:\\kvorin\\"),
            prefixed("c:\\tavrik\\"),
            prefixed("d:\\tavrik\\"),
            prefixed("c:\\zembra\\"),
            prefixed("d:\\zembra\\")};
}

QStringList bookCandidates(const BookPlaces &places)
{
#ifdef Q_OS_WIN
    return driveCandidates(places.currentDir);
#else
    // The installed places come before the current folder, so that a stray
    // book in the folder the reader is started from never wins over them.
    QStringList candidates;
    if (!places.userDataDir.isEmpty())
        candidates << inTrevokFolder(places.userDataDir);
    for (const QString &system : places.systemDataDirs)
        candidates << inTrevokFolder(system);
    if (!places.executableDir.isEmpty())
        candidates << inTrevokFolder(places.executableDir + QStringLiteral("/../share"));
    candidates << BookFileName;
    candidates << places.currentDir.trimmed() + QDir::separator() + BookFileName;
    if (!places.executableDir.isEmpty())
        candidates << QDir::cleanPath(places.executableDir) + QLatin1Char('/') + BookFileName;
    // The first of two equal paths stays, so the order holds. With the executable in /usr/bin, its
    // "../share" entry equals the one from /usr/share.
    candidates.removeDuplicates();
    return candidates;
#endif
}

BookPlaces currentBookPlaces()
{
    BookPlaces places;
    QStringList data = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // The user's folder is among the standard locations too; left in, a book there would count as
    // an installed copy and not be opened in place for writing.
    data.removeAll(user);
    places.userDataDir = user;
    places.systemDataDirs = data;
    places.currentDir = QDir::currentPath();
    places.executableDir = QCoreApplication::applicationDirPath();
    return places;
}
