#include "notes/notesmodel.h"

#include "bookdb/bookschema.h"
#include "bookdb/recordsource.h"
#include "bookdb/sqlite.h"
#include "notes/notescollection.h"
#include "search/headerswalk.h"

NotesModel::NotesModel(const RecordSource &source, QObject *parent)
    : QAbstractTableModel(parent)
    , m_source(source)
{
    sqlite3 *db = source.handle();
    if (!db) {
        m_error = QStringLiteral("The book is not open.");
        return;
    }
    sqlite::Statement select(
        db, QStringLiteral("SELECT ID FROM tblMain WHERE %1 ORDER BY ID").arg(QLatin1String(HasNoteSql)));
    const bool whole = source.isWholeBook();
    while (select.step()) {
        const qint64 id = select.columnInt(0);
        if (whole || source.ids().indexOf(id) >= 0)
            m_ids.append(id);
    }
    if (!select.isValid() || !select.error().isEmpty()) {
        m_ids.clear();
        m_error = sqlite::explainedError(db, select.error());
    }
}

int NotesModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_ids.size()); }

int NotesModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

const NotesModel::Row &NotesModel::row(int index) const
{
    const qint64 id = m_ids.at(index);
    auto found = m_rows.find(id);
    if (found != m_rows.end())
        return *found;
    Row row;
    sqlite::Statement select(m_source.handle(),
                             QStringLiteral("SELECT page, substr(body, 1, %1), note FROM tblMain "
                                            "WHERE ID = ?")
                                 .arg(notescollection::SectionStartLength * 2));
    select.bindInt(1, id);
    if (select.step()) {
        row.page = QString::number(select.columnInt(0));
        row.section = sectionBeginning(select.columnText(1));
        row.note = notescollection::noteStart(select.columnText(2));
    } else {
        // Shown as unknown, and read again when next shown.
        static const Row unreadable{QStringLiteral("?"), QStringLiteral("(could not be read)"), QString()};
        return unreadable;
    }
    return *m_rows.insert(id, row);
}

QVariant NotesModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_ids.size())
        return QVariant();
    const Row &shown = row(index.row());
    switch (index.column()) {
    case PageColumn:
        return shown.page;
    case SectionColumn:
        return shown.section;
    case NoteColumn:
        return shown.note;
    default:
        return QVariant();
    }
}

QVariant NotesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    static const QStringList titles{QStringLiteral("Page"), QStringLiteral("Section"), QStringLiteral("Note")};
    return titles.value(section);
}
