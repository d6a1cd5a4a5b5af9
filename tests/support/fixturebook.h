#pragma once

#include "bookdb/bookrow.h"

#include <QList>
#include <QString>

/// \brief Small books for tests, built into real SQLite files.
namespace fixture {

/// A row with a NULL part label and no note.
BookRow row(int id, int page, const QString &body);
/// A row with a part label.
BookRow row(int id, int page, const QString &roman, const QString &body);

/// Writes rows to a new book at path; fails the calling test on error.
bool writeBook(const QString &path, const QList<BookRow> &rows);

/// Reads the note of a row through a connection of its own, as another process would.
QVariant readNote(const QString &path, int id);

} // namespace fixture
