/*
 * Serves the rows of tblMain in an SQLite book as a cursor: a sorted set of IDs, a position in it
 * and a copy of the row there. Refresh() builds the set from the filter; moves and finds read one
 * row by ID and end in becomeCurrent(), which informs the note binding and then the listeners.
 * Edited note text is collected before the position changes and goes through m_notes, which calls
 * back into storeNote(). The connection opens on demand, and notes and highlights are written in
 * transactions of their own.
 */
#include "bookdb/recordsource.h"

#include "bookdb/booknotes.h"
#include "bookdb/booktiming.h"
#include "bookdb/structurecheck.h"

#include <QFileInfo>
#include <algorithm>
#include <limits>
#include <utility>

namespace {

const QString RowColumns = QStringLiteral("SELECT ID, page, roman, body, note FROM tblMain WHERE ");

// Reads columns by number, so every SELECT handed to it must list ID, page, roman, body, note in
// that order. A NULL roman or note stays unset, which Fields() keeps distinct from an empty text.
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

RecordSource::RecordSource(QObject *parent)
    : QObject(parent)
    , m_notes([this](qint64 id, const QString &note, bool waitForLock) { return storeNote(id, note, waitForLock); })
{
    connect(&m_notes, &NoteSaver::failed, this, &RecordSource::noteWriteFailed);
}

RecordSource::~RecordSource() { close(); }

void RecordSource::setDatabaseName(const QString &path)
{
    if (path == m_databaseName)
        return;
    // Closing comes before the new name is set, so that the last edit is still written to the book
    // it was typed in.
    close();
    // Unsaved notes belong to the book they were typed for.
    m_notes.clear();
    m_databaseName = path;
}

// Takes effect at the next Refresh(); until then the old rows stay in place. The same holds for
// setQuery().
void RecordSource::setWholeBook()
{
    m_recordSourceText = WholeBook;
    m_filter = Criteria();
}

void RecordSource::setQuery(const QString &text, const Criteria &filter)
{
    m_recordSourceText = text;
    m_filter = filter;
}

// Always returns false, so that callers can record, report and leave in one statement. While
// m_callerReports is not zero the message is only recorded in m_lastError.
bool RecordSource::failed(const QString &message)
{
    m_lastError = message;
    if (m_callerReports == 0)
        Q_EMIT operationFailed(message);
    return false;
}

void RecordSource::setReadOnly(bool readOnly)
{
    if (readOnly == m_openReadOnly)
        return;
    // The mode is fixed when a connection opens, so a change drops the present one and the next
    // use opens the book again.
    close();
    m_openReadOnly = readOnly;
}

bool RecordSource::isReadOnly() const
{
    if (!m_db)
        return m_openReadOnly;
    // sqlite3_db_readonly() also tells of a book that was asked for as writable but could only be
    // opened for reading.
    if (m_openReadOnly || sqlite3_db_readonly(m_db.get(), "main") == 1)
        return true;
    // A journal beside the book must be creatable for any write to succeed.
    const QFileInfo folder(QFileInfo(m_databaseName).absolutePath());
    return !folder.isWritable();
}

QString RecordSource::quickCheck()
{
    if (!ensureOpen())
        return m_lastError;
    return checkStructure(m_db.get());
}

// The name and mode are copied into the task, which touches no member of this object; open() later
// collects the result on its caller's thread. A second call while one is pending, or with the book
// open, does nothing.
void RecordSource::openInBackground()
{
    if (m_db || m_opening.valid())
        return;
    m_opening = std::async(std::launch::async, openBookConnection, m_databaseName, m_openReadOnly);
}

void RecordSource::dropBackgroundOpen()
{
    // get() waits for the task to end and empties the future, so the next open() starts afresh
    // with the name and mode then set.
    if (m_opening.valid())
        m_opening.get();
}

// Waits for a pending background open, or else opens the book here. get() leaves the future
// invalid, so after a failed background open the next call tries again directly.
bool RecordSource::open()
{
    // Naming another book or mode closes the source, which drops an open under way:
    // one still pending is for this book as it is asked for now.
    BookConnection opened = m_opening.valid() ? m_opening.get() : openBookConnection(m_databaseName, m_openReadOnly);
    if (!opened.db) {
        m_lastError = opened.error;
        return false;
    }
    m_db = std::move(opened.db);
    // Prepared once per connection and reused by readRows() for each single row; close() must
    // release it before the connection goes.
    m_readRow = sqlite::Statement(m_db.get(), RowColumns + QStringLiteral("ID = ?"));
    m_search.attach(m_db.get(), opened.indexCurrent, m_indexProgress);
    m_lastError.clear();
    return true;
}

bool RecordSource::ensureOpen() { return m_db || open(); }

bool RecordSource::Refresh()
{
    flushNote();
    if (!ensureOpen())
        return failed(m_lastError);
    Keyset ids;
    // Without a filter the whole book may be expressible as a run of IDs, which spares the search
    // and the list of IDs.
    if (std::optional<Keyset> run = m_filter.isEmpty() ? m_search.wholeBookAsRun() : std::nullopt) {
        ids = std::move(*run);
    } else {
        IndexedSearch::Found found = search({&m_filter}, true, std::nullopt, 0);
        if (!found.ok)
            return failed(found.error);
        // Positions must follow ascending ID: FindNext() and FindPrevious() search by the current
        // row's ID, and pages are read with ORDER BY ID.
        if (!std::is_sorted(found.ids.cbegin(), found.ids.cend()))
            std::sort(found.ids.begin(), found.ids.end());
        ids.setIds(std::move(found.ids));
    }
    // The first row is read before anything changes, so that a book that
    // cannot be read now leaves the rows shown as they were.
    const Keyset previous = std::exchange(m_ids, std::move(ids));
    const RowsRead first = readRows(0, 1);
    if (first.locked) {
        m_ids = previous;
        return failed(first.error);
    }
    m_lastError.clear();
    m_noMatch = false;
    // An empty set puts position 0 at EOF and counts as readable, since no row failed. Otherwise
    // the row counts as readable only if it came back with its note.
    becomeCurrent(0, first.rows.value(0),
                  (first.rows.size() == 1 && first.notesUnreadable.isEmpty()) || m_ids.isEmpty());
    Q_EMIT rowsChanged();
    return true;
}

// Reads up to count rows from a position on, cut off at the end of the set: from 5, count 10 with
// 8 rows gives positions 5 to 7. An invalid start or a closed book gives an empty result without
// an error. One row uses the prepared statement; several share one query, with a row by row
// fallback for errors other than a lock.
RowsRead RecordSource::readRows(qsizetype from, qsizetype count) const
{
    RowsRead read;
    const qsizetype end = std::min(m_ids.size(), from + count);
    if (!m_db || from < 0 || from >= end)
        return read;
    // Adds the row, or the row without its note, or else lists the ID as unreadable. An ID that
    // has vanished from the table gives no error and leaves no trace in the result, so rows may be
    // fewer than asked for.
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
        // Lock state and message are taken before the second query below, which would replace the
        // connection's error.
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
            read.rows.append(rowOf(withoutNote));
            read.notesUnreadable.append(id);
        } else {
            read.unreadable.append(id);
        }
    };

    if (end - from == 1) {
        readOne(m_ids.at(from));
    } else {
        // One statement reads them all under one read lock: a page is read whole or not at all.
        QString sql = RowColumns;
        QVariantList values;
        // A run needs two values whatever the page size. Other sets get one mark per ID, as 3, 7
        // and 9 give "ID IN (?,?,?)"; a range from 3 to 9 would also let in rows that the filter
        // left out.
        if (m_ids.isRun()) {
            sql += QStringLiteral("ID BETWEEN ? AND ?");
            values = {m_ids.at(from), m_ids.at(end - 1)};
        } else {
            QStringList marks;
            for (qsizetype i = from; i < end; ++i) {
                marks.append(QStringLiteral("?"));
                values.append(m_ids.at(i));
            }
            sql += QStringLiteral("ID IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        sqlite::Statement select(m_db.get(), sql + QStringLiteral(" ORDER BY ID"));
        for (int i = 0; i < values.size(); ++i)
            select.bind(i + 1, values[i]);
        while (select.step())
            read.rows.append(rowOf(select));
        if (!select.isValid() || !select.error().isEmpty()) {
            // Rows read before the error are dropped, as the fallback reads the range from its
            // start and would add them twice.
            read.rows.clear();
            read.locked = sqlite::isLocked(m_db.get());
            read.error = sqlite::explainedError(m_db.get(), select.error());
            // A damaged book may still give most of its rows one by one.
            if (!read.locked) {
                read.error.clear();
                // Releases the failed statement before the rows are read singly.
                select = sqlite::Statement();
                for (qsizetype i = from; i < end && !read.locked; ++i)
                    readOne(m_ids.at(i));
            }
        }
    }
    // A lock met during the fallback discards the rows gathered so far, so callers never get part
    // of a page because of a lock.
    if (read.locked)
        read.rows.clear();
    for (BookRow &row : read.rows)
        applyKeptNote(row);
    return read;
}

// Asks the table itself, so it also answers for rows outside the current filter. A missing row and
// a failed read both give nullopt.
std::optional<int> RecordSource::pageOf(qint64 id) const
{
    if (!m_db)
        return std::nullopt;
    sqlite::Statement select(m_db.get(), QStringLiteral("SELECT page FROM tblMain WHERE ID = ?"));
    select.bindInt(1, id);
    if (!select.step())
        return std::nullopt;
    return int(select.columnInt(0));
}

booknotes::NoteIds RecordSource::noteIds() const { return booknotes::idsInReadingOrder(m_db.get()); }

QHash<qint64, booknotes::Listed> RecordSource::listedNotes(const QList<qint64> &ids, int openingLength) const
{
    return booknotes::listed(m_db.get(), ids, openingLength);
}

booknotes::PlacedNotes RecordSource::placedNotes() const { return booknotes::placedNotes(m_db.get()); }

std::optional<editionstore::Sections> RecordSource::readSections(QString *error) const
{
    return editionstore::readSections(m_db.get(), error);
}

QStringList RecordSource::openings() const { return editionstore::openings(m_db.get()); }

std::optional<QString> RecordSource::sectionBody(qint64 id) const
{
    if (!m_db)
        return std::nullopt;
    return editionstore::body(m_db.get(), id);
}

void RecordSource::applyKeptNote(BookRow &row) const
{
    // A note the user typed but that could not be stored yet is the row's note.
    if (const std::optional<QString> kept = m_notes.kept(row.ID))
        row.note = *kept;
}

// Positions run from -1 (BOF) to size() (EOF), and anything beyond is clamped: with 10 rows, 12
// becomes 10 and -5 becomes -1. A lock leaves the position as it was and returns false.
// partOfAFind preserves the result of the last find.
bool RecordSource::moveTo(qsizetype position, bool partOfAFind)
{
    // Must come first: flushNote() takes the note's row from the position that is about to change.
    flushNote();
    position = std::clamp<qsizetype>(position, -1, m_ids.size());
    if (position < 0 || position >= m_ids.size()) {
        if (!partOfAFind)
            m_noMatch = false;
        becomeCurrent(position, BookRow(), true);
        return true;
    }
    const RowsRead read = readRows(position, 1);
    if (read.locked)
        return failed(read.error);
    if (!partOfAFind)
        m_noMatch = false;
    // A row that cannot be read is still passed through, so that the rest of the book stays in reach.
    becomeCurrent(position, read.rows.value(0), read.rows.size() == 1 && read.notesUnreadable.isEmpty());
    return true;
}

// The one place where position, row and readability change together. They are set before the
// binding is told, because Fields() reads them, and Reposition comes last so that its listeners
// find everything in step.
void RecordSource::becomeCurrent(qsizetype position, const BookRow &row, bool readable)
{
    m_position = position;
    m_row = row;
    m_rowReadable = readable;
    if (m_noteBinding)
        m_noteBinding->rowChanged(Fields(QStringLiteral("note")), readable);
    Q_EMIT Reposition();
}

bool RecordSource::MoveFirst() { return moveTo(0); }

// In an empty set this asks for -1 and so ends at BOF, whereas Refresh() leaves an empty set at
// EOF.
bool RecordSource::MoveLast() { return moveTo(m_ids.size() - 1); }

bool RecordSource::MoveNext()
{
    // Past the last row the source stands at EOF with no current row.
    return moveTo(std::min(m_position + 1, m_ids.size()));
}

bool RecordSource::MovePrevious() { return moveTo(std::max<qsizetype>(m_position - 1, -1)); }

RecordSource::Bookmark_t RecordSource::Bookmark() const { return currentId(); }

qsizetype RecordSource::indexOf(qint64 id) const { return m_ids.indexOf(id); }

// An ID outside the set keeps the position, but the row is still read again and Reposition
// emitted.
bool RecordSource::setBookmark(Bookmark_t bookmark)
{
    const qsizetype index = indexOf(bookmark);
    // Writing back the place saved before a find ends that find: its miss still stands.
    return moveTo(index >= 0 ? index : m_position, true);
}

// Returns true when the search could be run, even if it found nothing; the miss itself is told by
// m_noMatch. A false return means an error and leaves the position unchanged.
bool RecordSource::find(const Criteria &criteria, bool forward, std::optional<qint64> beside)
{
    flushNote();
    if (!ensureOpen())
        return failed(m_lastError);
    // Nothing to look for is not a search.
    if (criteria.isEmpty())
        return failed(QStringLiteral("The search could not be run."));
    // Both criteria are passed, so a find stays within the rows the filter admits; one hit is
    // enough.
    const IndexedSearch::Found first = search({&criteria, &m_filter}, forward, beside, 1);
    if (!first.ok)
        return failed(first.error);
    const qsizetype found = first.ids.isEmpty() ? -1 : indexOf(first.ids.constFirst());

    // A hit that is not in m_ids, such as a row added since the last Refresh(), counts as a miss
    // too.
    if (found < 0) {
        m_lastError.clear();
        m_noMatch = true;
        // The same row is announced again, so that listeners to Reposition learn of the miss.
        becomeCurrent(m_position, m_row, m_rowReadable);
        return true;
    }
    const RowsRead read = readRows(found, 1);
    if (read.locked)
        return failed(read.error);
    m_lastError.clear();
    m_noMatch = false;
    becomeCurrent(found, read.rows.value(0), read.rows.size() == 1 && read.notesUnreadable.isEmpty());
    return true;
}

IndexedSearch::Found RecordSource::search(const QList<const Criteria *> &filters, bool ascending,
                                          std::optional<qint64> bound, int limit)
{
    IndexedSearch::Found found = m_search.selectIds(filters, ascending, bound, limit);
    if (found.indexDamaged)
        Q_EMIT bodyIndexDamaged();
    return found;
}

// Does not open the book itself: a closed or read-only book gives false before the index is
// touched.
bool RecordSource::rebuildBodyIndex() { return m_db && !isReadOnly() && m_search.rebuild(m_indexProgress); }

bool RecordSource::FindFirst(const Criteria &criteria) { return find(criteria, true, std::nullopt); }

bool RecordSource::FindLast(const Criteria &criteria) { return find(criteria, false, std::nullopt); }

bool RecordSource::FindNext(const Criteria &criteria)
{
    // From BOF every row lies ahead; from EOF none does.
    if (m_position < 0)
        return find(criteria, true, std::nullopt);
    // With IDs 4, 9, 12 and position 1 the search starts from 9. At EOF the largest possible ID
    // stands in, as no row can lie beyond it.
    const qint64 from = m_position >= m_ids.size() ? std::numeric_limits<qint64>::max() : m_ids.at(m_position);
    return find(criteria, true, from);
}

bool RecordSource::FindPrevious(const Criteria &criteria)
{
    // The mirror of FindNext(): from EOF the whole set lies behind, and from BOF the smallest
    // possible ID leaves nothing to find.
    if (m_position >= m_ids.size())
        return find(criteria, false, std::nullopt);
    const qint64 from = m_position < 0 ? std::numeric_limits<qint64>::min() : m_ids.at(m_position);
    return find(criteria, false, from);
}

BookRow RecordSource::currentRow() const { return hasCurrentRow() ? m_row : BookRow(); }

// Looks a column up by name without regard to case. No current row, a row with ID 0, an unknown
// name and a NULL column all give an invalid QVariant, so callers cannot tell these apart.
QVariant RecordSource::Fields(const QString &name) const
{
    if (!hasCurrentRow() || m_row.ID == 0)
        return QVariant();
    auto is = [&name](const char *field) { return name.compare(QLatin1String(field), Qt::CaseInsensitive) == 0; };
    if (is("ID"))
        return m_row.ID;
    if (is("page"))
        return m_row.page;
    if (is("roman"))
        return m_row.roman ? QVariant(*m_row.roman) : QVariant();
    if (is("body"))
        return m_row.body;
    if (is("note"))
        return m_row.note ? QVariant(*m_row.note) : QVariant();
    return QVariant();
}

void RecordSource::bindNote(FieldBinding *binding)
{
    m_noteBinding = binding;
    // A new binding gets the current note at once instead of waiting for the next move; null
    // detaches the old one.
    if (m_noteBinding)
        m_noteBinding->rowChanged(Fields(QStringLiteral("note")), m_rowReadable);
}

// Writes one note in its own transaction and is the writer behind m_notes. It reports through the
// outcome and m_lastError without emitting operationFailed, since NoteSaver decides when the user
// is told.
NoteWrite RecordSource::storeNote(qint64 id, const QString &note, bool waitForLock)
{
    NoteWrite outcome;
    if (!ensureOpen()) {
        outcome.error = m_lastError;
        return outcome;
    }
    sqlite3 *db = m_db.get();
    // A retry on the window's thread never waits: the lock may last a long time.
    if (!waitForLock)
        sqlite3_busy_timeout(db, 0);
    const auto failedWith = [&](const QString &explained) {
        // The lock state must be read before ROLLBACK, which overwrites the connection's last
        // error.
        outcome.locked = sqlite::isLocked(db);
        outcome.error = explained;
        sqlite::execute(db, "ROLLBACK");
    };
    QString error;
    // BEGIN IMMEDIATE takes the write lock at once, so a lock shows up before anything is written.
    // If it fails there is no transaction to roll back.
    if (!sqlite::execute(db, "BEGIN IMMEDIATE", &error)) {
        outcome.locked = sqlite::isLocked(db);
        outcome.error = sqlite::explainedError(db, error);
    } else if (!booknotes::store(db, {{id, note}}, &error)) {
        failedWith(error);
    } else if (!sqlite::execute(db, "COMMIT", &error)) {
        failedWith(sqlite::explainedError(db, error));
    } else {
        outcome.stored = true;
    }
    // The timeout belongs to the whole connection, so it is restored after success and failure
    // alike; otherwise later statements would give up at once on a lock.
    if (!waitForLock)
        sqlite3_busy_timeout(db, bookTiming().waitMs);
    if (!outcome.stored) {
        m_lastError = outcome.error;
        return outcome;
    }
    // Keeps the copy of the current row in step, as Fields() answers from it and not from the
    // book.
    if (m_row.ID == id)
        m_row.note = note;
    m_lastError.clear();
    Q_EMIT notesChanged();
    return outcome;
}

// Goes past m_notes: a note that fails here is not kept for another try, and the reason is in
// lastError's source, m_lastError.
bool RecordSource::writeNote(qint64 id, const QString &note) { return storeNote(id, note, true).stored; }

// Runs write between BEGIN IMMEDIATE and COMMIT, so its changes land together or not at all. The
// callback must not begin or end a transaction itself, and should fill in the error text when it
// returns false. Failures go to m_lastError without a signal.
bool RecordSource::writeCommitted(const std::function<bool(sqlite3 *, QString *)> &write)
{
    if (!ensureOpen())
        return false;
    sqlite3 *db = m_db.get();
    QString error;
    if (!sqlite::execute(db, "BEGIN IMMEDIATE", &error)) {
        m_lastError = sqlite::explainedError(db, error);
        return false;
    }
    if (!write(db, &error)) {
        m_lastError = error;
        sqlite::execute(db, "ROLLBACK");
        return false;
    }
    if (!sqlite::execute(db, "COMMIT", &error)) {
        m_lastError = sqlite::explainedError(db, error);
        // A COMMIT stopped by a lock leaves the transaction open, and the next BEGIN would then
        // fail.
        sqlite::execute(db, "ROLLBACK");
        return false;
    }
    m_lastError.clear();
    return true;
}

// Stores notes and highlights in one transaction, so an error in either leaves both unwritten.
bool RecordSource::writeNotes(const QMap<qint64, QString> &notes, const QList<bookhighlights::Highlight> &highlights)
{
    // Typed text goes in first, so that a note given here for the same row replaces it and not the
    // other way round.
    flushNote();
    const bool written = writeCommitted([&](sqlite3 *db, QString *error) {
        return booknotes::store(db, notes, error)
            && (highlights.isEmpty() || bookhighlights::addAll(db, highlights, error));
    });
    if (!written)
        return false;
    if (const auto stored = notes.constFind(m_row.ID); stored != notes.cend() && hasCurrentRow()) {
        m_row.note = *stored;
        if (m_noteBinding)
            m_noteBinding->rowChanged(*stored, m_rowReadable);
    }
    // Notes alone emit notesChanged, highlights alone highlightsChanged, both emit both; a call
    // with neither still emits notesChanged.
    if (!notes.isEmpty() || highlights.isEmpty())
        Q_EMIT notesChanged();
    if (!highlights.isEmpty())
        Q_EMIT highlightsChanged();
    return true;
}

bookhighlights::Read RecordSource::highlightsIn(const QList<qint64> &sectionIds) const
{
    return bookhighlights::inSections(m_db.get(), sectionIds);
}

bookhighlights::PlacedRead RecordSource::placedHighlights(bool withBody) const
{
    return bookhighlights::placed(m_db.get(), withBody);
}

std::optional<qint64> RecordSource::addHighlight(const bookhighlights::Highlight &highlight)
{
    std::optional<qint64> rowId;
    const bool written = writeCommitted([&](sqlite3 *db, QString *error) {
        rowId = bookhighlights::add(db, highlight, error);
        return rowId.has_value();
    });
    // The row ID is set before COMMIT, so it is handed out only once the commit has succeeded.
    if (!written)
        return std::nullopt;
    Q_EMIT highlightsChanged();
    return rowId;
}

bool RecordSource::addHighlights(const QList<bookhighlights::Highlight> &highlights)
{
    if (!writeCommitted([&](sqlite3 *db, QString *error) { return bookhighlights::addAll(db, highlights, error); }))
        return false;
    // Emitted after the commit, so that listeners who read the highlights again find the new ones.
    Q_EMIT highlightsChanged();
    return true;
}

bool RecordSource::removeHighlight(qint64 rowId)
{
    if (!writeCommitted([&](sqlite3 *db, QString *error) { return bookhighlights::remove(db, rowId, error); }))
        return false;
    Q_EMIT highlightsChanged();
    return true;
}

bool RecordSource::setHighlightNote(qint64 rowId, const QString &note)
{
    if (!writeCommitted([&](sqlite3 *db, QString *error) { return bookhighlights::setNote(db, rowId, note, error); }))
        return false;
    Q_EMIT highlightsChanged();
    return true;
}

// Collects the edit from the bound pane and hands it to m_notes. Without an edit it gives the kept
// notes another try without waiting for a lock. True means that no note is left waiting.
bool RecordSource::flushNote()
{
    const std::optional<QString> edited =
        m_noteBinding && hasCurrentRow() && m_row.ID != 0 ? m_noteBinding->editedValue() : std::nullopt;
    if (!edited)
        return m_notes.isEmpty() || m_notes.retry();
    const qint64 id = m_ids.at(m_position);
    // From here the text is the source's to keep, stored or not: the pane may
    // show another row's note next, and a store tried again while the failure
    // is reported must not write it twice.
    m_noteBinding->editStored();
    // Set before the store is tried, so the row shows the typed text even when the book does not
    // take it yet.
    m_row.note = *edited;
    return m_notes.store(id, *edited);
}

// Covers the notes already kept, and waits for a lock; text still in the pane is collected by
// flushNote().
bool RecordSource::saveUnsavedNotes() { return m_notes.retry(true); }

// Ends the connection but leaves the ID set, the position and the kept notes, so a change of mode
// does not lose a note that is still waiting.
void RecordSource::close()
{
    dropBackgroundOpen();
    if (!m_db)
        return;
    // Needs the connection still open, since storeNote() would otherwise open the book again. The
    // statement and the search are then let go before the connection they use.
    flushNote();
    m_readRow = sqlite::Statement();
    m_search.detach();
    m_db.reset();
}
