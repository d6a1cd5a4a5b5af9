#pragma once

#include "bookdb/answer.h"
#include "bookdb/bookrow.h"
#include "bookdb/criteria.h"
#include "bookdb/keyset.h"

#include <QObject>
#include <QString>
#include <algorithm>

class Book;

/// \brief Where the reader is: the sections in reach (the whole book, or a
/// query's) and the section the page begins with.
///
/// The place changes only when the page is to show another place, and it
/// alone tells so (shown): the page, the note pane, the caption, Back and
/// Forward and the panels all follow it. Counting a query's sections, a
/// search or a check never moves it.
class ReadingPlace : public QObject {
    Q_OBJECT
public:
    /// How the reader came to a place: Back and Forward remember only jumps.
    enum class Move {
        Start, ///< the first page of a start, or the book opened again
        Step, ///< a record button: the page moves by a section or to an end
        Jump, ///< go to page, a find, the headers index, a bookmark, a query...
        Return, ///< Back or Forward
    };
    Q_ENUM(Move)

    explicit ReadingPlace(Book &book, QObject *parent = nullptr);

    /// The sections in reach, in reading order.
    const Keyset &sections() const { return m_sections; }
    /// The sections in reach are the whole book's, not a query's.
    bool isWholeBook() const { return m_wholeBook; }
    /// The query's filter; empty for the whole book.
    const Criteria &filter() const { return m_filter; }

    /// \brief A query's result was asked for, and the reader is in a query
    /// until it is lifted: the caption, the part list and the headers index
    /// say so, even when an empty result has brought the whole book back.
    bool queryMode() const { return m_queryMode; }
    void setQueryMode(bool on) { m_queryMode = on; }

    /// The section the page begins with; 0 while none is shown.
    qint64 current() const { return hasCurrent() ? m_sections.at(m_position) : 0; }
    /// Its position among the sections in reach; -1 while none is shown.
    qsizetype position() const { return m_position; }
    bool hasCurrent() const { return m_position >= 0 && m_position < m_sections.size(); }
    /// The section as it was read when it was shown (ID 0 when it could not be read).
    const BookRow &row() const { return m_row; }
    /// Whether its note was read: one that was not is unknown, and nothing may be stored for it.
    bool noteKnown() const { return m_noteKnown; }

    /// \brief Takes the whole book's sections, or a query's, as those in reach:
    /// their number. Nothing is shown: the page stays as it was until a
    /// section is shown (the current one stays current while it is in reach).
    /// A failure changes nothing.
    Answer<qsizetype> takeWholeBook();
    Answer<qsizetype> takeQuery(const Criteria &filter);
    /// The same sections taken again (the book was opened anew).
    Answer<qsizetype> retake() { return take(m_wholeBook, m_filter); }

    /// \brief Shows a section in reach (the page begins with it): leaving is told
    /// first, shown after. A section that cannot be read is still shown, so the
    /// rest of the book stays in reach; a book locked by another program shows
    /// nothing new and says why.
    Done show(qint64 id, Move how);
    Done showAt(qsizetype position, Move how);
    /// The current section read and shown again (the book was opened again).
    Done showAgain(Move how) { return showAt(std::max<qsizetype>(m_position, 0), how); }

Q_SIGNALS:
    /// The page is about to show another place: what is typed for this one is stored now.
    void leaving();
    /// The page shows the section \a id (again, when it showed it already).
    void shown(qint64 id, ReadingPlace::Move how);
    /// The sections in reach changed: a query made or lifted, the book opened again.
    void sectionsTaken();

private:
    Answer<qsizetype> take(bool wholeBook, const Criteria &filter);

    Book &m_book;
    Keyset m_sections;
    bool m_wholeBook = true;
    Criteria m_filter;
    bool m_queryMode = false;
    qsizetype m_position = -1;
    BookRow m_row;
    bool m_noteKnown = true;
};
