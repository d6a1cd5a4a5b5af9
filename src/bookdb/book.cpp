/*
 * Holds one book file as an SQLite connection and reads, searches and changes it. Searches and
 * writes of notes or highlights open the connection on demand, or take over one begun in the
 * background. Those writes run in one transaction through writeCommitted, and their change signals
 * go out after the commit. Typed notes pass through m_notes, which calls back into storeNow; notes
 * it still keeps are laid over the rows read. Closing retries them first, then frees the
 * statements before the connection.
 */
#include "bookdb/book.h"

#include "app/workpool.h"
#include "bookdb/booktiming.h"
#include "bookdb/structurecheck.h"

#include <QFileInfo>
#include <QtConcurrentRun>
#include <algorithm>
#include <utility>

namespace {

// Ends in WHERE so that a caller adds only its condition. rowOf reads these columns by position,
// so their order must match it.
const QString RowColumns = QStringLiteral("SELECT ID, page, roman, body, note FROM tblMain WHERE ");

BookRow rowOf(const sqlite::Statement &select)
{
    BookRow row;
    row.ID = int(select.columnInt(0));
    row.page = int(select.columnInt(1));
    if (!select.columnIsNull(2))
        row.roman = select.columnText(2);
    row.body = select.columnText(3);
    if (!select.columnIsNull(4))
        row.note = select.columnText(4);
    return row;
}

} // namespace

Book::Book(QObject *parent)
    : QObject(parent)
    , m_notes([this](qint64 id, const QString &note, bool waitForLock) { return storeNow(id, note, waitForLock); })
{
    connect(&m_notes, &NoteSaver::failed, this, &Book::noteWriteFailed);
}

Book::~Book() { close(); }

// Naming the same path again keeps the connection and the waiting notes. For another path the
// order counts: close retries those notes on the old connection before they are dropped and the
// new path is set.
void Book::setDatabaseName(const QString &path)
{
    if (path == m_databaseName)
        return;
    close();
    // Unsaved notes belong to the book they were typed for.
    m_notes.clear();
    m_databaseName = path;
}

void Book::setReadOnly(bool readOnly)
{
    if (readOnly == m_openReadOnly)
        return;
    close();
    m_openReadOnly = readOnly;
}

// While the book is closed this tells just the mode asked for; with a connection it also counts a
// file SQLite could open only for reading.
bool Book::isReadOnly() const
{
    if (!m_db)
        return m_openReadOnly;
    if (m_openReadOnly || sqlite3_db_readonly(m_db.get(), "main") == 1)
        return true;
    // A journal beside the book must be creatable for any write to succeed.
    const QFileInfo folder(QFileInfo(m_databaseName).absolutePath());
    return !folder.isWritable();
}

QString Book::quickCheck()
{
    if (const Done opened = ensureOpen(); !opened)
        return opened.error;
    return checkStructure(m_db.get());
}

void Book::openInBackground()
{
    if (m_db || m_opening.isValid())
        return;
    // In the work pool, not Qt's own: the open may wait a moment for another program's lock.
    m_opening = QtConcurrent::run(workPool(), openBookConnection, m_databaseName, m_openReadOnly);
}

// Waits the task out although its result is thrown away: once this returns, no task is still
// opening the book under the former path or mode.
void Book::dropBackgroundOpen()
{
    if (m_opening.isValid()) {
        m_opening.waitForFinished();
        m_opening = QFuture<BookConnection>();
    }
}

Done Book::open()
{
    if (m_db)
        return {};
    // Naming another book or mode closes it, which drops an open under way:
    // one still pending is for this book as it is asked for now.
    BookConnection opened;
    // takeResult waits while the open is still running, so only the rest of it is waited for. The
    // future is emptied after a failure too, which lets the next call try afresh.
    if (m_opening.isValid()) {
        opened = m_opening.takeResult();
        m_opening = QFuture<BookConnection>();
    } else {
        opened = openBookConnection(m_databaseName, m_openReadOnly);
    }
    if (!opened.db)
        return Done::failed(opened.error);
    m_db = std::move(opened.db);
    m_readRow = sqlite::Statement(m_db.get(), RowColumns + QStringLiteral("ID = ?"));
    m_search.attach(m_db.get(), opened.indexCurrent, m_indexProgress);
    return {};
}

Done Book::ensureOpen() { return m_db ? Done() : open(); }

void Book::close()
{
    dropBackgroundOpen();
    if (!m_db)
        return;
    // Must come while the connection is there: retry leads to storeNow, whose ensureOpen would
    // otherwise open the book again in the middle of closing.
    if (!m_notes.isEmpty())
        m_notes.retry();
    // SQLite does not fully close a connection while a prepared statement on it is left, so its
    // users let go first.
    m_readRow = sqlite::Statement();
    m_search.detach();
    m_db.reset();
}

Answer<Keyset> Book::sectionIds(const Criteria &filter)
{
    if (const Done opened = ensureOpen(); !opened)
        return Answer<Keyset>::failed(opened.error, opened.locked);
    Keyset ids;
    if (std::optional<Keyset> run = filter.isEmpty() ? m_search.wholeBookAsRun() : std::nullopt) {
        ids = std::move(*run);
    } else {
        IndexedSearch::Found found = search({&filter}, true, std::nullopt, 0);
        if (!found.ok)
            return Answer<Keyset>::failed(found.error, sqlite::isLocked(m_db.get()));
        // Without a filter the IDs may come in another order. The check costs one pass and spares
        // the sort when they already ascend.
        if (!std::is_sorted(found.ids.cbegin(), found.ids.cend()))
            std::sort(found.ids.begin(), found.ids.end());
        ids.setIds(std::move(found.ids));
    }
    return Answer<Keyset>::of(std::move(ids));
}

// Asks for one row in the search direction, with beside itself left out. With matches 3, 7 and 9
// and beside 7, forward gives 9 and backward 3; without beside, forward gives 3 and backward 9.
// Finding none is a success that holds no ID, unlike a failed search.
Answer<std::optional<qint64>> Book::find(const Criteria &criteria, const Criteria &within, std::optional<qint64> beside,
                                         bool forward)
{
    using Found = Answer<std::optional<qint64>>;
    if (const Done opened = ensureOpen(); !opened)
        return Found::failed(opened.error, opened.locked);
    // Nothing to look for is not a search.
    if (criteria.isEmpty())
        return Found::failed(QStringLiteral("The search could not be run."));
    const IndexedSearch::Found first = search({&criteria, &within}, forward, beside, 1);
    if (!first.ok)
        return Found::failed(first.error, sqlite::isLocked(m_db.get()));
    return Found::of(first.ids.isEmpty() ? std::nullopt : std::optional<qint64>(first.ids.constFirst()));
}

IndexedSearch::Found Book::search(const QList<const Criteria *> &filters, bool ascending, std::optional<qint64> bound,
                                  int limit)
{
    IndexedSearch::Found found = m_search.selectIds(filters, ascending, bound, limit);
    if (found.indexDamaged)
        Q_EMIT bodyIndexDamaged();
    return found;
}

Done Book::rebuildBodyIndex()
{
    if (!m_db || isReadOnly())
        return Done::failed(QStringLiteral("The book can only be read."));
    if (!m_search.rebuild(m_indexProgress))
        return Done::failed(QStringLiteral("The search index could not be built."));
    return {};
}

// Reads the places from up to from + count, cut at the end of ids: of 10 IDs, from 8 with count 5
// gives places 8 and 9. An ID whose row is gone is left out without an error, so fewer rows than
// asked may come back.
RowsRead Book::readRows(const Keyset &ids, qsizetype from, qsizetype count) const
{
    RowsRead read;
    const qsizetype end = std::min(ids.size(), from + count);
    if (!m_db || from < 0 || from >= end)
        return read;
    const auto readOne = [this, &read](qint64 id) {
        m_readRow.reset();
        m_readRow.bindInt(1, id);
        const bool found = m_readRow.step();
        const QString error = m_readRow.error();
        if (found)
            read.rows.append(rowOf(m_readRow));
        // Finish the statement at once so no read lock is held between user actions.
        m_readRow.reset();
        if (error.isEmpty())
            return;
        if (read.error.isEmpty()) {
            read.locked = sqlite::isLocked(m_db.get());
            read.error = sqlite::explainedError(m_db.get(), error);
        }
        if (read.locked)
            return;
        // A damaged note need not cost the section its text: the note alone is then unknown.
        sqlite::Statement withoutNote(m_db.get(),
                                      QStringLiteral("SELECT ID, page, roman, body, NULL FROM tblMain WHERE ID = ?"));
        withoutNote.bindInt(1, id);
        if (withoutNote.step()) {
            // The NULL in the note's place keeps the column order rowOf needs; notesUnreadable
            // tells this row from one that has no note.
            read.rows.append(rowOf(withoutNote));
            read.notesUnreadable.append(id);
        } else {
            read.unreadable.append(id);
        }
    };

    if (end - from == 1) {
        readOne(ids.at(from));
    } else {
        // One statement reads them all under one read lock: a page is read whole or not at all.
        QString sql = RowColumns;
        QVariantList values;
        if (ids.isRun()) {
            sql += QStringLiteral("ID BETWEEN ? AND ?");
            values = {ids.at(from), ids.at(end - 1)};
        } else {
            QStringList marks;
            for (qsizetype i = from; i < end; ++i) {
                marks.append(QStringLiteral("?"));
                values.append(ids.at(i));
            }
            sql += QStringLiteral("ID IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        sqlite::Statement select(m_db.get(), sql + QStringLiteral(" ORDER BY ID"));
        for (int i = 0; i < values.size(); ++i)
            select.bind(i + 1, values[i]);
        while (select.step())
            read.rows.append(rowOf(select));
        if (!select.isValid() || !select.error().isEmpty()) {
            read.rows.clear();
            read.locked = sqlite::isLocked(m_db.get());
            read.error = sqlite::explainedError(m_db.get(), select.error());
            // A damaged book may still give most of its rows one by one.
            if (!read.locked) {
                // Cleared so that the error tells only what the single reads meet: when they all
                // succeed, the page comes back without one.
                read.error.clear();
                select = sqlite::Statement();
                for (qsizetype i = from; i < end && !read.locked; ++i)
                    readOne(ids.at(i));
            }
        }
    }
    // A lock met at the 12th of 20 single reads would leave 11 rows; they are dropped, so the
    // caller never takes a part for the page.
    if (read.locked)
        read.rows.clear();
    for (BookRow &row : read.rows)
        applyKeptNote(row);
    return read;
}

std::optional<int> Book::pageOf(qint64 id) const
{
    if (!m_db)
        return std::nullopt;
    sqlite::Statement select(m_db.get(), QStringLiteral("SELECT page FROM tblMain WHERE ID = ?"));
    select.bindInt(1, id);
    if (!select.step())
        return std::nullopt;
    return int(select.columnInt(0));
}

std::optional<QString> Book::sectionBody(qint64 id) const
{
    if (!m_db)
        return std::nullopt;
    return editionstore::body(m_db.get(), id);
}

QStringList Book::openings() const { return editionstore::openings(m_db.get()); }

std::optional<editionstore::Sections> Book::readSections(QString *error) const
{
    return editionstore::readSections(m_db.get(), error);
}

booknotes::NoteIds Book::noteIds() const { return booknotes::idsInReadingOrder(m_db.get()); }

booknotes::NoteIds Book::noteIdsMatching(const QString &pattern, const std::optional<QList<qint64>> &among) const
{
    return booknotes::idsMatching(m_db.get(), pattern, among);
}

QHash<qint64, booknotes::Listed> Book::listedNotes(const QList<qint64> &ids, int openingLength) const
{
    return booknotes::listed(m_db.get(), ids, openingLength);
}

booknotes::PlacedNotes Book::placedNotes() const { return booknotes::placedNotes(m_db.get()); }

void Book::applyKeptNote(BookRow &row) const
{
    // A note the user typed but that could not be stored yet is the row's note.
    if (const std::optional<QString> kept = m_notes.kept(row.ID))
        row.note = *kept;
}

NoteWrite Book::storeNow(qint64 id, const QString &note, bool waitForLock)
{
    Done written = ensureOpen();
    if (written) {
        sqlite3 *db = m_db.get();
        // A retry on the window's thread never waits: the lock may last a long time.
        if (!waitForLock)
            sqlite3_busy_timeout(db, 0);
        written = writeCommitted([&](sqlite3 *connection, QString *error) {
            return booknotes::store(connection, {{id, note}}, error);
        });
        // The timeout belongs to the connection: left at 0, it would make later calls give up at
        // once on a lock held only briefly.
        if (!waitForLock)
            sqlite3_busy_timeout(db, bookTiming().waitMs);
    }
    if (written)
        Q_EMIT notesChanged({id});
    return {written.ok(), written.locked, written.error};
}

Done Book::storeNote(qint64 id, const QString &note)
{
    if (m_notes.store(id, note))
        return {};
    return Done::failed(m_notes.lastError());
}

Done Book::retryKeptNotes(bool waitForLock)
{
    if (m_notes.isEmpty() || m_notes.retry(waitForLock))
        return {};
    return Done::failed(m_notes.lastError());
}

// Goes past the note saver: a failure is only returned, and this call keeps nothing for a later
// retry.
Done Book::writeNote(qint64 id, const QString &note)
{
    const NoteWrite written = storeNow(id, note, true);
    return written.stored ? Done() : Done::failed(written.error, written.locked);
}

// What write changes stands whole or not at all. It must return false on failure and must not
// begin a transaction of its own, since SQLite does not nest them.
Done Book::writeCommitted(const std::function<bool(sqlite3 *, QString *)> &write)
{
    if (const Done opened = ensureOpen(); !opened)
        return opened;
    sqlite3 *db = m_db.get();
    QString error;
    // IMMEDIATE takes the write lock at the start, so another writer is met here and not halfway
    // through the changes.
    if (!sqlite::execute(db, "BEGIN IMMEDIATE", &error))
        return Done::failed(sqlite::explainedError(db, error), sqlite::isLocked(db));
    if (!write(db, &error)) {
        // Asked before the rollback, which is a further call on the connection and may replace its
        // last error.
        const bool locked = sqlite::isLocked(db);
        sqlite::execute(db, "ROLLBACK");
        return Done::failed(error, locked);
    }
    if (!sqlite::execute(db, "COMMIT", &error)) {
        const Done failed = Done::failed(sqlite::explainedError(db, error), sqlite::isLocked(db));
        // A COMMIT refused because of a lock leaves the transaction open; without this the next
        // BEGIN would fail.
        sqlite::execute(db, "ROLLBACK");
        return failed;
    }
    return {};
}

Done Book::writeNotes(const QMap<qint64, QString> &notes, const QList<bookhighlights::Highlight> &highlights)
{
    // Notes and highlights share one transaction: when a highlight fails, the notes stored before
    // it are undone too.
    const Done written = writeCommitted([&](sqlite3 *db, QString *error) {
        return booknotes::store(db, notes, error)
            && (highlights.isEmpty() || bookhighlights::addAll(db, highlights, error));
    });
    if (!written)
        return written;
    // Notes alone signal notesChanged, highlights alone highlightsChanged, and both together
    // signal both. A call with neither still signals notesChanged, with an empty list.
    if (!notes.isEmpty() || highlights.isEmpty())
        Q_EMIT notesChanged(notes.keys());
    if (!highlights.isEmpty())
        Q_EMIT highlightsChanged();
    return written;
}

bookhighlights::Read Book::highlightsIn(const QList<qint64> &sectionIds) const
{
    return bookhighlights::inSections(m_db.get(), sectionIds);
}

bookhighlights::PlacedRead Book::placedHighlights(bool withBody) const
{
    return bookhighlights::placed(m_db.get(), withBody);
}

Answer<qint64> Book::addHighlight(const bookhighlights::Highlight &highlight)
{
    std::optional<qint64> rowId;
    const Done written = writeCommitted([&](sqlite3 *db, QString *error) {
        rowId = bookhighlights::add(db, highlight, error);
        return rowId.has_value();
    });
    // rowId may be set although the commit then failed, so it is given out only past this test.
    if (!written)
        return Answer<qint64>::failed(written.error, written.locked);
    Q_EMIT highlightsChanged();
    return Answer<qint64>::of(*rowId);
}

Answer<QList<qint64>> Book::addHighlights(const QList<bookhighlights::Highlight> &highlights)
{
    QList<qint64> rowIds;
    const Done written = writeCommitted(
        [&](sqlite3 *db, QString *error) { return bookhighlights::addAll(db, highlights, error, &rowIds); });
    if (!written)
        return Answer<QList<qint64>>::failed(written.error, written.locked);
    Q_EMIT highlightsChanged();
    return Answer<QList<qint64>>::of(rowIds);
}

Done Book::removeHighlight(qint64 rowId) { return removeHighlights({rowId}); }

Done Book::removeHighlights(const QList<qint64> &rowIds)
{
    // all_of stops at the first row that cannot be removed, and the rollback brings back those
    // before it. An empty list counts as success and still signals a change.
    const Done written = writeCommitted([&](sqlite3 *db, QString *error) {
        return std::all_of(rowIds.cbegin(), rowIds.cend(),
                           [&](qint64 rowId) { return bookhighlights::remove(db, rowId, error); });
    });
    if (written)
        Q_EMIT highlightsChanged();
    return written;
}

Done Book::setHighlightNote(qint64 rowId, const QString &note)
{
    const Done written =
        writeCommitted([&](sqlite3 *db, QString *error) { return bookhighlights::setNote(db, rowId, note, error); });
    if (written)
        Q_EMIT highlightsChanged();
    return written;
}

Done Book::setHighlightColour(qint64 rowId, bookhighlights::Colour colour)
{
    const Done written = writeCommitted(
        [&](sqlite3 *db, QString *error) { return bookhighlights::setColour(db, rowId, colour, error); });
    // Signalled after the commit, so a listener that reads the highlights again finds the new
    // colour.
    if (written)
        Q_EMIT highlightsChanged();
    return written;
}
