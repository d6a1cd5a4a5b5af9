/*
 * Turns a list of rows into a finished SQLite file. writeBook reserves a temporary name beside the
 * target, lets fillBook create the table, rows, edition, indexes and body index in one
 * transaction, closes the connection and then renames the file over the target. Small owner types
 * close the connection, finalize the statements and delete the unfinished file on an early return.
 * The helpers report failure as false plus a text, and each outer step puts its own context before
 * that text.
 */
#include "bookdb/bookwriter.h"

#include "bookdb/bodyindex.h"
#include "bookdb/bookschema.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <system_error>

namespace {

// ID is an alias of SQLite's rowid because it is declared INTEGER PRIMARY KEY, so a repeated ID
// makes the insert fail rather than store a second row.
const char *const TableSql =
    "CREATE TABLE tblMain(ID INTEGER PRIMARY KEY, page INTEGER NOT NULL, roman TEXT, body TEXT NOT NULL, note TEXT)";
const char *const PageIndexSql = "CREATE INDEX idx_page ON tblMain(page)";
const char *const RomanIndexSql = "CREATE INDEX idx_roman ON tblMain(roman, ID)";

// sqlite3_close_v2 accepts a null handle and one that still has unfinalized statements, so this
// closer works on every early return.
struct DbCloser {
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt *stmt) const { sqlite3_finalize(stmt); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

/// Removes the half-built file (and any journal beside it) unless released.
class TemporaryBook {
public:
    explicit TemporaryBook(QString path)
        : m_path(std::move(path))
    {
    }
    // Runs after the connection is closed, because writeBook declares the connection in an inner
    // block; the file is therefore no longer in use when it is removed.
    ~TemporaryBook()
    {
        // An empty path is the mark that release() leaves: the file has been moved and there is
        // nothing to remove.
        if (m_path.isEmpty())
            return;
        QFile::remove(m_path);
        QFile::remove(m_path + QStringLiteral("-journal"));
    }
    TemporaryBook(const TemporaryBook &) = delete;
    TemporaryBook &operator=(const TemporaryBook &) = delete;

    const QString &path() const { return m_path; }
    void release() { m_path.clear(); }

private:
    QString m_path;
};

// Returns false in every case, so a caller can write "return fail(...)"; a null error pointer just
// drops the text.
bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

QString engineError(sqlite3 *db) { return QString::fromUtf8(sqlite3_errmsg(db)); }

bool exec(sqlite3 *db, const char *sql, QString *error)
{
    char *message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    // SQLite may leave the message null, for instance when it has no memory for it, so the
    // connection's own error text stands in. sqlite3_free accepts null.
    const QString text = message ? QString::fromUtf8(message) : engineError(db);
    sqlite3_free(message);
    return fail(error, QStringLiteral("%1: %2").arg(QString::fromUtf8(sql), text));
}

/// Binds text, or NULL for a missing value; an empty text stays an empty text.
int bindText(sqlite3_stmt *stmt, int index, const QByteArray *utf8)
{
    if (!utf8)
        return sqlite3_bind_null(stmt, index);
    // A null pointer would bind NULL, so an empty text needs a real "" here.
    const char *data = utf8->isEmpty() ? "" : utf8->constData();
    // SQLITE_STATIC makes SQLite keep the pointer without copying, so the array must stay alive
    // and unchanged until the statement is reset or bound anew.
    return sqlite3_bind_text64(stmt, index, data, sqlite3_uint64(utf8->size()), SQLITE_STATIC, SQLITE_UTF8);
}

// One prepared statement serves all rows. A failed bind skips the remaining binds and the step,
// and ends in the same error return as a failed step, since neither leaves SQLITE_DONE in rc.
bool insertRows(sqlite3 *db, const QList<BookRow> &rows, QString *error)
{
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT INTO tblMain(ID, page, roman, body, note) VALUES(?, ?, ?, ?, ?)", -1, &raw,
                           nullptr)
        != SQLITE_OK)
        return fail(error, QStringLiteral("cannot prepare the insert: %1").arg(engineError(db)));
    const Statement insert(raw);

    for (const BookRow &row : rows) {
        // The encoded texts must outlive the step because they are bound without a copy.
        const QByteArray body = row.body.toUtf8();
        const QByteArray roman = row.roman ? row.roman->toUtf8() : QByteArray();
        const QByteArray note = row.note ? row.note->toUtf8() : QByteArray();
        int rc = sqlite3_bind_int64(raw, 1, row.ID);
        if (rc == SQLITE_OK)
            rc = sqlite3_bind_int64(raw, 2, row.page);
        if (rc == SQLITE_OK)
            rc = bindText(raw, 3, row.roman ? &roman : nullptr);
        // The body is passed as a present text even when the QString is null, so it is stored as
        // an empty text and does not break NOT NULL.
        if (rc == SQLITE_OK)
            rc = bindText(raw, 4, &body);
        if (rc == SQLITE_OK)
            rc = bindText(raw, 5, row.note ? &note : nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(raw);
        if (rc != SQLITE_DONE)
            return fail(error,
                        QStringLiteral("cannot insert the section with ID %1: %2").arg(row.ID).arg(engineError(db)));
        // A stepped statement must be reset before it takes new values. Clearing the bindings also
        // drops the pointers into the byte arrays that die at the end of this pass.
        sqlite3_reset(raw);
        sqlite3_clear_bindings(raw);
    }
    return true;
}

bool insertEdition(sqlite3 *db, const QString &edition, QString *error)
{
    sqlite3_stmt *raw = nullptr;
    // The result code is not needed here: a failed prepare leaves raw null, which the condition
    // below tests first.
    sqlite3_prepare_v2(db, "INSERT INTO tblEdition(edition) VALUES(?)", -1, &raw, nullptr);
    Statement insert(raw);
    const QByteArray text = edition.toUtf8();
    if (!raw || bindText(raw, 1, &text) != SQLITE_OK || sqlite3_step(raw) != SQLITE_DONE)
        return fail(error, QStringLiteral("cannot record the edition: %1").arg(engineError(db)));
    return true;
}

bool fillBook(sqlite3 *db, const QList<BookRow> &rows, QString *error)
{
    // A failed build throws the whole file away, so it needs no rollback
    // journal and no syncing; that halves the time for a large book. Only the
    // final VACUUM syncs, so the file is on disk before it is renamed into place.
    if (!exec(db, "PRAGMA journal_mode=OFF", error) || !exec(db, "PRAGMA synchronous=OFF", error)
        || !exec(db, "BEGIN", error) || !exec(db, TableSql, error))
        return false;
    if (!insertRows(db, rows, error))
        return false;
    if (!exec(db, EditionTableSql, error) || !insertEdition(db, bookEdition(rows), error))
        return false;
    // Indexes after the rows: one sort instead of a b-tree insert per row.
    if (!exec(db, PageIndexSql, error) || !exec(db, RomanIndexSql, error) || !exec(db, NotesIndexSql, error))
        return false;
    // The body index ships with the book, so no reader builds it on first open.
    QString reason;
    if (!bodyindex::build(db, {}, &reason))
        return fail(error, QStringLiteral("cannot build the body index: %1").arg(reason));
    // VACUUM cannot run inside a transaction and the synchronous setting cannot be changed in one,
    // so COMMIT comes first. The && chain stops at the first failure, whose text stays in error.
    return exec(db, "COMMIT", error) && exec(db, "ANALYZE", error) && exec(db, "PRAGMA synchronous=FULL", error)
        && exec(db, "VACUUM", error) && exec(db, "PRAGMA journal_mode=DELETE", error);
}

bool replaceFile(const QString &from, const QString &to, QString *error)
{
    std::error_code code;
    // Both names are in the same directory, so this is a rename within one file system that
    // replaces an existing target. The overload with an error code reports failure without
    // throwing.
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()),
                            code);
    if (code)
        return fail(
            error,
            QStringLiteral("cannot move the new book to %1: %2").arg(to, QString::fromStdString(code.message())));
    return true;
}

} // namespace

// Each field goes in as "size:bytes", the size counted in UTF-8 bytes. ID 1, page 3, no part label
// and the body "Hi" give "1:11:31:-2:Hi". A missing label is "-" and an empty one "+", so the two
// differ. Row order counts too. Changing this layout changes the edition of every book.
QString bookEdition(const QList<BookRow> &rows)
{
    QCryptographicHash digest(QCryptographicHash::Sha256);
    for (const BookRow &row : rows) {
        // Each field with its length, so that no two texts give the same bytes.
        const QByteArray fields[] = {QByteArray::number(row.ID), QByteArray::number(row.page),
                                     row.roman ? "+" + row.roman->toUtf8() : QByteArray("-"), row.body.toUtf8()};
        for (const QByteArray &field : fields) {
            digest.addData(QByteArray::number(field.size()) + ':');
            digest.addData(field);
        }
    }
    return QString::fromLatin1(digest.result().toHex());
}

bool writeBook(const QString &path, const QList<BookRow> &rows, QString *error)
{
    const QFileInfo target(path);
    if (path.isEmpty() || target.fileName().isEmpty())
        return fail(error, QStringLiteral("no file name given for the book"));
    if (target.isDir())
        return fail(error, QStringLiteral("%1 is a directory").arg(path));

    // The file is made in the target's own directory, which the later rename relies on. Qt
    // replaces the XXXXXX with characters that make the name unique.
    QTemporaryFile placeholder(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    // Deleting is left to TemporaryBook; otherwise the placeholder's destructor would also try to
    // remove the file by its old name.
    placeholder.setAutoRemove(false);
    if (!placeholder.open())
        return fail(error, QStringLiteral("cannot create a file next to %1: %2").arg(path, placeholder.errorString()));
    TemporaryBook building(placeholder.fileName());
    // SQLite opens the file by name from here on and treats its zero length as a new, empty
    // database.
    placeholder.close();
    // The placeholder is private to its owner; a book is for everyone to read.
    QFile::setPermissions(building.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                              | QFileDevice::ReadOther);

    {
        sqlite3 *raw = nullptr;
        const int rc = sqlite3_open_v2(QFile::encodeName(building.path()).constData(), &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // The handle is owned before rc is looked at, because a failed open usually still returns
        // one that must be closed.
        Db db(raw);
        if (rc != SQLITE_OK)
            return fail(error,
                        QStringLiteral("cannot open %1: %2").arg(building.path(), raw ? engineError(raw) : QString()));
        QString reason;
        if (!fillBook(raw, rows, &reason))
            return fail(error, QStringLiteral("cannot build %1: %2").arg(path, reason));
        // Plain sqlite3_close is used because it refuses with an error while statements are still
        // open, whereas the _v2 form would hide that and put off the closing. After a refusal the
        // handle is still open, so it is handed to the _v2 form.
        sqlite3 *open = db.release();
        if (sqlite3_close(open) != SQLITE_OK) {
            sqlite3_close_v2(open);
            return fail(error, QStringLiteral("cannot close %1").arg(building.path()));
        }
    }

    if (!replaceFile(building.path(), path, error))
        return false;
    // From here on the temporary name no longer exists, so the cleanup is called off; before this
    // point every return deletes the file.
    building.release();
    return true;
}
