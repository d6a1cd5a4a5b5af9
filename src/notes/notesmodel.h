#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>

#include "bookdb/sectionscope.h"

class Book;

/// \brief The sections that have a note, as a table of page, the section's
/// first words and the note's first words, and the reader's highlights, as
/// page, the highlighted words (with their colour) and the highlight's note;
/// in reading order (a section's note before its highlights) or sorted by a
/// column.
///
/// Only the IDs are read when the model is loaded (through the book's notes
/// index); a row's texts are read when a view first shows it, so a book with
/// thousands of notes lists them at once; highlights are read whole, with
/// their page only. reload() reads the list anew after a note or highlight
/// was stored or the query changed, keeping the order chosen.
class NotesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { PageColumn, SectionColumn, NoteColumn, ColumnCount };

    /// The notes of the book's sections in \a scope: those of the query shown, or of the whole book.
    NotesModel(const Book &book, const SectionScope &scope, QObject *parent = nullptr);

    /// The sections listed are those of \a scope from now on (read at the next reload).
    void setScope(const SectionScope &scope) { m_scope = scope; }

    /// Reads the list anew from the book, in the order chosen last.
    void reload();

    /// Why the notes could not be listed (another program holds the book, a damaged file); empty when listed.
    QString error() const { return m_error; }
    /// The section ID of a row.
    qint64 id(int row) const { return m_ids.value(row); }
    /// The section ID of every row, in the order shown.
    const QList<qint64> &ids() const { return m_ids; }
    /// The highlight a row lists; 0 for a row that lists a note.
    qint64 highlightId(int row) const { return m_keys.value(row).highlight; }
    /// The row that lists a section's note (highlight 0) or a highlight; -1 when none does.
    int rowOf(qint64 id, qint64 highlight) const;
    /// How many notes the whole book holds, the query's or not.
    int total() const { return m_total; }
    /// How many highlights the whole book holds, and how many of them are listed.
    int highlightTotal() const { return int(m_highlights.size()); }
    int highlightsShown() const { return m_highlightsShown; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    /// Page keeps the reading order; the two texts sort by their words, letter case aside.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    /// What a row lists: a section's note, or one of its highlights.
    struct Key {
        qint64 id = 0;
        qint64 highlight = 0;
        /// Place in reading order among the rows of the section (the note first).
        int order = 0;
    };
    struct Row {
        QString page;
        QString section;
        QString note;
        QString sectionTip;
        QString noteTip;
    };
    static const Row &unreadableRow();
    /// Reads the rows of those IDs not read yet, together.
    void readRows(const QList<qint64> &ids) const;
    /// A row as shown, read when first asked for.
    const Row &row(int index) const;
    /// Puts m_ids in the order chosen.
    void applyOrder();

    const Book &m_book;
    SectionScope m_scope;
    QList<Key> m_keys;
    QList<qint64> m_ids;
    /// Every highlight of the book, by its row ID, with its listed row and colour.
    QHash<qint64, Row> m_highlights;
    QHash<qint64, int> m_highlightColours;
    int m_highlightsShown = 0;
    int m_total = 0;
    QString m_error;
    int m_sortColumn = PageColumn;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    mutable QHash<qint64, Row> m_rows;
};

/// \brief A section's beginning as a list shows it on one line: its title and
/// its first words apart, cut at a word, at most about \a length characters.
QString listedSection(const QString &opening, int length = 90);
