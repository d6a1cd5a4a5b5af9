#pragma once

#include "bookdb/sqlite.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

/// \brief The reader's notes in the book table, read and written for more than
/// the current row: listed, read for the notes' files, set by section ID.
namespace booknotes {

/// The sections that have a note, or why they could not be listed.
struct NoteIds {
    /// In reading order.
    QList<qint64> ids;
    /// Another program holds the book, a damaged file, the book not open; empty when listed.
    QString error;
};

/// \brief The IDs of every section that has a note, in reading order. Only the
/// notes index is read, however large the book: a list of thousands of notes
/// shows at once, and reads the rest of a row when it shows it.
NoteIds idsInReadingOrder(sqlite3 *db);

/// \brief The IDs of the sections that have a note whose note or text matches
/// \a pattern (the reader's LIKE dialect, bound as a value), in reading order.
/// Only the sections of the notes index are read, not the whole book; with
/// \a among, only those sections (a list narrowed as the reader types).
NoteIds idsMatching(sqlite3 *db, const QString &pattern, const std::optional<QList<qint64>> &among = std::nullopt);

/// What a list of notes shows of one section.
struct Listed {
    int page = 0;
    /// The section's text up to the length asked for.
    QString opening;
    QString note;
};

/// \brief The page, first characters and note of each section asked for, by
/// ID. A section that cannot be read is left out: a list shows it as unknown
/// and asks again when it shows it next.
QHash<qint64, Listed> listed(sqlite3 *db, const QList<qint64> &ids, int openingLength);

/// A note with what places it by text in any edition of the book.
struct Placed {
    qint64 id = 0;
    int page = 0;
    QString body;
    QString note;
    /// The part of the book ("Part One"), empty when the section has none.
    QString part;
    /// The keys (sectionalignment::textKey) of the section's text and of the texts on either side; nothing at
    /// either end of the book.
    quint64 key = 0;
    std::optional<quint64> previousKey;
    std::optional<quint64> nextKey;
};

/// Every note of the book with its place, or why they could not be read.
struct PlacedNotes {
    /// In reading order.
    QList<Placed> notes;
    QString error;
};

/// \brief Every section that has a note, in reading order, each with the keys
/// of the texts that place it, read in one pass through the notes index.
PlacedNotes placedNotes(sqlite3 *db);

/// \brief Sets the notes of sections by ID, inside a transaction the caller
/// holds; false at the first that fails, with the engine's message, explained,
/// in *error. The caller rolls back: the connection's last error still tells
/// whether another program's lock was the cause.
bool store(sqlite3 *db, const QMap<qint64, QString> &notes, QString *error);

} // namespace booknotes
