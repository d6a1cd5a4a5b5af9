#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include "bookdb/sectionscope.h"

class Book;

/// \brief The sections that have a note, as a table of page, the section's
/// first words and the note's first line, and the reader's highlights, as
/// page, the highlighted words (with their colour) and the highlight's note;
/// in reading order (a section's note before its highlights) or sorted by a
/// column, narrowed by a filter text.
///
/// Only the IDs are read when the model is loaded (through the book's notes
/// index); a row's texts are read when a view first shows it, so a book with
/// thousands of notes lists them at once; highlights are read whole, with
/// their page only. reload() reads the list anew after a note or highlight
/// was stored or the query changed, keeping the order and the filter chosen.
///
/// While a query is active the rows are those of its sections, or, when
/// showing those outside it too, every row, those outside marked (OutsideRole).
class NotesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { PageColumn, SectionColumn, NoteColumn, ColumnCount };
    /// True for a row whose section is outside the query shown.
    static constexpr int OutsideRole = Qt::UserRole + 1;

    /// The notes of the book's sections in \a scope: those of the query shown, or of the whole book.
    NotesModel(const Book &book, const SectionScope &scope, QObject *parent = nullptr);

    /// The sections listed are those of \a scope from now on (read at the next reload).
    void setScope(const SectionScope &scope) { m_scope = scope; }
    bool isWholeBook() const { return m_scope.isWholeBook(); }

    /// \brief Lists only the notes and highlights that hold \a text, from now
    /// on: a note in itself or in its section's text, a highlight in its words
    /// or its note. Letter case is ignored and an accent typed as a combining
    /// mark matches it precomposed, as the finds compare; every character
    /// typed is itself (`*` and `?` are no wildcards here). Blanks around it
    /// mean nothing; an empty text lists every row.
    void setFilter(const QString &text);
    /// The filter's text as it is compared; empty while nothing is filtered.
    const QString &filter() const { return m_filter; }

    /// While a query is active, also lists the rows outside it (marked so).
    void setShowingOutside(bool shown);
    bool isShowingOutside() const { return m_showOutside; }

    /// Reads the list anew from the book, in the order chosen last.
    void reload();

    /// Why the notes could not be listed or filtered (another program holds the book, a damaged file); empty when
    /// listed.
    QString error() const { return m_error.isEmpty() ? m_filterError : m_error; }
    /// The section ID of a row.
    qint64 id(int row) const { return m_ids.value(row); }
    /// The section ID of every row, in the order shown.
    const QList<qint64> &ids() const { return m_ids; }
    /// The highlight a row lists; 0 for a row that lists a note.
    qint64 highlightId(int row) const { return m_keys.value(row).highlight; }
    /// Whether a row's section is outside the query shown.
    bool isOutside(int row) const { return row >= 0 && row < m_keys.size() && !m_keys[row].inScope; }
    /// The row that lists a section's note (highlight 0) or a highlight; -1 when none does.
    int rowOf(qint64 id, qint64 highlight) const;

    /// How many notes the whole book holds, the query's or not, filtered or not.
    int total() const { return m_total; }
    /// How many highlights the whole book holds, and how many of them are listed.
    int highlightTotal() const { return int(m_highlights.size()); }
    int highlightsShown() const { return m_highlightsShown; }
    /// How many rows listed are outside the query.
    int outsideShown() const { return m_outsideShown; }
    /// How many rows the filter matches outside the query that are not listed.
    int outsideHidden() const { return m_outsideHidden; }

    /// \brief A row's page, words and whole note as plain text, for reading it
    /// at length: what a row shows only the beginning of.
    QString wholeText(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    /// \brief Page is the place in the book: by section, a section's note
    /// before its highlights, these by where they stand. The text sorts by the
    /// section's first words or the highlight's own words, the note by its
    /// words; letter case aside, equal texts in reading order, and rows without
    /// a note after all the others whichever the direction.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    /// What a row lists: a section's note, or one of its highlights.
    struct Key {
        qint64 id = 0;
        qint64 highlight = 0;
        /// Place in reading order among the rows of the section (the note first).
        int order = 0;
        /// The section is one of the query's (or no query is active).
        bool inScope = true;
    };
    struct Row {
        QString page;
        QString section;
        QString note;
        QString sectionTip;
        QString noteTip;
        /// The whole note; for a highlight also its whole words.
        QString wholeNote;
        QString words;
        /// What the text and note columns sort by.
        QString textKey;
        QString noteKey;
    };
    static const Row &unreadableRow();
    /// Reads the rows of those IDs not read yet, together.
    void readRows(const QList<qint64> &ids) const;
    /// A row as shown, read when first asked for.
    const Row &row(int index) const;
    /// Finds what the filter matches in the book; when \a narrowing, only among what the filter before it matched.
    void match(bool narrowing);
    /// Picks the rows listed from the book's, by scope and filter, and orders them.
    void select();
    /// Puts m_keys and m_ids in the order chosen.
    void applyOrder();

    const Book &m_book;
    SectionScope m_scope;
    /// Every note and highlight of the book, in reading order.
    QList<Key> m_all;
    /// The rows listed.
    QList<Key> m_keys;
    QList<qint64> m_ids;
    /// Every highlight of the book, by its row ID, with its listed row and colour.
    QHash<qint64, Row> m_highlights;
    QHash<qint64, int> m_highlightColours;
    QString m_filter;
    /// What the filter matches: sections by ID, highlights by row ID.
    QSet<qint64> m_matchedNotes;
    QSet<qint64> m_matchedHighlights;
    bool m_showOutside = false;
    int m_highlightsShown = 0;
    int m_outsideShown = 0;
    int m_outsideHidden = 0;
    int m_total = 0;
    QString m_error;
    QString m_filterError;
    int m_sortColumn = PageColumn;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    mutable QHash<qint64, Row> m_rows;
};

/// \brief A section's beginning as a list shows it on one line: its title and
/// its first words apart, cut at a word, at most about \a length characters.
QString listedSection(const QString &opening, int length = 90);

/// \brief A LIKE pattern (the reader's dialect) that matches every text
/// holding \a text anywhere, each of its characters taken as itself.
QString containingPattern(const QString &text);
