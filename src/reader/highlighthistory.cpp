/*
 * Keeps the changes in one list, with m_done as the border between steps done and steps undone.
 * undo and redo hand a step's two sides to apply in opposite order, and apply tells from which
 * side is empty whether to add, remove or alter rows. The border moves past a step once the book
 * has taken it. Rows added again get new ids, which moved writes into the whole list so that later
 * steps still find their highlights.
 */
#include "reader/highlighthistory.h"

#include "bookdb/book.h"

#include <QSet>

using bookhighlights::Highlight;

QString changeName(HighlightChange::Kind kind)
{
    switch (kind) {
    case HighlightChange::Kind::Made:
        return QStringLiteral("Highlight");
    case HighlightChange::Kind::Removed:
        return QStringLiteral("Remove Highlight");
    case HighlightChange::Kind::Recoloured:
        return QStringLiteral("Highlight Colour");
    case HighlightChange::Kind::Noted:
        return QStringLiteral("Highlight Note");
    }
    return QString();
}

HighlightHistory::HighlightHistory(Book &book)
    : m_book(book)
{
}

void HighlightHistory::record(HighlightChange change)
{
    // With three changes and one undone, m_done is 2: the third is cut off, the new one takes its
    // place and m_done becomes 3.
    m_changes.resize(m_done);
    m_changes.append(std::move(change));
    m_done = m_changes.size();
}

QString HighlightHistory::undoName() const { return canUndo() ? changeName(m_changes[m_done - 1].kind) : QString(); }

QString HighlightHistory::redoName() const { return canRedo() ? changeName(m_changes[m_done].kind) : QString(); }

Done HighlightHistory::undo()
{
    if (!canUndo())
        return {};
    // A copy, so that the lists given to apply stay as they are while moved rewrites row ids in
    // m_changes.
    const HighlightChange change = m_changes[m_done - 1];
    const Outcome outcome = apply(change.after, change.before);
    if (outcome.gone)
        return drop(m_done - 1);
    if (outcome.done)
        --m_done;
    return outcome.done;
}

Done HighlightHistory::redo()
{
    if (!canRedo())
        return {};
    const HighlightChange change = m_changes[m_done];
    const Outcome outcome = apply(change.before, change.after);
    if (outcome.gone)
        return drop(m_done);
    if (outcome.done)
        ++m_done;
    return outcome.done;
}

Done HighlightHistory::drop(qsizetype index)
{
    m_changes.removeAt(index);
    // An undo drops the step just below the border, which moves down with it. A redo drops the
    // step at the border, and the next undone one slides into its place.
    if (index < m_done)
        --m_done;
    return Done::failed(QStringLiteral("That highlight is no longer in the book (it was removed meanwhile), so the "
                                       "step is left out."));
}

HighlightHistory::Outcome HighlightHistory::apply(const QList<Highlight> &from, const QList<Highlight> &to)
{
    QString error;
    // An empty error means the read worked and a row is missing, so the step is dropped; a failed
    // read keeps the step.
    if (!present(from, &error))
        return error.isEmpty() ? Outcome{Done(), true} : Outcome{Done::failed(error), false};
    if (from.isEmpty()) {
        // Made again, with its words, colour and note, in a new row.
        const Answer<QList<qint64>> stored = m_book.addHighlights(to);
        if (!stored)
            return {Done::failed(stored.error, stored.locked)};
        moved(to, *stored);
        return {};
    }
    if (to.isEmpty()) {
        QList<qint64> rowIds;
        for (const Highlight &highlight : from)
            rowIds.append(highlight.rowId);
        return {m_book.removeHighlights(rowIds)};
    }
    // The same highlights, one thing of them changed.
    for (qsizetype i = 0; i < from.size() && i < to.size(); ++i) {
        // The two sides are paired by index, so they must list the same highlights in the same
        // order. A field that did not change is not written.
        const Highlight &was = from[i];
        const Highlight &now = to[i];
        if (now.colour != was.colour)
            if (const Done done = m_book.setHighlightColour(was.rowId, now.colour); !done)
                return {done};
        if (now.note != was.note)
            if (const Done done = m_book.setHighlightNote(was.rowId, now.note); !done)
                return {done};
    }
    return {};
}

bool HighlightHistory::present(const QList<Highlight> &highlights, QString *error) const
{
    // A step that adds highlights needs no existing row, so it cannot count as gone.
    if (highlights.isEmpty())
        return true;
    QList<qint64> sections;
    for (const Highlight &highlight : highlights)
        if (!sections.contains(highlight.sectionId))
            sections.append(highlight.sectionId);
    const bookhighlights::Read read = m_book.highlightsIn(sections);
    if (!read.error.isEmpty()) {
        *error = read.error;
        return false;
    }
    QSet<qint64> stored;
    for (const Highlight &highlight : read.highlights)
        stored.insert(highlight.rowId);
    // One missing row is enough to refuse the whole step, before anything is written.
    for (const Highlight &highlight : highlights)
        if (!stored.contains(highlight.rowId))
            return false;
    return true;
}

void HighlightHistory::moved(const QList<Highlight> &stored, const QList<qint64> &rowIds)
{
    // If row 7 was recoloured and then removed, undoing the removal may store it as row 12. The
    // recolouring step then names 12 too, and can be undone in turn. Ids not in the map keep their
    // value.
    QHash<qint64, qint64> newRow;
    for (qsizetype i = 0; i < stored.size() && i < rowIds.size(); ++i)
        newRow.insert(stored[i].rowId, rowIds[i]);
    for (HighlightChange &change : m_changes)
        for (QList<Highlight> *side : {&change.before, &change.after})
            for (Highlight &highlight : *side)
                highlight.rowId = newRow.value(highlight.rowId, highlight.rowId);
}
