/*
 * Shows the composed page in a text box and carries highlight changes from the selection or menu
 * to the book. WriteTextToScreen composes a page and keeps a copy in m_page; showHighlights turns
 * that into m_shownHighlights, which the caret, menu and tooltip lookups read. A change is stored
 * in the book first and recorded for undo only when that worked; redrawing hangs on
 * Book::highlightsChanged, not on the methods that make the change. The mouse events seen by
 * eventFilter tell followSelection whether the mouse made a selection, which decides if it is
 * widened to whole words.
 */
#include "reader/pagepane.h"

#include "app/apptitle.h"
#include "app/busypointer.h"
#include "app/named.h"
#include "app/platform.h"
#include "app/textbox.h"
#include "bookdb/book.h"
#include "reader/highlightcorners.h"
#include "reader/notemarks.h"
#include "reader/readingplace.h"
#include "search/findtext.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>
#include <QWheelEvent>

namespace {

const QString HighlightNoteTitle = QStringLiteral("Highlight Note");

} // namespace

PagePane::PagePane(Book &book, const ReadingPlace &place, QWidget *parent)
    : QObject(parent)
    , m_book(book)
    , m_place(place)
    , m_history(book)
{
    txtMain = named(new TextBox(parent), QStringLiteral("txtMain"));
    txtMain->setText(QStringLiteral("Text1"));
    txtMain->setReadOnly(true);
    txtMain->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    txtMain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtMain->setAccessibleName(tr("Page text"));
    txtMain->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(txtMain, &TextBox::customContextMenuRequested, this, &PagePane::showMenu);
    connect(txtMain, &TextBox::cursorPositionChanged, this, &PagePane::highlightStateChanged);
    connect(txtMain, &TextBox::selectionChanged, this, &PagePane::highlightStateChanged);
    connect(txtMain, &TextBox::selectionChanged, this, &PagePane::followSelection);
    m_corners = new HighlightCorners(txtMain);
    // Ctrl with the wheel, the mouse's own back and forward buttons, and a
    // highlight's note as the pointer rests on it.
    txtMain->viewport()->installEventFilter(this);
    // None of the methods that change a highlight redraws the page itself: without this connection
    // a new colour would be stored and recorded but not seen.
    connect(&m_book, &Book::highlightsChanged, this, &PagePane::refreshHighlights);
}

// Replaces the shown page only when the book was not locked; otherwise text, m_page and highlights
// stay and pageComposed is not sent. Without a current section nothing happens.
void PagePane::WriteTextToScreen(int sectionsPerPage)
{
    if (!m_place.hasCurrent())
        return;
    ComposedPage page;
    {
        BusyPointer busy;
        page = composePage(m_book, m_place, sectionsPerPage);
        if (!page.locked) {
            txtMain->setText(page.text);
            // showHighlights reads m_page, so this must be set first; the text is set earlier
            // still, because the marks are offsets into it.
            m_page = std::make_unique<ComposedPage>(page);
            showHighlights();
            Q_EMIT captionChanged(pageCaption(page.fromPage, page.toPage, page.roman, m_place.queryMode()));
        }
    }
    if (page.locked) {
        // The page shown stays as it was; the user may try again once the lock is gone.
        platform().MsgBox(page.error, MsgStyle::OkOnly, AppTitle);
        return;
    }
    tellUnreadableSections(page);

    // Calling an empty std::function would throw, so an unset callback counts as no find text.
    const QString find = m_findText ? m_findText() : QString();
    const qsizetype p = highlightOffset(txtMain->text(), find);
    if (p > 0) {
        txtMain->setFocus();
        txtMain->select(int(p), int(find.size()));
        txtMain->setFocus();
    }
    Q_EMIT pageComposed();
}

// Composing sets the text and may select the find text, so the selection, and whether the mouse
// made it, are read first and put back afterwards. With start 120 and length 10 selected and the
// text unchanged, select(120, 10) restores them; in a different text those offsets could cover
// other words, so they are dropped.
void PagePane::composeAgain(int sectionsPerPage)
{
    const QString before = txtMain->text();
    const int selStart = txtMain->SelStart();
    const int selLength = txtMain->SelLength();
    const bool byMouse = selectedByMouse();
    WriteTextToScreen(sectionsPerPage);
    // A find's match the reader went on to, or words the reader selected,
    // stay selected: the text only looks otherwise.
    if (selLength > 0 && m_page && txtMain->text() == before) {
        txtMain->select(selStart, selLength);
        // Selecting from code reaches followSelection with no button down, which forgets the
        // mouse's selection; it is therefore written again after select.
        if (byMouse)
            m_mouseSelection = {selStart, selLength};
    }
}

void PagePane::tellUnreadableSections(const ComposedPage &page)
{
    // Each section that cannot be read is told of once, not at every page that shows it.
    QList<qint64> ids;
    QList<std::optional<int>> pages;
    // With sections 7 and 9 unreadable on one page and 9 and 11 on the next, the second message
    // names only 11.
    for (const qint64 id : page.unreadable) {
        if (m_unreadableTold.contains(id))
            continue;
        m_unreadableTold.insert(id);
        ids.append(id);
        pages.append(m_book.pageOf(id));
    }
    if (!ids.isEmpty())
        platform().MsgBox(unreadableSectionsMessage(pages, ids, page.error), MsgStyle::Exclamation, AppTitle);
}

// Repeated calls walk through the page, because each match selected moves the SelStart the next
// search begins from. Without a match the selection and focus stay as they are.
bool PagePane::SearchCurrentTxtBox(const QString &locate)
{
    const qsizetype q = nextOccurrenceInPage(txtMain->text(), txtMain->SelStart(), locate);
    if (q < 0)
        return false;
    txtMain->select(int(q), int(locate.size()));
    txtMain->setFocus();
    return true;
}

void PagePane::selectFirstOccurrence(const QString &findText)
{
    const qsizetype p = firstOccurrence(txtMain->text(), findText);
    if (p > 0) {
        txtMain->setFocus();
        txtMain->select(int(p), int(findText.size()));
    }
}

void PagePane::select(qsizetype start, qsizetype length)
{
    txtMain->setFocus();
    txtMain->select(int(start), int(length));
}

// Sets the placed highlights, the coloured marks and the note corners together from m_page. It
// must run after each change of the page's text or highlights, or the lookups would use old
// offsets. Without a page all three are set empty.
void PagePane::showHighlights()
{
    m_shownHighlights = m_page ? pagehighlights::shownOnPage(*m_page) : QList<pagehighlights::Shown>();
    QList<TextBox::Mark> marks;
    for (const pagehighlights::Shown &shown : std::as_const(m_shownHighlights))
        marks.append({shown.start, shown.length, bookhighlights::background(shown.highlight.colour),
                      bookhighlights::textColour()});
    txtMain->setMarks(marks);
    QList<int> noted;
    // The corner stands at the highlight's end: start 12 and length 5 give 17.
    for (const pagehighlights::Shown &shown : std::as_const(m_shownHighlights))
        if (!shown.highlight.note.isEmpty())
            noted.append(shown.start + shown.length);
    m_corners->setEnds(noted);
    Q_EMIT highlightStateChanged();
}

// Reads only the highlights anew, for the sections already on the page; the text is not composed
// again.
void PagePane::refreshHighlights()
{
    if (!m_page)
        return;
    QList<qint64> ids;
    for (const PageSection &section : std::as_const(m_page->sections))
        ids.append(section.id);
    m_page->highlights = m_book.highlightsIn(ids).highlights;
    showHighlights();
}

std::optional<pagehighlights::Shown> PagePane::highlightAtCaret() const
{
    return pagehighlights::highlightAt(m_shownHighlights, txtMain->SelStart());
}

// The selection's start stands in for the offset that the context menu takes from the click, so
// both ways choose by the same rule.
std::optional<pagehighlights::Shown> PagePane::colourTargetAtCaret() const
{
    return pagehighlights::colourTarget(m_shownHighlights, txtMain->SelStart(), txtMain->SelStart(),
                                        txtMain->SelLength());
}

void PagePane::highlightSelection(int colour)
{
    if (const std::optional<pagehighlights::Shown> target = colourTargetAtCaret())
        recolourHighlight(target->highlight.rowId, colour);
    else
        makeHighlights(bookhighlights::Colour(colour));
}

// Stores the highlights of the selection in one call and records them as one change, so a
// selection over three sections makes a single entry in the history.
void PagePane::makeHighlights(bookhighlights::Colour colour)
{
    if (!m_page)
        return;
    if (m_book.isReadOnly()) {
        platform().MsgBox(QStringLiteral("This book is open for reading only: it keeps no highlights."),
                          MsgStyle::Exclamation, AppTitle);
        return;
    }
    int selStart = txtMain->SelStart();
    int selLength = txtMain->SelLength();
    // A drag seldom starts and ends exactly between words; keys select exactly what they mean to.
    const bool widened = selectedByMouse();
    if (widened)
        std::tie(selStart, selLength) = pagehighlights::wholeWords(m_page->text, selStart, selLength);
    QList<bookhighlights::Highlight> made = pagehighlights::forSelection(*m_page, selStart, selLength, colour);
    if (made.isEmpty()) {
        platform().MsgBox(QStringLiteral("Select the words to highlight first."), MsgStyle::Information, AppTitle);
        return;
    }
    const Answer<QList<qint64>> kept = m_book.addHighlights(made);
    if (!kept) {
        platform().MsgBox(QStringLiteral("The highlight could not be kept:\r\n\r\n") + kept.error,
                          MsgStyle::Exclamation, AppTitle);
    } else {
        // The record needs the rows the book gave the new highlights. They are matched by
        // position, and the shorter list bounds the loop.
        for (qsizetype i = 0; i < made.size() && i < kept->size(); ++i)
            made[i].rowId = kept->at(i);
        record({HighlightChange::Kind::Made, {}, made});
    }
    // The words stay selected, as they were (widened to the words highlighted), over their new colour.
    txtMain->select(selStart, selLength);
}

// Hands out a copy, so callers can still record the former colour or note after refreshHighlights
// has replaced the page's list.
std::optional<bookhighlights::Highlight> PagePane::highlightOnPage(qint64 rowId) const
{
    if (!m_page)
        return std::nullopt;
    for (const bookhighlights::Highlight &highlight : m_page->highlights)
        if (highlight.rowId == rowId)
            return highlight;
    return std::nullopt;
}

void PagePane::record(HighlightChange change)
{
    m_history.record(std::move(change));
    Q_EMIT highlightStateChanged();
}

// The highlight is copied before the book removes it, as the record needs its whole content
// afterwards. A row that is not on the page is passed over without a message.
void PagePane::removeHighlight(qint64 rowId)
{
    const std::optional<bookhighlights::Highlight> removed = highlightOnPage(rowId);
    if (!removed)
        return;
    if (const Done done = m_book.removeHighlight(rowId); !done) {
        platform().MsgBox(QStringLiteral("The highlight could not be removed:\r\n\r\n") + done.error,
                          MsgStyle::Exclamation, AppTitle);
        return;
    }
    record({HighlightChange::Kind::Removed, {*removed}, {}});
}

void PagePane::recolourHighlight(qint64 rowId, int colour)
{
    const std::optional<bookhighlights::Highlight> was = highlightOnPage(rowId);
    // Choosing the colour the highlight already has stores nothing and adds no empty step to the
    // history.
    if (!was || was->colour == bookhighlights::Colour(colour))
        return;
    if (const Done done = m_book.setHighlightColour(rowId, bookhighlights::Colour(colour)); !done) {
        platform().MsgBox(QStringLiteral("The highlight's colour could not be kept:\r\n\r\n") + done.error,
                          MsgStyle::Exclamation, AppTitle);
        return;
    }
    bookhighlights::Highlight now = *was;
    now.colour = bookhighlights::Colour(colour);
    record({HighlightChange::Kind::Recoloured, {*was}, {now}});
}

void PagePane::editHighlightNote(qint64 rowId)
{
    const std::optional<bookhighlights::Highlight> was = highlightOnPage(rowId);
    if (!was)
        return;
    const std::optional<QString> note = platform().inputText(
        txtMain->window(), HighlightNoteTitle,
        QStringLiteral("Note on \"%1\":").arg(bookhighlights::wordsOnOneLine(was->words, 40)), was->note);
    if (!note || *note == was->note)
        return;
    bookhighlights::Highlight now = *was;
    now.note = note->trimmed();
    // Trimming can bring back the old note: "see below" typed with a space after it is the same
    // note again, and nothing is stored. An emptied note is stored as empty, and showHighlights
    // then gives it no corner.
    if (now.note == was->note)
        return;
    if (const Done kept = m_book.setHighlightNote(rowId, now.note); !kept) {
        platform().MsgBox(QStringLiteral("The highlight's note could not be kept:\r\n\r\n") + kept.error,
                          MsgStyle::Exclamation, AppTitle);
        return;
    }
    record({HighlightChange::Kind::Noted, {*was}, {now}});
}

void PagePane::undoHighlightChange()
{
    if (const Done done = m_history.undo(); !done)
        platform().MsgBox(QStringLiteral("The change could not be undone:\r\n\r\n") + done.error, MsgStyle::Exclamation,
                          AppTitle);
    // Sent after a failure too, so the Edit menu's items follow whatever state the history is left
    // in.
    Q_EMIT highlightStateChanged();
}

void PagePane::redoHighlightChange()
{
    if (const Done done = m_history.redo(); !done)
        platform().MsgBox(QStringLiteral("The change could not be made again:\r\n\r\n") + done.error,
                          MsgStyle::Exclamation, AppTitle);
    Q_EMIT highlightStateChanged();
}

// Searches the placed highlights, not m_page->highlights, because these carry the offsets to
// select.
bool PagePane::selectHighlight(qint64 rowId)
{
    for (const pagehighlights::Shown &shown : std::as_const(m_shownHighlights))
        if (shown.highlight.rowId == rowId) {
            select(shown.start, shown.length);
            return true;
        }
    return false;
}

// Two lookups decide the items: colourTarget weighs the offset against the selection for the
// colours, while highlightAt takes the offset alone for removing and noting. A click inside a wide
// selection can thus offer new highlights and still the removal of the one under the pointer.
void PagePane::addHighlightActions(QMenu *menu, int offset)
{
    // Inside the selection the colours are for it, unless it lies within a
    // highlight; elsewhere on a highlight they colour that highlight anew.
    const int selStart = txtMain->SelStart();
    const int selLength = txtMain->SelLength();
    const std::optional<pagehighlights::Shown> target =
        pagehighlights::colourTarget(m_shownHighlights, offset, selStart, selLength);
    QMenu *colours = menu->addMenu(QStringLiteral("&Highlight"));
    colours->setObjectName(QStringLiteral("pageMenuHighlight"));
    colours->setEnabled(selLength > 0 || target);
    auto *group = new QActionGroup(colours);
    // This policy lets the ticked colour be clicked off; recolourHighlight then finds the colour
    // unchanged and does nothing.
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (int i = 0; i < bookhighlights::ColourCount; ++i) {
        QAction *colour = colours->addAction(QLatin1Char('&') + bookhighlights::colourName(bookhighlights::Colour(i)));
        colour->setObjectName(QStringLiteral("pageMenuHighlight_%1").arg(i));
        if (target) {
            // The actions keep the row, not a pointer into the lists, which may be rebuilt before
            // an item is chosen; highlightOnPage looks the row up again then.
            const qint64 rowId = target->highlight.rowId;
            colour->setCheckable(true);
            colour->setChecked(target->highlight.colour == bookhighlights::Colour(i));
            group->addAction(colour);
            connect(colour, &QAction::triggered, this, [this, rowId, i] { recolourHighlight(rowId, i); });
        } else {
            connect(colour, &QAction::triggered, this, [this, i] { makeHighlights(bookhighlights::Colour(i)); });
        }
    }
    const std::optional<pagehighlights::Shown> shown = pagehighlights::highlightAt(m_shownHighlights, offset);
    if (!shown)
        return;
    const qint64 rowId = shown->highlight.rowId;
    menu->addAction(QStringLiteral("&Remove Highlight"), this, [this, rowId] { removeHighlight(rowId); })
        ->setObjectName(QStringLiteral("pageMenuRemoveHighlight"));
    menu->addAction(QStringLiteral("Highlight &Note..."), this, [this, rowId] { editHighlightNote(rowId); })
        ->setObjectName(QStringLiteral("pageMenuHighlightNote"));
}

void PagePane::showMenu(const QPoint &position)
{
    QMenu *menu = txtMain->createStandardContextMenu(position);
    menu->setObjectName(QStringLiteral("pageMenu"));
    // popup returns at once, so the menu cannot be deleted in this method and must delete itself
    // on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    // A click inside the selection acts on it; a click elsewhere on the highlight under it.
    addHighlightActions(menu, txtMain->offsetAt(position));
    menu->popup(txtMain->viewport()->mapToGlobal(position));
}

// Returns true either way, so the text box does not handle the tooltip event itself. Away from a
// highlight with a note, a tip still showing is hidden.
bool PagePane::highlightTip(QEvent *event)
{
    const auto *help = static_cast<QHelpEvent *>(event);
    const auto shown = pagehighlights::highlightAt(m_shownHighlights, txtMain->offsetAt(help->pos()));
    if (!shown || shown->highlight.note.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(help->globalPos(), noteTipText(shown->highlight.note), txtMain->viewport());
    return true;
}

// A selection dragged to start 10, length 5 stays the mouse's after the button is let go. Shift
// with an arrow key then makes the length 6, which differs, so the record is dropped and
// makeHighlights takes the selection as it stands.
void PagePane::followSelection()
{
    const std::pair<int, int> now{txtMain->SelStart(), txtMain->SelLength()};
    if (m_mouseDown && now.second > 0)
        m_mouseSelection = now;
    else if (m_mouseSelection != now)
        m_mouseSelection.reset();
}

bool PagePane::selectedByMouse() const
{
    return m_mouseSelection && *m_mouseSelection == std::pair<int, int>{txtMain->SelStart(), txtMain->SelLength()};
}

// Runs before the viewport handles the event, so m_mouseDown is already true when a press or drag
// changes the selection. Returning false passes the event on, which the text box needs in order to
// select; true ends it here.
bool PagePane::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != txtMain->viewport())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            m_mouseDown = false;
        return false;
    // Qt sends a double click in place of the second press; without this case the word it selects
    // would count as selected by keys.
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            m_mouseDown = true;
        return false;
    case QEvent::ToolTip:
        return highlightTip(event);
    case QEvent::Wheel: {
        // Ctrl with the wheel steps the text size, instead of the pane's own zoom.
        const auto *wheel = static_cast<QWheelEvent *>(event);
        // A purely sideways turn has a y of 0 and passes through. Otherwise only the sign counts:
        // 120 asks for larger text, -120 for smaller, one step an event.
        if (!(wheel->modifiers() & Qt::ControlModifier) || wheel->angleDelta().y() == 0)
            return false;
        Q_EMIT fontStepWanted(wheel->angleDelta().y() > 0);
        return true;
    }
    case QEvent::MouseButtonPress: {
        const Qt::MouseButton button = static_cast<QMouseEvent *>(event)->button();
        // The mouse's back and forward buttons are the whole window's (HistoryButtons).
        if (button == Qt::LeftButton)
            m_mouseDown = true;
        return false;
    }
    default:
        return false;
    }
}
