#pragma once

#include "bookdb/sqlite.h"

#include <QMap>
#include <QString>

/// \brief The reader's notes in the book table: every statement that reads or
/// writes the note column for more than the current row.
namespace booknotes {

/// \brief Sets the notes of sections by ID, inside a transaction the caller
/// holds; false at the first that fails, with the engine's message, explained,
/// in *error. The caller rolls back: the connection's last error still tells
/// whether another program's lock was the cause.
bool store(sqlite3 *db, const QMap<qint64, QString> &notes, QString *error);

} // namespace booknotes
