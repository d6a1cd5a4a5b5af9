#pragma once

#include <QString>

/// \brief What can be told about a book file from its bytes, without the engine.
namespace bookfile {

/// \brief Why the file at \a path cannot be a book before the engine reads it:
/// missing, a folder, empty, unreadable, or not beginning as a database does.
/// Empty when none of these.
QString openingProblem(const QString &path);

/// \brief Why the file is shorter than its header says it is: cut off by a copy
/// that did not finish. Empty when the file is whole (or its header does not say).
///
/// A crash in the middle of a commit can leave a header that counts pages the
/// file does not hold yet, with the journal that undoes it beside the book;
/// ask only once the engine has opened the book and rolled that journal back.
QString sizeProblem(const QString &path);

/// \brief Whether the book keeps a write-ahead log: its header says so, or a
/// log lies beside it.
///
/// The engine writes beside such a book as soon as it reads it (it rebuilds
/// the log's index file, and folds the log into the book when it lets go), so
/// it cannot be judged in place without changing it.
bool keepsWriteAheadLog(const QString &path);

} // namespace bookfile
