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
