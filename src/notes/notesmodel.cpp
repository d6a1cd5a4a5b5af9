#include "notes/notesmodel.h"

#include "bookdb/book.h"
#include "bookdb/bookschema.h"
#include "bookdb/criteria.h"
#include "bookdb/likepattern.h"
#include "notes/notescollection.h"

#include <QCollator>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace {

/// How much of a section a row's tooltip shows, and of a note: a longer note is read whole below the list.
constexpr int SectionTipLength = 600;
constexpr int NoteTipLength = 3000;
/// How a row outside the query says so.
const QString OutsideMark = QStringLiteral("(outside the query) ");
/// How much of a section's text is read for its row: the tip, and enough to cut it at a word.
constexpr int OpeningLength = SectionTipLength + 10;

// Cuts at the last space up to the given length. A space in the first half, or none, would leave
// too little, so the text is then cut within a word: at length 70, a last space at 20 gives a cut
// at 70. The dots come on top of the length.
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

QString noteTip(const QString &note)
{
    if (!isNote(note))
        return QString();
    QString shown = tip(note, NoteTipLength);
    if (note.size() > NoteTipLength)
        shown += QStringLiteral("\n\n(The whole note is shown below the list.)");
    return shown;
}

/// What a note sorts by: its words from the first that is not blank; nothing for no note.
QString noteKey(const QString &note) { return isNote(note) ? note.trimmed() : QString(); }

} // namespace

// Joins the lines that are not blank with a dash, so "PART ONE", an empty line and "It began"
// become "PART ONE — It began".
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

QString containingPattern(const QString &text)
{
    // Inside a set the wildcards are plain characters: "[*]" matches a star alone.
    QString pattern = QStringLiteral("*");
    for (const QChar c : text) {
        if (c == u'*' || c == u'?' || c == u'#' || c == u'[')
            pattern += QLatin1Char('[') + c + QLatin1Char(']');
        else
            pattern += c;
    }
    return pattern + QLatin1Char('*');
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
    m_all.clear();
    m_rows.clear();
    m_highlights.clear();
    m_highlightColours.clear();
    const booknotes::NoteIds listed = m_book.noteIds();
    m_error = listed.error;
    m_total = int(listed.ids.size());
    for (const qint64 id : listed.ids)
        m_all.append({id, 0, 0, m_scope.contains(id)});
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
        row.note = notescollection::noteStart(highlight.note);
        row.sectionTip = tip(highlight.words, SectionTipLength);
        row.noteTip = noteTip(highlight.note);
        row.wholeNote = highlight.note;
        row.words = highlight.words;
        // By its words, not by the quotation mark it is shown with.
        row.textKey = highlight.words.simplified();
        row.noteKey = noteKey(highlight.note);
        m_highlights.insert(highlight.rowId, row);
        m_highlightColours.insert(highlight.rowId, int(highlight.colour));
        m_all.append({highlight.sectionId, highlight.rowId, ++order, m_scope.contains(highlight.sectionId)});
    }
    // Notes and highlights together, in reading order.
    std::stable_sort(m_all.begin(), m_all.end(),
                     [](const Key &a, const Key &b) { return a.id != b.id ? a.id < b.id : a.order < b.order; });
    match(false);
    select();
    endResetModel();
}

void NotesModel::setFilter(const QString &text)
{
    const QString filter = withoutControlCharacters(text).trimmed();
    if (filter == m_filter)
        return;
    // What holds the longer text holds the shorter: typing on looks only among the rows matched so far.
    const bool narrowing =
        !m_filter.isEmpty() && m_filterError.isEmpty() && foldCase(filter).contains(foldCase(m_filter));
    beginResetModel();
    m_filter = filter;
    match(narrowing);
    select();
    endResetModel();
}

void NotesModel::setShowingOutside(bool shown)
{
    if (shown == m_showOutside)
        return;
    beginResetModel();
    m_showOutside = shown;
    select();
    endResetModel();
}

void NotesModel::match(bool narrowing)
{
    const QSet<qint64> notesBefore = std::exchange(m_matchedNotes, {});
    const QSet<qint64> highlightsBefore = std::exchange(m_matchedHighlights, {});
    m_filterError.clear();
    if (m_filter.isEmpty())
        return;
    // The notes and their sections' texts are matched by the book, where they are; highlights are all here.
    // Sections looked up one by one cost more than a pass through them all once they are many.
    const QString pattern = containingPattern(m_filter);
    std::optional<QList<qint64>> among;
    if (narrowing && notesBefore.size() <= m_total / 2) {
        among = QList<qint64>(notesBefore.cbegin(), notesBefore.cend());
        std::sort(among->begin(), among->end());
    }
    const booknotes::NoteIds found = m_book.noteIdsMatching(pattern, among);
    m_filterError = found.error;
    m_matchedNotes = QSet<qint64>(found.ids.cbegin(), found.ids.cend());
    const LikePattern like(pattern);
    const auto matches = [&like](const Row &row) { return like.matches(row.words) || like.matches(row.wholeNote); };
    if (narrowing) {
        for (const qint64 rowId : highlightsBefore)
            if (matches(*m_highlights.constFind(rowId)))
                m_matchedHighlights.insert(rowId);
    } else {
        for (auto highlight = m_highlights.cbegin(); highlight != m_highlights.cend(); ++highlight)
            if (matches(*highlight))
                m_matchedHighlights.insert(highlight.key());
    }
}

void NotesModel::select()
{
    m_keys.clear();
    m_highlightsShown = 0;
    m_outsideShown = 0;
    m_outsideHidden = 0;
    const bool filtering = !m_filter.isEmpty();
    for (const Key &key : std::as_const(m_all)) {
        if (filtering
            && !(key.highlight ? m_matchedHighlights.contains(key.highlight) : m_matchedNotes.contains(key.id)))
            continue;
        if (!key.inScope) {
            if (!m_showOutside) {
                ++m_outsideHidden;
                continue;
            }
            ++m_outsideShown;
        }
        if (key.highlight)
            ++m_highlightsShown;
        m_keys.append(key);
    }
    applyOrder();
}

// Pass 0 as the highlight to find a section's note; -1 means the row is not listed.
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
        if (m_sortOrder == Qt::DescendingOrder)
            std::reverse(m_keys.begin(), m_keys.end());
    } else {
        // The texts of every row are needed to sort by them: read them all once.
        QList<qint64> noteIds;
        for (const Key &key : std::as_const(m_keys))
            if (key.highlight == 0)
                noteIds.append(key.id);
        readRows(noteIds);
        const auto text = [this](const Key &key) -> const QString & {
            const Row *shown = &unreadableRow();
            if (key.highlight != 0)
                shown = &*m_highlights.constFind(key.highlight);
            else if (const auto found = m_rows.constFind(key.id); found != m_rows.cend())
                shown = &*found;
            return m_sortColumn == NoteColumn ? shown->noteKey : shown->textKey;
        };
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        collator.setNumericMode(true);
        const bool descending = m_sortOrder == Qt::DescendingOrder;
        // A row without a note (a highlight's) stands last whichever the direction; equal texts in reading order.
        std::sort(m_keys.begin(), m_keys.end(), [&](const Key &a, const Key &b) {
            const QString &first = text(a);
            const QString &second = text(b);
            if (first.isEmpty() != second.isEmpty())
                return second.isEmpty();
            const int order = collator.compare(first, second);
            if (order != 0)
                return descending ? order > 0 : order < 0;
            return readingOrder(a, b);
        });
    }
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
    static const Row unreadable{QStringLiteral("?"), QStringLiteral("(could not be read)"), {}, {}, {}, {}, {}, {}, {}};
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
        row.noteTip = noteTip(listed->note);
        row.wholeNote = listed->note;
        row.textKey = row.section;
        row.noteKey = noteKey(listed->note);
        m_rows.insert(listed.key(), row);
    }
}

// The reference points into a hash, so use it before another row is read or the model is reloaded.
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

QString NotesModel::wholeText(int index) const
{
    if (index < 0 || index >= m_keys.size())
        return QString();
    const Row &shown = row(index);
    const bool highlight = m_keys[index].highlight != 0;
    QString text = QStringLiteral("Page ") + shown.page
        + (highlight ? QStringLiteral(", highlighted: \u201c") + shown.words + QStringLiteral("\u201d")
                     : QStringLiteral(": ") + shown.section);
    if (!m_keys[index].inScope)
        text += QStringLiteral("\r\nOutside the query shown: going there offers to show the whole book again.");
    text += QStringLiteral("\r\n\r\n");
    if (isNote(shown.wholeNote))
        text += shown.wholeNote;
    else
        text += highlight ? QStringLiteral("(This highlight has no note.)") : QStringLiteral("(No note.)");
    return text;
}

QVariant NotesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_ids.size())
        return QVariant();
    const Key &key = m_keys[index.row()];
    if (role == OutsideRole)
        return !key.inScope;
    // A highlight's row shows its colour beside its words.
    if (role == Qt::DecorationRole && index.column() == SectionColumn && key.highlight != 0)
        return bookhighlights::background(bookhighlights::Colour(m_highlightColours.value(key.highlight)));
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return QVariant();
    const Row &shown = row(index.row());
    const bool tipWanted = role == Qt::ToolTipRole;
    const QString outside = key.inScope ? QString() : OutsideMark;
    switch (index.column()) {
    case PageColumn:
        return tipWanted ? (key.inScope ? QVariant() : QVariant(OutsideMark.trimmed())) : QVariant(shown.page);
    case SectionColumn:
        return outside + (tipWanted ? shown.sectionTip : shown.section);
    case NoteColumn:
        if (tipWanted)
            return shown.noteTip.isEmpty() ? QVariant() : QVariant(shown.noteTip);
        return shown.note;
    default:
        return QVariant();
    }
}

QVariant NotesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    static const QStringList titles{QStringLiteral("Page"), QStringLiteral("Text"), QStringLiteral("Note")};
    return titles.value(section);
}
