#pragma once

#include "bookdb/bodyindex.h"
#include "bookdb/bookconnection.h"
#include "bookdb/bookhighlights.h"
#include "bookdb/booknotes.h"
#include "bookdb/bookrow.h"
#include "bookdb/criteria.h"
#include "bookdb/editionstore.h"
#include "bookdb/indexedsearch.h"
#include "bookdb/keyset.h"
#include "bookdb/notesaver.h"
#include "bookdb/sqlite.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <future>
#include <optional>

/// \brief A control bound to one field of the current row (the note pane).
///
/// The record source asks it for an edited value before the current row
/// changes, the source refreshes or closes, and tells it after every move
/// which row is current now.
class FieldBinding {
public:
    virtual ~FieldBinding() = default;
    /// The edited text waiting to be stored, if the user changed it.
    virtual std::optional<QString> editedValue() const = 0;
    /// The edited text was stored (or the binding should forget it).
    virtual void editStored() = 0;
    /// The current row changed; value is the field of the new row (null without
    /// one). A row that could not be read is not \a readable: its value is
    /// unknown, and nothing typed for it may be stored.
    virtual void rowChanged(const QVariant &value, bool readable) = 0;
};

/// \brief Rows read together from the result set, or why they could not be.
struct RowsRead {
    /// The rows read, in reading order; a row that could not be read is left out.
    QList<BookRow> rows;
    /// The IDs of rows the book holds but that could not be read (a damaged file).
    QList<qint64> unreadable;
    /// The IDs of rows read without their note, which could not be read: it is unknown, not empty.
    QList<qint64> notesUnreadable;
    /// Another program holds the book locked: nothing was read.
    bool locked = false;
    /// Why reading failed; empty when every row was read.
    QString error;
};

/// \brief The book table behind a cursor: result set, current record, finds.
///
/// The result set is keyset-driven: the ordered IDs of its rows are read at
/// Refresh, and fields are read by ID. Reading order is ascending ID. Every
/// move, find, refresh and bookmark write emits Reposition before it returns.
///
/// An operation that the book cannot answer (another program holds it locked,
/// the file is damaged) changes nothing: the current row, the result set and
/// NoMatch stay as they were, no Reposition is raised, and operationFailed
/// says why. A failed read never becomes a row.
class RecordSource : public QObject {
    Q_OBJECT
public:
    using Bookmark_t = qint64;
    static inline const QString WholeBook = QStringLiteral("tblMain");

    explicit RecordSource(QObject *parent = nullptr);
    ~RecordSource() override;

    QString DatabaseName() const { return m_databaseName; }
    void setDatabaseName(const QString &path);

    /// "tblMain" for the whole book, otherwise the text of the query shown.
    QString recordSource() const { return m_recordSourceText; }
    /// Shows the whole book (at the next Refresh).
    void setWholeBook();
    /// Shows the rows that meet filter; text names the query for callers and captions.
    void setQuery(const QString &text, const Criteria &filter);
    bool isWholeBook() const { return m_recordSourceText == WholeBook; }

    /// Opens the database if needed and reads the result set anew; the first row
    /// becomes current. On failure the source shows what it showed before.
    bool Refresh();

    // Each move is false, and leaves the source as it was, when the row cannot be read.
    bool MoveFirst();
    bool MoveLast();
    bool MoveNext();
    bool MovePrevious();
    bool BOF() const { return m_ids.isEmpty() || m_position < 0; }
    // EOF itself is the C library's macro, hence the underscore.
    bool EOF_() const { return m_ids.isEmpty() || m_position >= m_ids.size(); }
    bool hasCurrentRow() const { return !BOF() && !EOF_(); }

    /// The current row's position marker (its ID); 0 without a current row.
    Bookmark_t Bookmark() const;
    /// Returns to the row of a marker read earlier; a marker of a row no longer
    /// in the result set leaves the position unchanged.
    bool setBookmark(Bookmark_t bookmark);

    int RecordCount() const { return int(m_ids.size()); }

    /// False when the search could not be run (operationFailed says why); a
    /// search that ran and found nothing is true, with NoMatch set.
    bool FindFirst(const Criteria &criteria);
    bool FindLast(const Criteria &criteria);
    bool FindNext(const Criteria &criteria);
    bool FindPrevious(const Criteria &criteria);
    /// \brief Whether the last find matched nothing.
    ///
    /// A find sets or clears it; the return to a saved place that ends a
    /// missed find (a Bookmark write) keeps it. Every other move and a Refresh
    /// clear it, so that no later action is answered as the earlier find's miss.
    bool NoMatch() const { return m_noMatch; }

    /// A field of the current row by name, matched without regard to case;
    /// an invalid (null) variant for NULL, an unknown name or no current row.
    QVariant Fields(const QString &name) const;
    /// The whole current row (ID 0 without one, or when it could not be read).
    BookRow currentRow() const;
    /// The ordered IDs of the result set.
    const Keyset &ids() const { return m_ids; }
    qint64 currentId() const { return hasCurrentRow() ? m_ids.at(m_position) : 0; }
    /// The position of the current row in the result set (-1 before the first).
    qsizetype position() const { return m_position; }

    /// \brief Reads up to count rows of the result set from position on, in one
    /// read of the book, without moving the current row.
    RowsRead readRows(qsizetype from, qsizetype count) const;

    /// The page of a section, read alone: it can often be read when the rest of a
    /// damaged row cannot. Nothing when even that fails.
    std::optional<int> pageOf(qint64 id) const;

    // The notes of the whole book, whatever query is shown, and the sections
    // they are placed by, for My Notes and the notes' files. Each reads the book
    // as it is open now (none opens it) and gives its failure to the caller
    // rather than raising operationFailed. Notes kept after a failed store are
    // not among them.
    /// The IDs of the sections that have a note, in reading order, read through the notes index alone.
    booknotes::NoteIds noteIds() const;
    /// What a list shows of each section asked for (booknotes::listed), its text up to openingLength.
    QHash<qint64, booknotes::Listed> listedNotes(const QList<qint64> &ids, int openingLength) const;
    /// Every note with the keys of the texts that place it, in reading order.
    booknotes::PlacedNotes placedNotes() const;
    /// Every section by its text, with the notes, as editionstore::readSections reads an edition.
    std::optional<editionstore::Sections> readSections(QString *error) const;
    /// The first characters of every section's text in reading order; empty when they cannot be read.
    QStringList openings() const;
    /// One section's whole text; nothing when it cannot be read.
    std::optional<QString> sectionBody(qint64 id) const;

    // The reader's highlights, read as the notes above are read.
    /// The highlights of the sections asked for (a page's).
    bookhighlights::Read highlightsIn(const QList<qint64> &sectionIds) const;
    /// Every highlight with its section's page, part and (when \a withBody) text, in reading order.
    bookhighlights::PlacedRead placedHighlights(bool withBody = true) const;
    /// \brief Stores a new highlight in its own committed transaction, waiting a
    /// moment for another program's lock as a note does; its row ID, or nothing
    /// (see lastError) when the book would not take it.
    std::optional<qint64> addHighlight(const bookhighlights::Highlight &highlight);
    /// Stores several new highlights (a selection across sections) in one committed transaction, all or none.
    bool addHighlights(const QList<bookhighlights::Highlight> &highlights);
    bool removeHighlight(qint64 rowId);
    bool setHighlightNote(qint64 rowId, const QString &note);

    /// Binds a control to the note field (nullptr unbinds).
    void bindNote(FieldBinding *binding);
    /// Stores an edited note of the bound control now, and tries again the notes
    /// kept after earlier failures; false when a note is left unstored. A note
    /// that could not be stored is kept for its row (Fields shows it).
    bool flushNote();
    /// Tries again to store every note kept after a failed store, waiting a
    /// moment for another program's lock; true when none is left.
    bool saveUnsavedNotes();
    /// Whether notes are kept that could not be stored yet.
    bool hasUnsavedNotes() const { return !m_notes.isEmpty(); }
    /// Stores a note for a row in its own committed transaction.
    bool writeNote(qint64 id, const QString &note);
    /// \brief Stores notes for several rows in one committed transaction, all or
    /// none; the note pane shows a stored note of the current row at once.
    /// False (see lastError) when the book would not take them.
    /// With \a highlights, stores them too, in the same transaction.
    bool writeNotes(const QMap<qint64, QString> &notes, const QList<bookhighlights::Highlight> &highlights = {});

    /// Starts opening the book on a helper thread, so that the first call that
    /// needs it finds it open or nearly so; the source must not be in use on
    /// another thread meanwhile. Any failure is reported by that call.
    void openInBackground();

    /// Stores pending edits and closes the database. Notes that still cannot
    /// be stored are dropped with the connection: callers that must not lose
    /// them check hasUnsavedNotes after saveUnsavedNotes first.
    void close();
    bool isOpen() const { return m_db != nullptr; }

    /// Opens the book for reading only from the next open on (closes it now).
    void setReadOnly(bool readOnly);
    /// Whether notes cannot be stored: opened so, or the file or its folder is not writable.
    bool isReadOnly() const;
    /// Checks the file's structure; empty when sound, otherwise the first problems found.
    QString quickCheck();

    /// The engine's message for the last failure, empty after a success.
    QString lastError() const { return m_lastError; }

    /// While one lives, the caller reports what fails in its own words:
    /// operationFailed is not raised.
    class CallerReports {
    public:
        explicit CallerReports(RecordSource &source)
            : m_source(source)
        {
            ++m_source.m_callerReports;
        }
        ~CallerReports() { --m_source.m_callerReports; }
        CallerReports(const CallerReports &) = delete;
        CallerReports &operator=(const CallerReports &) = delete;

    private:
        RecordSource &m_source;
    };

    // Body index: opening a book whose index is missing or stale builds it,
    // reporting progress here; searches then narrow their scans through it.
    void setIndexProgress(const bodyindex::Progress &progress) { m_indexProgress = progress; }
    /// Whether searches of the open book use the body index.
    bool usesBodyIndex() const { return m_search.usesIndex(); }
    /// Builds the body index anew (after it was found damaged); false when the
    /// book cannot be written or the build failed: searches then go on scanning.
    bool rebuildBodyIndex();

Q_SIGNALS:
    /// The current record changed (or a move or find was tried): raised before the call returns.
    void Reposition();
    /// A move, find or refresh could not be done; nothing changed. The reason is for the user.
    void operationFailed(const QString &reason);
    /// A note, or several, was stored in the book.
    void notesChanged();
    /// A highlight was made, removed or given a note, or several were stored.
    void highlightsChanged();
    /// The rows shown were read anew: a query made or lifted, the book opened again.
    void rowsChanged();
    /// Notes wait to be stored, and the user should be told why (once a run of failures).
    void noteWriteFailed(const QString &reason);
    /// A search found the body index damaged: it read the book itself instead,
    /// and every search does until the index is built anew (rebuildBodyIndex).
    void bodyIndexDamaged();

private:
    bool open();
    bool ensureOpen();
    bool moveTo(qsizetype position, bool partOfAFind = false);
    void becomeCurrent(qsizetype position, const BookRow &row, bool readable);
    bool find(const Criteria &criteria, bool forward, std::optional<qint64> beside);
    /// Searches the book, saying once when the index turns out damaged.
    IndexedSearch::Found search(const QList<const Criteria *> &filters, bool ascending, std::optional<qint64> bound,
                                int limit);
    qsizetype indexOf(qint64 id) const;
    bool failed(const QString &message);
    NoteWrite storeNote(qint64 id, const QString &note, bool waitForLock);
    /// Runs a write in its own committed transaction; false (see lastError) leaves the book as it was.
    bool writeCommitted(const std::function<bool(sqlite3 *, QString *)> &write);
    /// The note shown for a row: the one kept after a failed store, else the book's.
    void applyKeptNote(BookRow &row) const;

    QString m_databaseName;
    QString m_recordSourceText = WholeBook;
    Criteria m_filter;
    sqlite::DbHandle m_db;
    Keyset m_ids;
    qsizetype m_position = -1;
    bool m_noMatch = false;
    FieldBinding *m_noteBinding = nullptr;
    NoteSaver m_notes;
    QString m_lastError;
    bool m_openReadOnly = false;
    /// The current row as read when it became current (ID 0 without one or when unreadable).
    BookRow m_row;
    bool m_rowReadable = true;
    int m_callerReports = 0;
    mutable sqlite::Statement m_readRow;
    void dropBackgroundOpen();
    std::future<BookConnection> m_opening;
    bodyindex::Progress m_indexProgress;
    IndexedSearch m_search;
};
