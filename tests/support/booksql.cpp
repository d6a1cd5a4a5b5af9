/*
 * Works on a book file through SQLite connections that last for one call each, apart from any the
 * program under test holds. Statements that write go through runSql, on which the pair that blocks
 * and unblocks note changes is built, while highlights are read back over a read-only connection.
 * Errors are logged as warnings, and a writing function also returns false.
 */
#include "support/booksql.h"

#include "bookdb/sqlite.h"

namespace fixture {

bool runSql(const QString &path, const QString &sql)
{
    sqlite3 *raw = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    sqlite::DbHandle db(raw);
    sqlite3_busy_timeout(db.get(), 5000);
    QString error;
    if (!sqlite::execute(db.get(), sql.toUtf8().constData(), &error)) {
        qWarning("fixture SQL failed: %s", qPrintable(error));
        return false;
    }
    return true;
}

bookhighlights::Highlight highlightOn(const BookRow &row, const QString &words, bookhighlights::Colour colour,
                                      const QString &note)
{
    bookhighlights::Highlight highlight;
    highlight.sectionId = row.ID;
    // Counted in UTF-16 units from 0: "lamp" in "The lamp is lit" gives start 4 and length 4.
    // Words that do not occur give -1, which the assertion below is there to catch.
    highlight.start = int(row.body.indexOf(words));
    highlight.length = int(words.size());
    highlight.colour = colour;
    highlight.words = words;
    highlight.note = note;
    Q_ASSERT(highlight.start >= 0);
    return highlight;
}

QList<bookhighlights::Highlight> readHighlights(const QString &path)
{
    sqlite3 *raw = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    sqlite::DbHandle db(raw);
    bookhighlights::Read read = bookhighlights::all(raw);
    if (!read.error.isEmpty())
        qWarning("fixture highlights not read: %s", qPrintable(read.error));
    for (bookhighlights::Highlight &highlight : read.highlights)
        highlight.rowId = 0;
    return read.highlights;
}

bool refuseNoteWrites(const QString &path, const QString &reason)
{
    QString quoted = reason;
    // A quote inside an SQL literal is written twice: can't becomes can''t.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    // The trigger is stored in the book itself, so it binds other connections too until it is
    // dropped. Its name is fixed: a second call before allowNoteWrites fails.
    return runSql(path,
                  QStringLiteral("CREATE TRIGGER refuse_notes BEFORE UPDATE OF note ON tblMain "
                                 "BEGIN SELECT RAISE(ABORT, '%1'); END;")
                      .arg(quoted));
}

bool allowNoteWrites(const QString &path) { return runSql(path, QStringLiteral("DROP TRIGGER refuse_notes;")); }

} // namespace fixture
