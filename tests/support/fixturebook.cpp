/*
 * Makes book rows, writes them to a file through the program's own book writer, and reads single
 * notes back with a plain SQL query.
 */
#include "support/fixturebook.h"

#include "bookdb/bookwriter.h"
#include "bookdb/sqlite.h"

#include <QTest>

namespace fixture {

BookRow row(int id, int page, const QString &body)
{
    BookRow r;
    r.ID = id;
    r.page = page;
    r.body = body;
    return r;
}

BookRow row(int id, int page, const QString &roman, const QString &body)
{
    BookRow r = row(id, page, body);
    r.roman = roman;
    return r;
}

bool writeBook(const QString &path, const QList<BookRow> &rows)
{
    QString error;
    // The leading :: picks the book writer's global function rather than this one of the same
    // name.
    if (!::writeBook(path, rows, &error)) {
        qWarning("fixture book not written: %s", qPrintable(error));
        return false;
    }
    return true;
}

QVariant readNote(const QString &path, int id)
{
    sqlite3 *raw = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    sqlite::DbHandle db(raw);
    sqlite::Statement select(db.get(), QStringLiteral("SELECT note FROM tblMain WHERE ID = ?"));
    select.bindInt(1, id);
    // When no row comes back, as for an unknown ID, the result is an invalid QVariant.
    return select.step() ? select.columnValue(0) : QVariant();
}

} // namespace fixture
