#pragma once

#include <QString>
#include <QStringList>

/// The book's file name.
inline const QString BookFileName = QStringLiteral("trevok.mdb");

/// \brief The places the book may be found in, as the platform reports them.
struct BookPlaces {
    QString userDataDir; ///< e.g. ~/.local/share
    QStringList systemDataDirs; ///< e.g. /usr/local/share, /usr/share
    QString currentDir;
    QString executableDir;
};

/// \brief The ten drive-prefixed candidates the program tries on Windows, in
/// order; currentDir is the current folder as the platform reports it.
QStringList driveCandidates(const QString &currentDir);

/// \brief The candidate paths of the book, in the order they are tried.
///
/// On Windows the drive-prefixed folders are used as they stand (driveCandidates). Elsewhere the
/// drive prefixes map onto the platform's places: the user's data folder, the
/// system data folders, the installation prefix beside the executable, then
/// the bare relative name, the current folder and the executable's own folder.
QStringList bookCandidates(const BookPlaces &places);

/// The places of this machine and process.
BookPlaces currentBookPlaces();
