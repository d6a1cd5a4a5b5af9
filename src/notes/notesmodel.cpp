#include "notes/notesmodel.h"

#include "bookdb/book.h"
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

NotesModel::NotesModel(const Book &book, const SectionScope &scope, QObject *parent)
    : QAbstractTableModel(parent)
    , m_book(book)
    , m_scope(scope)
{
    reload();
}

void NotesModel::reload()
{
    beginResetModel();
    m_keys.clear();
    m_rows.clear();
    m_highlights.clear();
    m_highlightColours.clear();
    m_highlightsShown = 0;
    const booknotes::NoteIds listed = m_book.noteIds();
    m_error = listed.error;
    m_total = int(listed.ids.size());
    const auto shown = [this](qint64 id) { return m_scope.contains(id); };
    for (const qint64 id : listed.ids)
        if (shown(id))
            m_keys.append({id, 0, 0});
    const bookhighlights::PlacedRead highlights = m_book.placedHighlights(false);
    if (m_error.isEmpty())
        m_error = highlights.error;
    int order = 0;
    for (const bookhighlights::Placed &placed : highlights.highlights) {
        const bookhighlights::Highlight &highlight = placed.highlight;
        Row row;
        row.page = QString::number(placed.page);
        row.section =
            QStringLiteral("\u201c") + bookhighlights::wordsOnOneLine(highlight.words, 90) + QStringLiteral("\u201d");
        row.note = highlight.note;
        row.sectionTip = tip(highlight.words, SectionTipLength);
        row.noteTip = highlight.note;
        m_highlights.insert(highlight.rowId, row);
        m_highlightColours.insert(highlight.rowId, int(highlight.colour));
        if (shown(highlight.sectionId)) {
            m_keys.append({highlight.sectionId, highlight.rowId, ++order});
            ++m_highlightsShown;
        }
    }
    applyOrder();
    endResetModel();
}

int NotesModel::rowOf(qint64 id, qint64 highlight) const
{
    for (int row = 0; row < m_keys.size(); ++row)
        if (m_keys[row].id == id && m_keys[row].highlight == highlight)
            return row;
    return -1;
}

void NotesModel::applyOrder()
{
    // Reading order: by section, its note before its highlights, these as they stand in it.
    const auto readingOrder = [](const Key &a, const Key &b) { return a.id != b.id ? a.id < b.id : a.order < b.order; };
    if (m_sortColumn == PageColumn) {
        std::sort(m_keys.begin(), m_keys.end(), readingOrder);
    } else {
        // The texts of every row are needed to sort by them: read them all once.
        QList<qint64> noteIds;
        for (const Key &key : std::as_const(m_keys))
            if (key.highlight == 0)
                noteIds.append(key.id);
        readRows(noteIds);
        const auto text = [this](const Key &key) {
            const Row *shown = &unreadableRow();
            if (key.highlight != 0)
                shown = &*m_highlights.constFind(key.highlight);
            else if (const auto found = m_rows.constFind(key.id); found != m_rows.cend())
                shown = &*found;
            return m_sortColumn == NoteColumn ? shown->note : shown->section;
        };
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        collator.setNumericMode(true);
        std::stable_sort(m_keys.begin(), m_keys.end(), [&](const Key &a, const Key &b) {
            const int order = collator.compare(text(a), text(b));
            return order != 0 ? order < 0 : readingOrder(a, b);
        });
    }
    if (m_sortOrder == Qt::DescendingOrder)
        std::reverse(m_keys.begin(), m_keys.end());
    m_ids.clear();
    for (const Key &key : std::as_const(m_keys))
        m_ids.append(key.id);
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
    const QHash<qint64, booknotes::Listed> read = m_book.listedNotes(unread, OpeningLength);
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
    if (const qint64 highlight = m_keys.at(index).highlight)
        return *m_highlights.constFind(highlight);
    const qint64 id = m_ids.at(index);
    readRows({id});
    // A row that could not be read is shown as unknown, and read again when next shown.
    const auto found = m_rows.constFind(id);
    return found != m_rows.cend() ? *found : unreadableRow();
}

QVariant NotesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_ids.size())
        return QVariant();
    // A highlight's row shows its colour beside its words.
    if (role == Qt::DecorationRole && index.column() == SectionColumn && m_keys[index.row()].highlight != 0)
        return bookhighlights::background(
            bookhighlights::Colour(m_highlightColours.value(m_keys[index.row()].highlight)));
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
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
