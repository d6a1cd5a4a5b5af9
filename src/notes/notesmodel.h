#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>

class RecordSource;

/// \brief The sections that have a note, as a table of page, the section's
/// first words and the note's first words, in reading order.
///
/// Only the IDs are read when the model is made (through the book's notes
/// index); a row's texts are read when a view first shows it, so a book with
/// thousands of notes lists them at once.
class NotesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { PageColumn, SectionColumn, NoteColumn, ColumnCount };

    /// The notes of the record source's sections: those of the query shown, or of the whole book.
    explicit NotesModel(const RecordSource &source, QObject *parent = nullptr);

    /// Why the notes could not be listed (another program holds the book, a damaged file); empty when listed.
    QString error() const { return m_error; }
    /// The section ID of a row.
    qint64 id(int row) const { return m_ids.value(row); }
    const QList<qint64> &ids() const { return m_ids; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row {
        QString page;
        QString section;
        QString note;
    };
    const Row &row(int index) const;

    const RecordSource &m_source;
    QList<qint64> m_ids;
    QString m_error;
    mutable QHash<qint64, Row> m_rows;
};
