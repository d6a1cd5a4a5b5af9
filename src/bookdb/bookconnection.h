#pragma once

#include "bookdb/sqlite.h"

#include <QString>

/// \brief A connection to a book as opened, or why it could not be.
struct BookConnection {
    sqlite::DbHandle db;
    QString error;
    /// The body index matches the book's text.
    bool indexCurrent = false;
};

/// \brief Opens the book at \a path for the reader, touching nothing of the
/// caller's, so that it may run on a helper thread.
///
/// A missing file is never created. A journal left beside the book by a crash
/// is rolled back by the engine before the book is judged, so a commit cut off
/// half way leaves the book as it was before it. A file that is no book, is cut
/// off, lacks the reader's columns or holds no section is refused with the
/// reason, and nothing is written to it or beside it: every check that can
/// refuse it runs before the first write, on a copy for a book that keeps a
/// write-ahead log (which the engine changes as soon as it reads it).
BookConnection openBookConnection(const QString &path, bool readOnly);
