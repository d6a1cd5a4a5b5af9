#include "notes/notesmodel.h"

#include "bookdb/bookschema.h"
#include "bookdb/recordsource.h"
#include "bookdb/sqlite.h"
#include "notes/notescollection.h"

#include <QCollator>
#include <QRegularExpression>

#include <algorithm>

namespace {

/// How much of a section a row's tooltip shows, and of a note.
constexpr int SectionTipLength = 600;
constexpr int NoteTipLength = 3000;

QString cutAtWord(const QString &text, int length)
{
    if (text.size() <= length)
        return text;
    qsizetype cut = text.lastIndexOf(u' ', length);
    if (cut < length / 2)
        cut = length;
    return text.left(cut).trimmed() + QStringLiteral("...");
}

QString tip(const QString &text, int length)
{
    QString shown = cutAtWord(text, length);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

} // namespace

QString listedSection(const QString &opening, int length)
{
    static const QRegularExpression breaks(QStringLiteral("[\\r\\n]+"));
    QStringList lines;
    for (const QString &line : opening.split(breaks, Qt::SkipEmptyParts))
        if (!line.trimmed().isEmpty())
            lines.append(line.simplified());
    // A title stands apart from the text that follows it.
    return cutAtWord(lines.join(QStringLiteral(" \u2014 ")), length);
}

NotesModel::NotesModel(const RecordSource &source, QObject *parent)
    : QAbstractTableModel(parent)
    , m_source(source)
{
    reload();
}

void NotesModel::reload()
{
    beginResetModel();
    m_ids.clear();
    m_rows.clear();
    m_total = 0;
    m_error.clear();
    sqlite3 *db = m_source.handle();
    if (!db) {
        m_error = QStringLiteral("The book is not open.");
        endResetModel();
        return;
    }
    sqlite::Statement select(
        db, QStringLiteral("SELECT ID FROM tblMain WHERE %1 ORDER BY ID").arg(QLatin1String(HasNoteSql)));
    const bool whole = m_source.isWholeBook();
    while (select.step()) {
        const qint64 id = select.columnInt(0);
        ++m_total;
        if (whole || m_source.ids().indexOf(id) >= 0)
            m_ids.append(id);
    }
    if (!select.isValid() || !select.error().isEmpty()) {
        m_ids.clear();
        m_total = 0;
        m_error = sqlite::explainedError(db, select.error());
    }
    applyOrder();
    endResetModel();
}

void NotesModel::applyOrder()
{
    if (m_sortColumn == PageColumn) {
        std::sort(m_ids.begin(), m_ids.end());
    } else {
        // The texts of every row are needed to sort by them: read them all once.
        QHash<qint64, QString> keys;
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        collator.setNumericMode(true);
        for (int i = 0; i < m_ids.size(); ++i) {
            const Row &shown = row(i);
            keys.insert(m_ids[i], m_sortColumn == NoteColumn ? shown.note : shown.section);
        }
        std::stable_sort(m_ids.begin(), m_ids.end(), [&](qint64 a, qint64 b) {
            const int order = collator.compare(keys.value(a), keys.value(b));
            return order != 0 ? order < 0 : a < b;
        });
    }
    if (m_sortOrder == Qt::DescendingOrder)
        std::reverse(m_ids.begin(), m_ids.end());
}

void NotesModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ColumnCount)
        return;
    Q_EMIT layoutAboutToBeChanged();
    m_sortColumn = column;
    m_sortOrder = order;
    applyOrder();
    Q_EMIT layoutChanged();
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
    sqlite::Statement select(
        m_source.handle(),
        QStringLiteral("SELECT page, substr(body, 1, %1), note FROM tblMain WHERE ID = ?").arg(SectionTipLength + 10));
    select.bindInt(1, id);
    if (select.step()) {
        const QString opening = select.columnText(1);
        const QString note = select.columnText(2);
        row.page = QString::number(select.columnInt(0));
        row.section = listedSection(opening);
        row.note = notescollection::noteStart(note);
        row.sectionTip = tip(opening, SectionTipLength);
        row.noteTip = tip(note, NoteTipLength);
    } else {
        // Shown as unknown, and read again when next shown.
        static const Row unreadable{QStringLiteral("?"), QStringLiteral("(could not be read)"), QString(), QString(),
                                    QString()};
        return unreadable;
    }
    return *m_rows.insert(id, row);
}

QVariant NotesModel::data(const QModelIndex &index, int role) const
{
    if ((role != Qt::DisplayRole && role != Qt::ToolTipRole) || !index.isValid() || index.row() >= m_ids.size())
        return QVariant();
    const Row &shown = row(index.row());
    const bool tipWanted = role == Qt::ToolTipRole;
    switch (index.column()) {
    case PageColumn:
        return tipWanted ? QVariant() : shown.page;
    case SectionColumn:
        return tipWanted ? shown.sectionTip : shown.section;
    case NoteColumn:
        return tipWanted ? shown.noteTip : shown.note;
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
