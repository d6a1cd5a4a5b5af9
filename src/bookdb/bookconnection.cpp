#include "bookdb/bookconnection.h"

#include "bookdb/bodyindex.h"
#include "bookdb/bookfile.h"
#include "bookdb/bookschema.h"
#include "bookdb/booktiming.h"
#include "bookdb/sqlitelike.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

BookTiming &bookTiming()
{
    static BookTiming timing;
    return timing;
}

namespace {

/// The columns the reader needs that the book table lacks, or why the table cannot be read.
QString tableProblem(sqlite3 *db)
{
    sqlite::Statement info(db, QStringLiteral("PRAGMA table_info(tblMain)"));
    QStringList present;
    while (info.step())
        present.append(info.columnText(1).toLower());
    if (!info.isValid() || !info.error().isEmpty())
        return sqlite::explainedError(db, info.error());
    if (present.isEmpty())
        return QStringLiteral("The file holds no book: its table tblMain is missing.");
    QStringList missing;
    for (const char *column : {"id", "page", "roman", "body", "note"})
        if (!present.contains(QLatin1String(column)))
            missing.append(QLatin1String(column));
    if (!missing.isEmpty())
        return QStringLiteral("The book's table tblMain lacks the column(s): ") + missing.join(QStringLiteral(", "))
            + QLatin1Char('.');
    return QString();
}

/// Whether the book's first section can be read; it reads the table's root, so
/// a book damaged there is refused now, not at the first page.
QString firstSectionProblem(sqlite3 *db)
{
    sqlite::Statement first(db, QStringLiteral("SELECT ID, page, roman, body, note FROM tblMain ORDER BY ID LIMIT 1"));
    const bool found = first.step();
    if (!first.isValid() || !first.error().isEmpty())
        return sqlite::explainedError(db, first.error());
    if (!found)
        return QStringLiteral("The book holds no sections: its table tblMain is empty.");
    return QString();
}

/// Why the book cannot be read, judged on a connection that may not write yet:
/// its table and its first section. \a refuse names a file cut off as such.
template<typename Refuse>
QString readingProblem(sqlite3 *db, const QString &path, Refuse refuse)
{
    if (const QString problem = refuse(tableProblem(db)); !problem.isEmpty())
        return problem;
    // Reading the table rolled a crash's journal back: a book still shorter than
    // its header says was cut off by a copy, and has no journal to mend it.
    if (const QString cutOff = bookfile::sizeProblem(path); !cutOff.isEmpty())
        return cutOff;
    return firstSectionProblem(db);
}

/// Why a book that keeps a write-ahead log cannot be read, judged on a copy of
/// it and its log: the engine would change both if it read the book itself.
/// Only a book made by another tool keeps a log, and only until the reader
/// has opened it once, so the copy is made at most once per such book.
/// Nothing when no copy can be made (the temporary folder is full): a book
/// that may well be sound is then judged in place rather than refused.
std::optional<QString> problemOfACopy(const QString &path)
{
    const QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("book"));
    const QString log = path + QStringLiteral("-wal");
    if (!folder.isValid() || !QFile::copy(path, copy)
        || (QFile::exists(log) && !QFile::copy(log, copy + QStringLiteral("-wal"))))
        return std::nullopt;
    QString problem;
    const sqlite::DbHandle handle = sqlite::openFile(copy, SQLITE_OPEN_READWRITE, 0, &problem);
    if (!handle)
        return problem;
    // The copy's size is the book's; the book's own path names it in a message.
    return readingProblem(handle.get(), copy, [&path](const QString &engineProblem) {
        const QString cutOff = bookfile::sizeProblem(path);
        return cutOff.isEmpty() ? engineProblem : cutOff;
    });
}

} // namespace

BookConnection openBookConnection(const QString &path, bool readOnly)
{
    BookConnection opened;
    if (const QString problem = bookfile::openingProblem(path); !problem.isEmpty()) {
        opened.error = problem;
        return opened;
    }
    // Every check that can refuse the book runs before anything writes to it,
    // so that a refused file is left exactly as it was.
    if (bookfile::keepsWriteAheadLog(path)) {
        if (const std::optional<QString> problem = problemOfACopy(path); problem && !problem->isEmpty()) {
            opened.error = *problem;
            return opened;
        }
    }
    // Never create a missing file: a book that is not there is an error, not an empty book.
    // A file on read-only media opens for reading with the same flags.
    sqlite::DbHandle handle = sqlite::openFile(path, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE,
                                               bookTiming().openWaitMs, &opened.error);
    if (!handle)
        return opened;
    sqlite3 *db = handle.get();
    // A file cut off is named so; the engine would only call it malformed.
    const auto refuse = [&path](const QString &engineProblem) {
        const QString cutOff = bookfile::sizeProblem(path);
        return cutOff.isEmpty() ? engineProblem : cutOff;
    };
    // The first read rolls back a journal left by a crash; the reader never deletes one.
    if (const QString problem = readingProblem(db, path, refuse); !problem.isEmpty()) {
        opened.error = problem;
        return opened;
    }
    QString error;
    // One file that can be copied or read from read-only media, and a note that is on disk once stored.
    if (!sqlite::execute(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", &error)) {
        opened.error = refuse(sqlite::explainedError(db, error));
        return opened;
    }
    // A query over a large book reads the index lists of all its trigrams; a
    // cache that holds them (instead of the engine's 2 MB) serves the next
    // query on the same words from memory. Pages are taken only as read, so a
    // small book never fills it.
    sqlite::execute(db, "PRAGMA cache_size=-32768");
    if (!registerLikeFunction(db)) {
        opened.error = sqlite::errorText(db);
        return opened;
    }
    // A book from before the notes' index gets it now, where it can be written;
    // without it the notes are found by reading every section.
    if (!sqlite3_db_readonly(db, "main"))
        sqlite::execute(db, NotesIndexSql);
    opened.indexCurrent = bodyindex::isCurrent(db);
    // From here on the window's thread uses the connection: it never waits long for a lock.
    sqlite3_busy_timeout(db, bookTiming().waitMs);
    opened.db = std::move(handle);
    return opened;
}
