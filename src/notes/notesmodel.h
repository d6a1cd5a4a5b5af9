#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>

class RecordSource;

/// \brief The sections that have a note, as a table of page, the section's
/// first words and the note's first words, in reading order or sorted by a
/// column.
///
/// Only the IDs are read when the model is loaded (through the book's notes
/// index); a row's texts are read when a view first shows it, so a book with
/// thousands of notes lists them at once. reload() reads the list anew after a
/// note was stored or the query changed, keeping the order chosen.
class NotesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { PageColumn, SectionColumn, NoteColumn, ColumnCount };

    /// The notes of the record source's sections: those of the query shown, or of the whole book.
    explicit NotesModel(const RecordSource &source, QObject *parent = nullptr);

    /// Reads the list anew from the book, in the order chosen last.
    void reload();

    /// Why the notes could not be listed (another program holds the book, a damaged file); empty when listed.
    QString error() const { return m_error; }
    /// The section ID of a row.
    qint64 id(int row) const { return m_ids.value(row); }
    const QList<qint64> &ids() const { return m_ids; }
    /// How many notes the whole book holds, the query's or not.
    int total() const { return m_total; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    /// Page keeps the reading order; the two texts sort by their words, letter case aside.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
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

    const RecordSource &m_source;
    QList<qint64> m_ids;
    int m_total = 0;
    QString m_error;
    int m_sortColumn = PageColumn;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    mutable QHash<qint64, Row> m_rows;
};

/// \brief A section's beginning as a list shows it on one line: its title and
/// its first words apart, cut at a word, at most about \a length characters.
QString listedSection(const QString &opening, int length = 90);
