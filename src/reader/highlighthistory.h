#pragma once

#include "bookdb/answer.h"
#include "bookdb/bookhighlights.h"

#include <QList>
#include <QString>

class Book;

/// \brief A change the reader made to the highlights, as it is undone and
/// done again: the highlights it touched as they were before it and after it.
struct HighlightChange {
    enum class Kind { Made, Removed, Recoloured, Noted };
    Kind kind = Kind::Made;
    /// None for highlights made; the highlight as it was for the others.
    QList<bookhighlights::Highlight> before;
    /// None for a highlight removed; the highlights as they became for the others.
    QList<bookhighlights::Highlight> after;
};

/// \brief The session's changes to the highlights, undone and done again one
/// at a time, each stored in the book at once.
///
/// A step the book does not take (another program holds it) changes nothing
/// and stays where it was, to be tried again. A highlight made again gets a
/// new row in the book; the steps that name it follow it there. A step whose
/// highlight is gone from the book (removed by other means) can never be
/// taken: it is dropped, and said so.
class HighlightHistory {
public:
    explicit HighlightHistory(Book &book);

    /// A change just stored in the book: the changes undone before it are gone.
    void record(HighlightChange change);

    bool canUndo() const { return m_done > 0; }
    bool canRedo() const { return m_done < m_changes.size(); }
    /// What an undo (a redo) would act on, as the menu names it ("Highlight Colour"); empty when nothing.
    QString undoName() const;
    QString redoName() const;

    Done undo();
    Done redo();

private:
    struct Outcome {
        Done done;
        /// A highlight the step names is no longer in the book.
        bool gone = false;
    };
    /// Takes the book from the highlights \a from to the highlights \a to.
    Outcome apply(const QList<bookhighlights::Highlight> &from, const QList<bookhighlights::Highlight> &to);
    /// Whether every highlight is still in the book; a failed read is said in *error.
    bool present(const QList<bookhighlights::Highlight> &highlights, QString *error) const;
    /// Highlights stored again under new rows: every step names them by their new rows.
    void moved(const QList<bookhighlights::Highlight> &stored, const QList<qint64> &rowIds);
    /// A step that can never be taken is dropped; its message.
    Done drop(qsizetype index);

    Book &m_book;
    QList<HighlightChange> m_changes;
    /// The changes before this index are done; those from it on are undone.
    qsizetype m_done = 0;
};

/// What the menus call a kind of change.
QString changeName(HighlightChange::Kind kind);
