#include "notes/notesmodel.h"

#include "bookdb/recordsource.h"
#include "notes/notescollection.h"

#include <QCollator>
#include <QRegularExpression>

#include <algorithm>

namespace {

/// How much of a section a row's tooltip shows, and of a note.
constexpr int SectionTipLength = 600;
constexpr int NoteTipLength = 3000;
/// How much of a section's text is read for its row: the tip, and enough to cut it at a word.
constexpr int OpeningLength = SectionTipLength + 10;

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
    const booknotes::NoteIds listed = m_source.noteIds();
    m_error = listed.error;
    m_total = int(listed.ids.size());
    const bool whole = m_source.isWholeBook();
    for (const qint64 id : listed.ids)
        if (whole || m_source.ids().indexOf(id) >= 0)
            m_ids.append(id);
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
        readRows(m_ids);
        for (const qint64 id : std::as_const(m_ids)) {
            const auto found = m_rows.constFind(id);
            const Row &shown = found != m_rows.cend() ? *found : unreadableRow();
            keys.insert(id, m_sortColumn == NoteColumn ? shown.note : shown.section);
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

const NotesModel::Row &NotesModel::unreadableRow()
{
    static const Row unreadable{QStringLiteral("?"), QStringLiteral("(could not be read)"), QString(), QString(),
                                QString()};
    return unreadable;
}

void NotesModel::readRows(const QList<qint64> &ids) const
{
    QList<qint64> unread;
    for (const qint64 id : ids)
        if (!m_rows.contains(id))
            unread.append(id);
    if (unread.isEmpty())
        return;
    const QHash<qint64, booknotes::Listed> read = m_source.listedNotes(unread, OpeningLength);
    for (auto listed = read.cbegin(); listed != read.cend(); ++listed) {
        Row row;
        row.page = QString::number(listed->page);
        row.section = listedSection(listed->opening);
        row.note = notescollection::noteStart(listed->note);
        row.sectionTip = tip(listed->opening, SectionTipLength);
        row.noteTip = tip(listed->note, NoteTipLength);
        m_rows.insert(listed.key(), row);
    }
}

const NotesModel::Row &NotesModel::row(int index) const
{
    const qint64 id = m_ids.at(index);
    readRows({id});
    // A row that could not be read is shown as unknown, and read again when next shown.
    const auto found = m_rows.constFind(id);
    return found != m_rows.cend() ? *found : unreadableRow();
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
