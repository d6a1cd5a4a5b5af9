#pragma once

#include "bookdb/answer.h"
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

#include <QFuture>
#include <QMap>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

/// \brief Rows read together, or why they could not be.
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

/// \brief The book file and every question asked of it: its sections, finds,
/// notes, highlights, editions and the search index.
///
/// The book answers: it takes and gives values, and moves nothing. Where the
/// reader is (the section shown, the query's sections) is the reader's; the
/// book is told which sections a question is about. A question the book cannot
/// answer (another program holds it locked, the file is damaged) changes
/// nothing and says why in its answer: there is no other channel of failure.
///
/// Notes the user types are stored through storeNote: one that cannot be
/// stored just then is kept by its section, given back by every read of that
/// section, and stored at the next chance (NoteSaver).
class Book : public QObject {
    Q_OBJECT
public:
    explicit Book(QObject *parent = nullptr);
    /// Kept notes are tried once more, then dropped with the book (and logged).
    ~Book() override;

    QString DatabaseName() const { return m_databaseName; }
    /// Names the book file; another book closes this one, and its kept notes go with it.
    void setDatabaseName(const QString &path);

    /// Opens the book for reading only from the next open on (closes it now).
    void setReadOnly(bool readOnly);
    /// Whether notes cannot be stored: opened so, or the file or its folder is not writable.
    bool isReadOnly() const;

    /// Starts opening the book on a helper thread, so that the first question
    /// finds it open or nearly so. Any failure is told by that question.
    void openInBackground();
    /// Opens the book if it is not open.
    Done open();
    bool isOpen() const { return m_db != nullptr; }
    /// Closes the book after one more try to store the kept notes; notes that
    /// still cannot be stored are dropped (callers that must not lose them ask
    /// retryKeptNotes first).
    void close();
    /// Checks the file's structure; empty when sound, otherwise the first problems found.
    QString quickCheck();

    // ---- Sections ----

    /// \brief The IDs of the sections that meet \a filter, in reading order:
    /// the whole book when the filter is empty. Opens the book.
    Answer<Keyset> sectionIds(const Criteria &filter = Criteria());
    /// \brief Where a search stops: the first section after (or before) \a beside
    /// that meets \a criteria and \a within (a query's filter, or none), from
    /// the start (or the end) without \a beside. Nothing found is an answer too.
    Answer<std::optional<qint64>> find(const Criteria &criteria, const Criteria &within, std::optional<qint64> beside,
                                       bool forward);
    /// \brief Up to \a count sections of \a ids from position \a from on, in one read.
    RowsRead readRows(const Keyset &ids, qsizetype from, qsizetype count) const;
    /// The page of a section, read alone: it can often be read when the rest of a
    /// damaged row cannot. Nothing when even that fails.
    std::optional<int> pageOf(qint64 id) const;
    /// One section's whole text; nothing when it cannot be read.
    std::optional<QString> sectionBody(qint64 id) const;
    /// The first characters of every section's text in reading order; empty when they cannot be read.
    QStringList openings() const;
    /// Every section by its text, with the notes, as editionstore::readSections reads an edition.
    std::optional<editionstore::Sections> readSections(QString *error) const;

    // ---- Notes, of the whole book whatever sections the reader shows ----

    /// The IDs of the sections that have a note, in reading order, read through the notes index alone.
    booknotes::NoteIds noteIds() const;
    /// The sections with a note whose note or text matches a LIKE pattern (booknotes::idsMatching).
    booknotes::NoteIds noteIdsMatching(const QString &pattern,
                                       const std::optional<QList<qint64>> &among = std::nullopt) const;
    /// What a list shows of each section asked for (booknotes::listed), its text up to openingLength.
    QHash<qint64, booknotes::Listed> listedNotes(const QList<qint64> &ids, int openingLength) const;
    /// Every note with the keys of the texts that place it, in reading order.
    booknotes::PlacedNotes placedNotes() const;

    /// \brief Stores a note the user typed. One that cannot be stored now is
    /// kept for its section and tried again at every later store (and, while
    /// another program holds the book, on a timer); noteWriteFailed tells once.
    Done storeNote(qint64 id, const QString &note);
    /// Tries again every note kept after a failed store; waits a moment for a lock when asked.
    Done retryKeptNotes(bool waitForLock = false);
    bool hasKeptNotes() const { return !m_notes.isEmpty(); }
    /// Stores a note for a section in its own committed transaction.
    Done writeNote(qint64 id, const QString &note);
    /// \brief Stores notes for several sections, and highlights, in one
    /// committed transaction: all or none.
    Done writeNotes(const QMap<qint64, QString> &notes, const QList<bookhighlights::Highlight> &highlights = {});

    // ---- Highlights ----

    /// The highlights of the sections asked for (a page's).
    bookhighlights::Read highlightsIn(const QList<qint64> &sectionIds) const;
    /// Every highlight with its section's page, part and (when \a withBody) text, in reading order.
    bookhighlights::PlacedRead placedHighlights(bool withBody = true) const;
    /// \brief Stores a new highlight in its own committed transaction, waiting a
    /// moment for another program's lock as a note does; its row ID.
    Answer<qint64> addHighlight(const bookhighlights::Highlight &highlight);
    /// \brief Stores several new highlights (a selection across sections, a
    /// removal undone) in one transaction, all or none; their row IDs, in order.
    Answer<QList<qint64>> addHighlights(const QList<bookhighlights::Highlight> &highlights);
    Done removeHighlight(qint64 rowId);
    /// Removes several highlights (the ones one selection made) in one transaction, all or none.
    Done removeHighlights(const QList<qint64> &rowIds);
    Done setHighlightNote(qint64 rowId, const QString &note);
    Done setHighlightColour(qint64 rowId, bookhighlights::Colour colour);

    // ---- The body index: opening a book whose index is missing or stale
    // builds it, telling its progress; searches narrow their scans through it. ----

    void setIndexProgress(const bodyindex::Progress &progress) { m_indexProgress = progress; }
    bool usesBodyIndex() const { return m_search.usesIndex(); }
    /// Builds the body index anew (after it was found damaged); searches go on
    /// reading the book when that cannot be done.
    Done rebuildBodyIndex();

Q_SIGNALS:
    /// Notes of these sections were stored in the book.
    void notesChanged(const QList<qint64> &ids);
    /// A highlight was made, removed, given a note or another colour, or several were stored.
    void highlightsChanged();
    /// Notes wait to be stored, and the user should be told why (once a run of failures).
    void noteWriteFailed(const QString &reason);
    /// A search found the body index damaged: it read the book itself instead,
    /// and every search does until the index is built anew (rebuildBodyIndex).
    void bodyIndexDamaged();

private:
    Done ensureOpen();
    /// Searches the book, saying once when the index turns out damaged.
    IndexedSearch::Found search(const QList<const Criteria *> &filters, bool ascending, std::optional<qint64> bound,
                                int limit);
    NoteWrite storeNow(qint64 id, const QString &note, bool waitForLock);
    /// Runs a write in its own committed transaction; a failure leaves the book as it was.
    Done writeCommitted(const std::function<bool(sqlite3 *, QString *)> &write);
    /// The note shown for a row: the one kept after a failed store, else the book's.
    void applyKeptNote(BookRow &row) const;
    void dropBackgroundOpen();

    QString m_databaseName;
    sqlite::DbHandle m_db;
    NoteSaver m_notes;
    bool m_openReadOnly = false;
    mutable sqlite::Statement m_readRow;
    QFuture<BookConnection> m_opening;
    bodyindex::Progress m_indexProgress;
    IndexedSearch m_search;
};
