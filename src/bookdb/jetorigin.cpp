#include "bookdb/jetorigin.h"

#include "bookdb/booktiming.h"
#include "bookdb/sectionalignment.h"

#include <QCryptographicHash>

namespace jetorigin {

using sqlite::failed;
using sqlite::hasTable;

QString noteToken(quint64 textKey, const QString &note)
{
    return sectionalignment::keyText(textKey) + QLatin1Char(':')
        + QString::fromLatin1(QCryptographicHash::hash(note.toUtf8(), QCryptographicHash::Sha1).toHex());
}

OriginFile::OriginFile(const QString &copy, bool forWriting, QString *error)
    : m_db(sqlite::openFile(copy, forWriting ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY, bookTiming().openWaitMs,
                            error))
{
}

std::optional<Origin> OriginFile::origin() const
{
    sqlite3 *db = m_db.get();
    if (!db || !hasTable(db, "tblJetOrigin"))
        return std::nullopt;
    sqlite::Statement select(db, QStringLiteral("SELECT path, identity, digest FROM tblJetOrigin LIMIT 1"));
    if (!select.step())
        return std::nullopt;
    return Origin{select.columnText(0), select.columnText(1), select.columnText(2)};
}

QSet<QString> OriginFile::takenNotes() const
{
    QSet<QString> taken;
    sqlite3 *db = m_db.get();
    if (!db || !hasTable(db, "tblJetNotesTaken"))
        return taken;
    sqlite::Statement select(db, QStringLiteral("SELECT token FROM tblJetNotesTaken"));
    while (select.step())
        taken.insert(select.columnText(0));
    return taken;
}

bool OriginFile::record(const std::optional<Origin> &origin, const QStringList &taken, QString *error)
{
    sqlite3 *db = m_db.get();
    if (!db)
        return failed(db, sqlite::NotOpenMessage, error);
    if (!sqlite::execute(db, "BEGIN IMMEDIATE", error))
        return false;
    const auto rollBack = [db] {
        sqlite::execute(db, "ROLLBACK");
        return false;
    };
    if (!sqlite::execute(db, OriginTablesSql, error))
        return rollBack();
    if (origin) {
        sqlite::Statement insert(db,
                                 QStringLiteral("INSERT INTO tblJetOrigin(path, identity, digest) VALUES(?, ?, ?)"));
        insert.bindText(1, origin->path);
        insert.bindText(2, origin->identity);
        insert.bindText(3, origin->digest);
        if (!sqlite::execute(db, "DELETE FROM tblJetOrigin", error))
            return rollBack();
        if (!insert.exec())
            return failed(db, insert.error(), error) || rollBack();
    }
    sqlite::Statement add(db, QStringLiteral("INSERT OR IGNORE INTO tblJetNotesTaken(token) VALUES(?)"));
    for (const QString &token : taken) {
        add.reset();
        add.bindText(1, token);
        if (!add.exec())
            return failed(db, add.error(), error) || rollBack();
    }
    return sqlite::execute(db, "COMMIT", error) || rollBack();
}

} // namespace jetorigin
