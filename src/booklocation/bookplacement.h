#pragma once

#include "booklocation/bookcandidates.h"

#include <QString>

/// \brief Where the book found at a candidate path is opened from.
///
/// An installed copy (in a system data folder or the installation's share
/// folder) and a book that cannot be written are copied to the user's data
/// folder first, so that notes can be written; the original is never
/// modified. Any other book is used where it was found.
struct BookPlacement {
    QString path; ///< the file to open
    bool copied = false; ///< a copy was made for this user
    QString error; ///< why a needed copy failed (the original is then opened as it is)
};

BookPlacement placeBookForWriting(const QString &found, const BookPlaces &places);

/// The user's own copy of the book.
QString userBookPath(const BookPlaces &places);

/// The installed book (in a system data folder or the installation's share
/// folder) that would be found first; empty when none is installed.
QString installedBook(const BookPlaces &places);

/// \brief Copies source to target through a temporary file beside target, so
/// that target is never a half copy; the copy is the user's alone to read and
/// write. False with the reason in *error when that failed.
bool copyWhole(const QString &source, const QString &target, QString *error);
