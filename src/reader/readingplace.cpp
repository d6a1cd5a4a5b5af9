#include "reader/readingplace.h"

#include "bookdb/book.h"

ReadingPlace::ReadingPlace(Book &book, QObject *parent)
    : QObject(parent)
    , m_book(book)
{
}

Answer<qsizetype> ReadingPlace::takeWholeBook() { return take(true, Criteria()); }

Answer<qsizetype> ReadingPlace::takeQuery(const Criteria &filter) { return take(false, filter); }

Answer<qsizetype> ReadingPlace::take(bool wholeBook, const Criteria &filter)
{
    Answer<Keyset> ids = m_book.sectionIds(filter);
    if (!ids)
        return Answer<qsizetype>::failed(ids.error, ids.locked);
    const qint64 shown = current();
    m_sections = std::move(*ids.value);
    m_wholeBook = wholeBook;
    m_filter = filter;
    m_position = shown != 0 ? m_sections.indexOf(shown) : -1;
    if (m_position < 0)
        m_row = BookRow();
    Q_EMIT sectionsTaken();
    return Answer<qsizetype>::of(m_sections.size());
}

Done ReadingPlace::show(qint64 id, Move how)
{
    const qsizetype position = m_sections.indexOf(id);
    if (position < 0)
        return Done::failed(QStringLiteral("The section is not among those shown."));
    return showAt(position, how);
}

Done ReadingPlace::showAt(qsizetype position, Move how)
{
    if (position < 0 || position >= m_sections.size())
        return Done::failed(QStringLiteral("There is no such section to show."));
    if (const Done opened = m_book.open(); !opened)
        return opened;
    // What is typed for the place left is stored before the new one is read:
    // showing the same section again then reads the note just stored.
    Q_EMIT leaving();
    const RowsRead read = m_book.readRows(m_sections, position, 1);
    if (read.locked)
        return Done::failed(read.error, true);
    m_position = position;
    // A section that cannot be read is still passed through, so that the rest of the book stays in reach.
    m_row = read.rows.value(0);
    m_noteKnown = read.rows.size() == 1 && read.notesUnreadable.isEmpty();
    Q_EMIT shown(current(), how);
    return {};
}
