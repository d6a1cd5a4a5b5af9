/*
 * Reads and stores the reader's notes in tblMain by section ID, keeping no state between calls.
 * The functions that pick out sections with a note share HasNoteSql, so they agree on what counts
 * as one; on a failure they give an empty list and the reason. The store function writes within
 * the transaction its caller holds.
 */
#include "bookdb/booknotes.h"

#include "bookdb/bookschema.h"
#include "bookdb/sectionalignment.h"

namespace booknotes {

namespace {

/// Every ID the statement gives, in its order; none, and why, when it could not be read to the end.
NoteIds idsOf(sqlite3 *db, sqlite::Statement &select)
{
    NoteIds read;
    while (select.step())
        read.ids.append(select.columnInt(0));
    // The loop ends the same way at the last row and at a failure. The IDs gathered so far are
    // dropped, so that a part of the list is not taken for the whole.
    if (!select.readToTheEnd()) {
        read.ids.clear();
        read.error = sqlite::explainedError(db, select.error());
    }
    return read;
}

} // namespace

NoteIds idsInReadingOrder(sqlite3 *db)
{
    if (!db)
        return {{}, sqlite::NotOpenMessage};
    sqlite::Statement select(
        db, QStringLiteral("SELECT ID FROM tblMain WHERE %1 ORDER BY ID").arg(QLatin1String(HasNoteSql)));
    return idsOf(db, select);
}

NoteIds idsMatching(sqlite3 *db, const QString &pattern, const std::optional<QList<qint64>> &among)
{
    NoteIds read;
    if (!db) {
        read.error = sqlite::NotOpenMessage;
        return read;
    }
    // ?1 stands twice but is bound once. The brackets matter: AND binds before OR, so without them
    // a match in the body would let in sections that have no note.
    const QString matches = QStringLiteral("%1 AND (note LIKE ?1 OR body LIKE ?1)").arg(QLatin1String(HasNoteSql));
    if (!among) {
        sqlite::Statement select(db, QStringLiteral("SELECT ID FROM tblMain WHERE %1 ORDER BY ID").arg(matches));
        select.bindText(1, pattern);
        return idsOf(db, select);
    }
    // One statement is run again for each ID, so the result keeps the order of the IDs given. An
    // empty list finds nothing; it does not fall back to the whole book.
    sqlite::Statement select(db, QStringLiteral("SELECT ID FROM tblMain WHERE ID = ?2 AND %1").arg(matches));
    for (const qint64 id : *among) {
        select.reset();
        select.bindText(1, pattern);
        select.bindInt(2, id);
        if (select.step())
            read.ids.append(id);
        // No row may just mean that this ID does not match; only the error text tells a failure
        // apart.
        if (!select.error().isEmpty()) {
            read.ids.clear();
            read.error = sqlite::explainedError(db, select.error());
            break;
        }
    }
    return read;
}

QHash<qint64, Listed> listed(sqlite3 *db, const QList<qint64> &ids, int openingLength)
{
    QHash<qint64, Listed> rows;
    sqlite::Statement select(
        db, QStringLiteral("SELECT page, substr(body, 1, %1), note FROM tblMain WHERE ID = ?").arg(openingLength));
    for (const qint64 id : ids) {
        select.reset();
        select.bindInt(1, id);
        if (select.step())
            rows.insert(id, {int(select.columnInt(0)), select.columnText(1), select.columnText(2)});
    }
    return rows;
}

PlacedNotes placedNotes(sqlite3 *db)
{
    PlacedNotes read;
    if (!db) {
        read.error = sqlite::NotOpenMessage;
        return read;
    }
    // Each note with the texts on either side of its section, which place it in another edition.
    sqlite::Statement select(
        db,
        QStringLiteral("SELECT m.ID, m.page, m.body, m.note, m.roman, "
                       "(SELECT body FROM tblMain p WHERE p.ID < m.ID ORDER BY p.ID DESC LIMIT 1), "
                       "(SELECT body FROM tblMain n WHERE n.ID > m.ID ORDER BY n.ID LIMIT 1) "
                       "FROM tblMain m WHERE %1 ORDER BY m.ID")
            .arg(QLatin1String(HasNoteSql)));
    // The neighbours' keys are taken from the engine's bytes: their texts are never needed whole.
    const auto neighbour = [&select](int column) {
        // A neighbour's subquery gives NULL where there is none. With IDs 1, 4 and 9, a note on 4
        // gets the keys of 1 and 9, and a note on 1 has no previous key.
        return select.columnIsNull(column)
            ? std::nullopt
            : std::optional<quint64>(sectionalignment::textKey(select.columnBytes(column)));
    };
    while (select.step()) {
        Placed note;
        note.id = select.columnInt(0);
        note.page = int(select.columnInt(1));
        note.body = select.columnText(2);
        note.note = select.columnText(3);
        note.part = select.columnText(4).trimmed();
        note.key = sectionalignment::textKey(note.body);
        note.previousKey = neighbour(5);
        note.nextKey = neighbour(6);
        read.notes.append(note);
    }
    if (!select.readToTheEnd()) {
        read.notes.clear();
        read.error = sqlite::explainedError(db, select.error());
    }
    return read;
}

// An UPDATE that matches no row is no error in SQLite, so an ID the table lacks does not make this
// fail.
bool store(sqlite3 *db, const QMap<qint64, QString> &notes, QString *error)
{
    sqlite::Statement update(db, QStringLiteral("UPDATE tblMain SET note = ? WHERE ID = ?"));
    for (auto note = notes.cbegin(); note != notes.cend(); ++note) {
        update.bindText(1, note.value());
        update.bindInt(2, note.key());
        if (!update.exec()) {
            if (error)
                *error = sqlite::explainedError(db, update.error());
            return false;
        }
    }
    return true;
}

} // namespace booknotes
