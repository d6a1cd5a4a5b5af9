#include "bookdb/recordsource.h"

#include "bookdb/sqlitelike.h"
#include "bookdb/structurecheck.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <limits>

namespace {

// How long a save waits for another process that holds the book locked.
constexpr int BusyTimeoutMs = 5000;

const QString SelectRow = QStringLiteral("SELECT ID, page, roman, body, note FROM tblMain WHERE ID = ?");

} // namespace

RecordSource::RecordSource(QObject *parent)
    : QObject(parent)
{
}

RecordSource::~RecordSource()
{
    close();
}

void RecordSource::setDatabaseName(const QString &path)
{
    if (path == m_databaseName)
        return;
    close();
    // Unsaved notes belong to the book they were typed for.
    m_unsavedNotes.clear();
    m_databaseName = path;
}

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

bool RecordSource::fail(const QString &message)
{
    m_lastError = message;
    return false;
}

namespace {

/// What is wrong with the file itself, before the engine reads it: missing,
/// empty, or shorter than its own header says. Empty when none of these.
QString fileProblem(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("The book file does not exist.");
    if (info.isDir())
        return QStringLiteral("The book's name belongs to a folder, not to a file.");
    if (info.size() == 0)
        return QStringLiteral("The book file is empty (0 bytes).");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("The book file cannot be read: ") + file.errorString();
    const QByteArray header = file.read(100);
    static const QByteArray magic("SQLite format 3", 16);
    if (header.size() < 100 || !header.startsWith(magic))
        return QStringLiteral("The file is not a book: it is no database, or its beginning is damaged.");
    quint32 pageSize = qFromBigEndian<quint16>(header.constData() + 16);
    if (pageSize == 1)
        pageSize = 65536;
    const quint32 pages = qFromBigEndian<quint32>(header.constData() + 28);
    const quint32 changeCounter = qFromBigEndian<quint32>(header.constData() + 24);
    const quint32 validFor = qFromBigEndian<quint32>(header.constData() + 92);
    // The size in the header counts only when the header says it is current.
    if (pages > 0 && changeCounter == validFor && qint64(pageSize) * pages > info.size())
        return QStringLiteral("The book file is shorter than it should be (%1 of %2 bytes): it was cut off, "
                              "perhaps by a copy that did not finish.")
            .arg(info.size())
            .arg(qint64(pageSize) * pages);
    return QString();
}

/// The columns the reader needs that the book table lacks, or why the table cannot be read.
QString tableProblem(sqlite3 *db)
{
    sqlite::Statement info(db, QStringLiteral("PRAGMA table_info(tblMain)"));
    QStringList present;
    while (info.step())
        present.append(info.columnText(1).toLower());
    if (!info.isValid() || !info.error().isEmpty())
        return info.error();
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

} // namespace

void RecordSource::setReadOnly(bool readOnly)
{
    if (readOnly == m_openReadOnly)
        return;
    close();
    m_openReadOnly = readOnly;
}

bool RecordSource::isReadOnly() const
{
    if (!m_db)
        return m_openReadOnly;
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

namespace {

/// Everything opening a book does before the record source takes the
/// connection, on whichever thread: it touches nothing of the source's own.
RecordSource::Connection openConnection(const QString &path, bool readOnly)
{
    RecordSource::Connection opened;
    if (const QString problem = fileProblem(path); !problem.isEmpty()) {
        opened.error = problem;
        return opened;
    }
    sqlite3 *db = nullptr;
    // Never create a missing file: a book that is not there is an error, not an empty book.
    // A file on read-only media opens for reading with the same flags.
    const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    sqlite::DbHandle handle(db);
    if (rc != SQLITE_OK) {
        opened.error = sqlite::explainedError(db, sqlite::errorText(db));
        return opened;
    }
    sqlite3_busy_timeout(db, BusyTimeoutMs);
    QString error;
    // One file that can be copied or read from read-only media, and a note that is on disk once stored.
    // A journal left by a crash is rolled back by the engine on the first read; it is never deleted here.
    if (!sqlite::execute(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", &error)) {
        opened.error = sqlite::explainedError(db, error);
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
    if (const QString problem = tableProblem(db); !problem.isEmpty()) {
        opened.error = sqlite::explainedError(db, problem);
        return opened;
    }
    // Reading the first row reads the table's root: a book damaged there is refused now, not at the first page.
    sqlite::Statement check(db, QStringLiteral("SELECT ID, page, roman, body, note FROM tblMain ORDER BY ID LIMIT 1"));
    if (check.isValid())
        check.step();
    if (!check.isValid() || !check.error().isEmpty()) {
        opened.error = sqlite::explainedError(db, check.error());
        return opened;
    }
    check = sqlite::Statement();
    opened.indexCurrent = bodyindex::isCurrent(db);
    opened.db = std::move(handle);
    return opened;
}

} // namespace

void RecordSource::openInBackground()
{
    if (m_db || m_opening.valid())
        return;
    m_opening = std::async(std::launch::async, openConnection, m_databaseName, m_openReadOnly);
}

void RecordSource::dropBackgroundOpen()
{
    if (m_opening.valid())
        m_opening.get();
}

bool RecordSource::open()
{
    // Naming another book or mode closes the source, which drops an open under way:
    // one still pending is for this book as it is asked for now.
    Connection opened = m_opening.valid() ? m_opening.get() : openConnection(m_databaseName, m_openReadOnly);
    if (!opened.db)
        return fail(opened.error);
    m_db = std::move(opened.db);
    m_readRow = sqlite::Statement(m_db.get(), SelectRow);
    checkBodyIndex(opened.indexCurrent);
    m_lastError.clear();
    return true;
}

bool RecordSource::bodyIndexUsable() const
{
    // Another program may change the text while the book is open; its
    // triggers mark the index stale, and searches scan until the next open.
    return m_useBodyIndex && bodyindex::isFresh(m_db.get());
}

void RecordSource::beginReadBatch()
{
    flushNote();
    if (m_db && sqlite3_get_autocommit(m_db.get()))
        m_inReadBatch = sqlite::execute(m_db.get(), "BEGIN");
}

void RecordSource::endReadBatch()
{
    if (m_inReadBatch && m_db && !sqlite3_get_autocommit(m_db.get()))
        sqlite::execute(m_db.get(), "COMMIT");
    m_inReadBatch = false;
}

void RecordSource::checkBodyIndex(bool current)
{
    m_useBodyIndex = current;
    // A book that cannot be written (or an engine without the index's
    // module) is searched by plain scans; the results are the same.
    if (!m_useBodyIndex && !sqlite3_db_readonly(m_db.get(), "main"))
        m_useBodyIndex = bodyindex::build(m_db.get(), m_indexProgress);
}

bool RecordSource::ensureOpen()
{
    return m_db || open();
}

bool RecordSource::Refresh()
{
    flushNote();
    m_rowCache.reset();
    m_ids.clear();
    m_position = -1;
    bool ok = ensureOpen();
    if (ok && m_filter.isEmpty() && loadWholeBookAsRun()) {
        m_lastError.clear();
    } else if (ok) {
        QVariantList values;
        const QString sql = bodyindex::selectIds({&m_filter}, bodyIndexUsable(), true, std::nullopt, 0, &values);
        sqlite::Statement select(m_db.get(), sql);
        for (int i = 0; i < values.size(); ++i)
            select.bind(i + 1, values[i]);
        QList<qint64> ids;
        while (select.step())
            ids.append(select.columnInt(0));
        if (!std::is_sorted(ids.cbegin(), ids.cend()))
            std::sort(ids.begin(), ids.end());
        ok = select.isValid() && select.error().isEmpty();
        if (!ok) {
            fail(sqlite::explainedError(m_db.get(), select.error()));
        } else {
            m_ids.setIds(std::move(ids));
            m_lastError.clear();
        }
    }
    m_position = 0;
    afterMove();
    return ok;
}

void RecordSource::moveTo(qsizetype position)
{
    flushNote();
    m_position = std::clamp<qsizetype>(position, -1, m_ids.size());
    afterMove();
}

void RecordSource::afterMove()
{
    m_rowCache.reset();
    if (m_noteBinding)
        m_noteBinding->rowChanged(Fields(QStringLiteral("note")));
    Q_EMIT Reposition();
}

void RecordSource::MoveFirst()
{
    moveTo(0);
}

void RecordSource::MoveLast()
{
    moveTo(m_ids.size() - 1);
}

void RecordSource::MoveNext()
{
    // Past the last row the source stands at EOF with no current row.
    moveTo(std::min(m_position + 1, m_ids.size()));
}

void RecordSource::MovePrevious()
{
    moveTo(std::max<qsizetype>(m_position - 1, -1));
}

RecordSource::Bookmark_t RecordSource::Bookmark() const
{
    return currentId();
}

qsizetype RecordSource::indexOf(qint64 id) const
{
    return m_ids.indexOf(id);
}

bool RecordSource::loadWholeBookAsRun()
{
    // The index's state row counts the sections, exactly while the index is
    // fresh; with the lowest and highest ID it tells a book numbered without gaps.
    if (!m_useBodyIndex)
        return false;
    sqlite::Statement ends(m_db.get(), QStringLiteral("SELECT stale, rows, (SELECT min(ID) FROM tblMain), "
                                                      "(SELECT max(ID) FROM tblMain) FROM tblMain_fts_state"));
    if (!ends.step() || ends.columnInt(0) != 0 || ends.columnIsNull(1) || ends.columnIsNull(2))
        return false;
    const qint64 rows = ends.columnInt(1);
    const qint64 first = ends.columnInt(2);
    if (ends.columnInt(3) - first + 1 != rows)
        return false;
    m_ids.setRun(first, qsizetype(rows));
    return true;
}

void RecordSource::setBookmark(Bookmark_t bookmark)
{
    const qsizetype index = indexOf(bookmark);
    moveTo(index >= 0 ? index : m_position);
}

bool RecordSource::find(const Criteria &criteria, bool forward, std::optional<qint64> beside)
{
    flushNote();
    if (!ensureOpen()) {
        m_noMatch = true;
        afterMove();
        return false;
    }
    if (criteria.isEmpty()) {
        // Nothing to look for is not a search.
        fail(QStringLiteral("The search could not be run."));
        m_noMatch = true;
        afterMove();
        return false;
    }
    QVariantList values;
    const QString sql = bodyindex::selectIds({&criteria, &m_filter}, bodyIndexUsable(), forward, beside, 1, &values);
    sqlite::Statement select(m_db.get(), sql);
    for (int i = 0; i < values.size(); ++i)
        select.bind(i + 1, values[i]);

    qsizetype found = -1;
    if (select.step())
        found = indexOf(select.columnInt(0));
    const bool ok = select.isValid() && select.error().isEmpty();
    if (!ok)
        fail(select.error().isEmpty() ? QStringLiteral("The search could not be run.") : select.error());
    else
        m_lastError.clear();

    m_noMatch = found < 0;
    if (found >= 0)
        m_position = found;
    afterMove();
    return ok;
}

bool RecordSource::FindFirst(const Criteria &criteria)
{
    return find(criteria, true, std::nullopt);
}

bool RecordSource::FindLast(const Criteria &criteria)
{
    return find(criteria, false, std::nullopt);
}

bool RecordSource::FindNext(const Criteria &criteria)
{
    // From BOF every row lies ahead; from EOF none does.
    if (m_position < 0)
        return find(criteria, true, std::nullopt);
    const qint64 from = m_position >= m_ids.size() ? std::numeric_limits<qint64>::max() : m_ids.at(m_position);
    return find(criteria, true, from);
}

bool RecordSource::FindPrevious(const Criteria &criteria)
{
    if (m_position >= m_ids.size())
        return find(criteria, false, std::nullopt);
    const qint64 from = m_position < 0 ? std::numeric_limits<qint64>::min() : m_ids.at(m_position);
    return find(criteria, false, from);
}

const BookRow &RecordSource::cachedRow() const
{
    if (!m_rowCache) {
        BookRow row;
        if (hasCurrentRow() && m_readRow.isValid()) {
            m_readRow.reset();
            m_readRow.bindInt(1, m_ids.at(m_position));
            if (m_readRow.step()) {
                row.ID = int(m_readRow.columnInt(0));
                row.page = int(m_readRow.columnInt(1));
                if (!m_readRow.columnIsNull(2))
                    row.roman = m_readRow.columnText(2);
                row.body = m_readRow.columnText(3);
                if (!m_readRow.columnIsNull(4))
                    row.note = m_readRow.columnText(4);
                // A note the user typed but that could not be stored yet is the row's note.
                if (const auto unsaved = m_unsavedNotes.constFind(row.ID); unsaved != m_unsavedNotes.cend())
                    row.note = *unsaved;
            }
            // Finish the statement at once so no read lock is held between user actions.
            m_readRow.reset();
        }
        m_rowCache = row;
    }
    return *m_rowCache;
}

BookRow RecordSource::currentRow() const
{
    return cachedRow();
}

QVariant RecordSource::Fields(const QString &name) const
{
    if (!hasCurrentRow())
        return QVariant();
    const BookRow &row = cachedRow();
    if (row.ID == 0)
        return QVariant();
    auto is = [&name](const char *field) { return name.compare(QLatin1String(field), Qt::CaseInsensitive) == 0; };
    if (is("ID"))
        return row.ID;
    if (is("page"))
        return row.page;
    if (is("roman"))
        return row.roman ? QVariant(*row.roman) : QVariant();
    if (is("body"))
        return row.body;
    if (is("note"))
        return row.note ? QVariant(*row.note) : QVariant();
    return QVariant();
}

void RecordSource::bindNote(FieldBinding *binding)
{
    m_noteBinding = binding;
    if (m_noteBinding)
        m_noteBinding->rowChanged(Fields(QStringLiteral("note")));
}

bool RecordSource::writeNote(qint64 id, const QString &note)
{
    if (!ensureOpen())
        return false;
    QString error;
    if (!sqlite::execute(m_db.get(), "BEGIN IMMEDIATE", &error))
        return fail(error);
    sqlite::Statement update(m_db.get(), QStringLiteral("UPDATE tblMain SET note = ? WHERE ID = ?"));
    update.bindText(1, note);
    update.bindInt(2, id);
    if (!update.exec()) {
        const QString reason = update.error();
        sqlite::execute(m_db.get(), "ROLLBACK");
        return fail(reason);
    }
    if (!sqlite::execute(m_db.get(), "COMMIT", &error)) {
        sqlite::execute(m_db.get(), "ROLLBACK");
        return fail(error);
    }
    if (m_rowCache && m_rowCache->ID == id)
        m_rowCache->note = note;
    m_unsavedNotes.remove(id);
    m_lastError.clear();
    return true;
}

bool RecordSource::flushNote()
{
    if (!m_noteBinding || !hasCurrentRow())
        return true;
    const std::optional<QString> edited = m_noteBinding->editedValue();
    if (!edited)
        return true;
    const qint64 id = m_ids.at(m_position);
    // From here the text is the source's to keep, stored or not: the pane may
    // show another row's note next, and a store tried again while the failure
    // is reported must not write it twice.
    m_noteBinding->editStored();
    if (!writeNote(id, *edited)) {
        m_unsavedNotes.insert(id, *edited);
        if (m_rowCache && m_rowCache->ID == id)
            m_rowCache->note = *edited;
        Q_EMIT noteWriteFailed(m_lastError);
        return false;
    }
    // The book takes notes again: the ones kept from earlier failures go with this one.
    saveUnsavedNotes();
    return true;
}

bool RecordSource::saveUnsavedNotes()
{
    // A stored note leaves the map, so walk a copy of its keys.
    const QList<qint64> ids = m_unsavedNotes.keys();
    for (const qint64 id : ids)
        writeNote(id, m_unsavedNotes.value(id));
    return m_unsavedNotes.isEmpty();
}

void RecordSource::close()
{
    dropBackgroundOpen();
    if (!m_db)
        return;
    flushNote();
    saveUnsavedNotes();
    m_readRow = sqlite::Statement();
    m_db.reset();
    m_useBodyIndex = false;
    m_rowCache.reset();
}
