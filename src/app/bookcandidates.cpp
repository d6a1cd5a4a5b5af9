/*
 * Builds the ordered list of paths where the book may lie, without checking that they exist.
 * currentBookPlaces gathers the folders from Qt, and bookCandidates turns them into paths using
 * only what it is given.
 */
#include "app/bookcandidates.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {

QString inTrevokFolder(const QString &prefix)
{
    return QDir::cleanPath(prefix) + QStringLiteral("/trevok/") + BookFileName;
}

} // namespace

QStringList bookCandidates(const BookPlaces &places)
{
#ifdef Q_OS_WIN
    QStringList candidates;
    const auto prefixed = [](const char *prefix) {
        return QString::fromLatin1(prefix) + QStringLiteral("trevok\\") + BookFileName;
    };
    candidates << prefixed("c:\\") << prefixed("d:\\") << BookFileName
               << places.currentDir.trimmed() + QStringLiteral("\\") + BookFileName << prefixed("c:\\kvorin\\")
               << prefixed("d:\\kvorin\\") << prefixed("c:\\tavrik\\") << prefixed("d:\\tavrik\\")
               << prefixed("c:\\zembra\\") << prefixed("d:\\zembra\\");
    return candidates;
#else
    QStringList candidates;
    if (!places.userDataDir.isEmpty())
        candidates << inTrevokFolder(places.userDataDir);
    const QStringList &system = places.systemDataDirs;
    // Only the first system folder goes ahead of the bare name and the current folder: with A and
    // B the order is A, bare name, current folder, B.
    if (!system.isEmpty())
        candidates << inTrevokFolder(system.constFirst());
    candidates << BookFileName;
    candidates << places.currentDir.trimmed() + QDir::separator() + BookFileName;
    for (qsizetype i = 1; i < system.size(); ++i)
        candidates << inTrevokFolder(system[i]);
    if (!places.executableDir.isEmpty()) {
        // The path is cleaned in inTrevokFolder, so /opt/x/bin gives /opt/x/share/trevok/.
        candidates << inTrevokFolder(places.executableDir + QStringLiteral("/../share"));
        candidates << QDir::cleanPath(places.executableDir) + QLatin1Char('/') + BookFileName;
    }
    // Keeps the first of equal paths, so the order of preference stands.
    candidates.removeDuplicates();
    return candidates;
#endif
}

BookPlaces currentBookPlaces()
{
    BookPlaces places;
    QStringList data = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // The user's folder is taken out so that the first entry left is a system one.
    data.removeAll(user);
    places.userDataDir = user;
    places.systemDataDirs = data;
    places.currentDir = QDir::currentPath();
    places.executableDir = QCoreApplication::applicationDirPath();
    return places;
}
