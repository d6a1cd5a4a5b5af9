#pragma once

#include "reader/highlighthistory.h"
#include "reader/pagecomposer.h"
#include "reader/pagehighlights.h"

#include <QObject>
#include <QSet>
#include <functional>
#include <memory>

class Book;
class HighlightCorners;
class QMenu;
class QPoint;
class QWidget;
class ReadingPlace;
class TextBox;

/// \brief The page pane: the page composed from the section the reader is at,
/// with the find text selected in it and the reader's highlights drawn on it.
///
/// It composes when told (the place moved, the display settings changed) and
/// tells the caption it gives the window; it makes, removes, colours and notes
/// highlights from a selection of the page, and undoes and redoes those
/// changes. Ctrl with the wheel over it asks for a text size step (the
/// mouse's back and forward buttons are the whole window's, HistoryButtons).
class PagePane : public QObject {
    Q_OBJECT
public:
    PagePane(Book &book, const ReadingPlace &place, QWidget *parent);

    TextBox *box() const { return txtMain; }
    /// The text every composed page selects the first occurrence of: the find box's, asked for at each page.
    void setFindText(std::function<QString()> findText) { m_findText = std::move(findText); }

    /// \brief Composes the page that begins at the reader's place, of up to
    /// \a sectionsPerPage sections, sets the caption and selects the find text.
    void WriteTextToScreen(int sectionsPerPage);
    /// \brief Composes the same place again (the display settings changed):
    /// a selection the reader had stays selected while the page's text is the same.
    void composeAgain(int sectionsPerPage);
    /// The page composed last; nothing before the first.
    const ComposedPage *page() const { return m_page.get(); }

    /// Selects the next occurrence of locate after the current selection; false when the page holds none.
    bool SearchCurrentTxtBox(const QString &locate);
    /// Selects the first occurrence of the find text after the page's first character, however short.
    void selectFirstOccurrence(const QString &findText);
    /// Selects a part of the page's text.
    void select(qsizetype start, qsizetype length);

    // ---- Highlights ----

    /// \brief A colour chosen from Edit > Highlight or its key: the highlight
    /// at the caret takes it (see pagehighlights::colourTarget), or the
    /// selection is highlighted in it (one highlight per section it touches;
    /// a mouse's selection widened to whole words).
    void highlightSelection(int colour);
    /// The highlight under the caret; nothing when there is none.
    std::optional<pagehighlights::Shown> highlightAtCaret() const;
    /// The highlight a colour chosen now from the Edit menu would colour anew; nothing when it would make one.
    std::optional<pagehighlights::Shown> colourTargetAtCaret() const;
    void removeHighlight(qint64 rowId);
    void editHighlightNote(qint64 rowId);
    void recolourHighlight(qint64 rowId, int colour);
    /// The highlight changes of the session, undone and done again.
    const HighlightHistory &history() const { return m_history; }
    void undoHighlightChange();
    void redoHighlightChange();
    /// Selects the words of a highlight of the page; false when it is not on it.
    bool selectHighlight(qint64 rowId);
    /// Adds the highlight items of the page's context menu at \a offset.
    void addHighlightActions(QMenu *menu, int offset);

Q_SIGNALS:
    void captionChanged(const QString &caption);
    /// A page was composed and shown.
    void pageComposed();
    /// The selection or the highlight under the caret changed: the Edit menu's items follow.
    void highlightStateChanged();
    /// Ctrl with the wheel over the page: a step of the text size.
    void fontStepWanted(bool larger);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// Says which pages hold sections left out of the page because they could not be read (once each).
    void tellUnreadableSections(const ComposedPage &page);
    void showHighlights();
    void refreshHighlights();
    void showMenu(const QPoint &position);
    bool highlightTip(QEvent *event);
    /// Makes the highlights of the selection in a colour.
    void makeHighlights(bookhighlights::Colour colour);
    /// The highlight of the page with that row; nothing when it is not on the page.
    std::optional<bookhighlights::Highlight> highlightOnPage(qint64 rowId) const;
    /// A change just stored: it can be undone from now on.
    void record(HighlightChange change);
    /// The selection changed: it is the mouse's while a button is down over the page.
    void followSelection();
    bool selectedByMouse() const;

    Book &m_book;
    const ReadingPlace &m_place;
    TextBox *txtMain = nullptr;
    std::function<QString()> m_findText;
    std::unique_ptr<ComposedPage> m_page;
    /// The page's highlights where they stand in its text.
    QList<pagehighlights::Shown> m_shownHighlights;
    HighlightCorners *m_corners = nullptr;
    HighlightHistory m_history;
    QSet<qint64> m_unreadableTold;
    /// A mouse button is down over the page.
    bool m_mouseDown = false;
    /// The selection the mouse made last (start, length), as long as it is the page's.
    std::optional<std::pair<int, int>> m_mouseSelection;
};
