// The reader's highlights: made from a selection of the page, drawn on every
// page that shows their words, removed or given a note from the menus.
#include "reader/frmmain.h"

#include "app/apptitle.h"
#include "app/platform.h"
#include "app/textbox.h"
#include "bookdb/recordsource.h"

#include <QAction>
#include <QHelpEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolTip>

namespace {

const QString HighlightNoteTitle = QStringLiteral("Highlight Note");

} // namespace

// createMenus calls this after filling the Edit menu, because mnuMain[EditMenu] must already
// exist. The page's text box and the record source must exist too, since their signals are
// connected here.
void frmMain::createHighlightItems()
{
    // The window owns the items, so they are found by name as every menu item is.
    const auto item = [this](const QString &caption, const QString &name) {
        auto *action = new QAction(caption, this);
        action->setObjectName(name);
        return action;
    };
    // After the Edit menu's own items, behind a separator.
    QMenu *edit = mnuMain[EditMenu];
    edit->addSeparator();
    mnuEditHighlight = edit->addMenu(QStringLiteral("&Highlight"));
    mnuEditHighlight->setObjectName(QStringLiteral("mnuEditHighlight"));
    // The loop number serves as the colour's value, the end of the item's name and the argument of
    // highlightSelection, so the colours must run from 0 to ColourCount - 1 without gaps.
    for (int i = 0; i < bookhighlights::ColourCount; ++i) {
        const auto colour = bookhighlights::Colour(i);
        QAction *action =
            item(QLatin1Char('&') + bookhighlights::colourName(colour), QStringLiteral("mnuEditHighlight_%1").arg(i));
        mnuEditHighlight->addAction(action);
        connect(action, &QAction::triggered, this, [this, i] { highlightSelection(i); });
    }
    mnuEditRemoveHighlight = item(QStringLiteral("&Remove Highlight"), QStringLiteral("mnuEditRemoveHighlight"));
    edit->addAction(mnuEditRemoveHighlight);
    connect(mnuEditRemoveHighlight, &QAction::triggered, this, [this] {
        // The highlight is looked up at the click and not when the item is made, because
        // showHighlights replaces the list each time it runs.
        if (const auto shown = pagehighlights::highlightAt(m_shownHighlights, txtMain->SelStart()))
            removeHighlight(shown->highlight.rowId);
    });
    mnuEditHighlightNote = item(QStringLiteral("Highlight &Note..."), QStringLiteral("mnuEditHighlightNote"));
    edit->addAction(mnuEditHighlightNote);
    connect(mnuEditHighlightNote, &QAction::triggered, this, [this] {
        if (const auto shown = pagehighlights::highlightAt(m_shownHighlights, txtMain->SelStart()))
            editHighlightNote(shown->highlight.rowId);
    });
    // The items are brought up to date when the menu opens and also at each move of the caret or
    // selection, so their state is already right when the menu is not opened first.
    connect(edit, &QMenu::aboutToShow, this, &frmMain::updateHighlightItems);
    connect(txtMain, &TextBox::cursorPositionChanged, this, &frmMain::updateHighlightItems);
    connect(txtMain, &TextBox::selectionChanged, this, &frmMain::updateHighlightItems);

    // With this policy Qt sends a signal instead of opening the text box's own menu, and
    // showPageMenu then builds that menu with the highlight items added.
    txtMain->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(txtMain, &TextBox::customContextMenuRequested, this, &frmMain::showPageMenu);
    // The redraw after a change hangs on this signal. The methods that add, remove or annotate a
    // highlight only write to the source and do not redraw the page themselves.
    connect(recordSource(), &RecordSource::highlightsChanged, this, &frmMain::refreshHighlights);
}

void frmMain::updateHighlightItems()
{
    // The items say what they would act on: the selection, the highlight at the caret.
    const bool onHighlight = pagehighlights::highlightAt(m_shownHighlights, txtMain->SelStart()).has_value();
    mnuEditHighlight->setEnabled(txtMain->SelLength() > 0);
    mnuEditRemoveHighlight->setEnabled(onHighlight);
    mnuEditHighlightNote->setEnabled(onHighlight);
}

// The colours depend on the selection, while removing and the note depend on the highlight at the
// offset. With no highlight there, only the colours are added.
void frmMain::addHighlightActions(QMenu *menu, int offset)
{
    QMenu *colours = menu->addMenu(QStringLiteral("&Highlight"));
    colours->setObjectName(QStringLiteral("pageMenuHighlight"));
    colours->setEnabled(txtMain->SelLength() > 0);
    for (int i = 0; i < bookhighlights::ColourCount; ++i)
        colours->addAction(QLatin1Char('&') + bookhighlights::colourName(bookhighlights::Colour(i)), this,
                           [this, i] { highlightSelection(i); });
    const std::optional<pagehighlights::Shown> shown = pagehighlights::highlightAt(m_shownHighlights, offset);
    if (!shown)
        return;
    // The row id is copied into the handlers because the menu stays open after this method
    // returns, and the list of shown highlights may be rebuilt before an item is chosen.
    const qint64 rowId = shown->highlight.rowId;
    menu->addAction(QStringLiteral("&Remove Highlight"), this, [this, rowId] { removeHighlight(rowId); })
        ->setObjectName(QStringLiteral("pageMenuRemoveHighlight"));
    menu->addAction(QStringLiteral("Highlight &Note..."), this, [this, rowId] { editHighlightNote(rowId); })
        ->setObjectName(QStringLiteral("pageMenuHighlightNote"));
}

void frmMain::showPageMenu(const QPoint &position)
{
    QMenu *menu = txtMain->createStandardContextMenu(position);
    menu->setObjectName(QStringLiteral("pageMenu"));
    // popup returns at once, so the menu cannot be deleted here. It deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    // A click inside the selection acts on it; a click elsewhere on the highlight under it.
    addHighlightActions(menu, txtMain->offsetAt(position));
    menu->popup(txtMain->viewport()->mapToGlobal(position));
}

// Stores the selected words in the given colour, from 0 to ColourCount - 1. Without a page it does
// nothing. The other refusals each show a message and change nothing.
void frmMain::highlightSelection(int colour)
{
    if (!m_page)
        return;
    RecordSource *source = recordSource();
    // This is tested before the selection, so that the reader of a read-only book is not first
    // asked to select words that could not be kept anyway.
    if (source->isReadOnly()) {
        platform().MsgBox(QStringLiteral("This book is open for reading only: it keeps no highlights."),
                          MsgStyle::Exclamation, AppTitle);
        return;
    }
    // Both numbers are taken before the book is changed, because the last line uses them to select
    // the same words again, whether or not the storing worked.
    const int selStart = txtMain->SelStart();
    const int selLength = txtMain->SelLength();
    // One selection may give several highlights, which go to the source in a single call. An empty
    // list is treated as nothing selected.
    const QList<bookhighlights::Highlight> made =
        pagehighlights::forSelection(*m_page, selStart, selLength, bookhighlights::Colour(colour));
    if (made.isEmpty()) {
        platform().MsgBox(QStringLiteral("Select the words to highlight first."), MsgStyle::Information, AppTitle);
        return;
    }
    if (!source->addHighlights(made))
        platform().MsgBox(QStringLiteral("The highlight could not be kept:\r\n\r\n") + source->lastError(),
                          MsgStyle::Exclamation, AppTitle);
    // The words stay selected, as they were, over their new colour.
    txtMain->select(selStart, selLength);
}

void frmMain::removeHighlight(qint64 rowId)
{
    RecordSource *source = recordSource();
    if (!source->removeHighlight(rowId))
        platform().MsgBox(QStringLiteral("The highlight could not be removed:\r\n\r\n") + source->lastError(),
                          MsgStyle::Exclamation, AppTitle);
}

// Finds the highlight again by its row id, since the caller may hold an id from an earlier state
// of the page. An id that is no longer shown ends the method silently.
void frmMain::editHighlightNote(qint64 rowId)
{
    const auto shown = std::find_if(m_shownHighlights.cbegin(), m_shownHighlights.cend(),
                                    [rowId](const pagehighlights::Shown &one) { return one.highlight.rowId == rowId; });
    if (shown == m_shownHighlights.cend())
        return;
    const std::optional<QString> note = platform().inputText(
        this, HighlightNoteTitle,
        QStringLiteral("Note on \"%1\":").arg(bookhighlights::wordsOnOneLine(shown->highlight.words, 40)),
        shown->highlight.note);
    // No answer or an unchanged one writes nothing. An emptied text does go on and is stored as an
    // empty note, for which highlightTip shows no tip.
    if (!note || *note == shown->highlight.note)
        return;
    RecordSource *source = recordSource();
    if (!source->setHighlightNote(rowId, note->trimmed()))
        platform().MsgBox(QStringLiteral("The highlight's note could not be kept:\r\n\r\n") + source->lastError(),
                          MsgStyle::Exclamation, AppTitle);
}

// Returns true when the event has been dealt with, which holds for each tooltip event, even where
// there is no note to show.
bool frmMain::highlightTip(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return false;
    const auto *help = static_cast<QHelpEvent *>(event);
    const auto shown = pagehighlights::highlightAt(m_shownHighlights, txtMain->offsetAt(help->pos()));
    if (!shown || shown->highlight.note.isEmpty()) {
        // A tip still open from another place is taken away once the pointer rests where there is
        // no note.
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(help->globalPos(), shown->highlight.note, txtMain->viewport());
    return true;
}

// Reads again only the highlights of the sections on the page and leaves the page's text alone.
void frmMain::refreshHighlights()
{
    if (!m_page)
        return;
    QList<qint64> ids;
    for (const PageSection &section : std::as_const(m_page->sections))
        ids.append(section.id);
    m_page->highlights = recordSource()->highlightsIn(ids).highlights;
    showHighlights();
}

// Rebuilds m_shownHighlights, the list that the caret, the page menu and the tips all search. The
// coloured marks are made from the same list, so what is seen and what is found agree. Without a
// page both become empty.
void frmMain::showHighlights()
{
    m_shownHighlights = m_page ? pagehighlights::shownOnPage(*m_page) : QList<pagehighlights::Shown>();
    QList<TextBox::Mark> marks;
    for (const pagehighlights::Shown &shown : std::as_const(m_shownHighlights))
        marks.append({shown.start, shown.length, bookhighlights::background(shown.highlight.colour),
                      bookhighlights::textColour()});
    txtMain->setMarks(marks);
    // The page may be drawn before createHighlightItems has run, and updateHighlightItems uses the
    // items without testing them.
    if (mnuEditHighlight)
        updateHighlightItems();
}

// The move comes first, because the search covers only the page on screen. If the highlight is not
// shown there, the reader stays at the place and nothing new is selected.
void frmMain::goToHighlight(qint64 sectionId, qint64 rowId)
{
    goToNoteSection(sectionId);
    for (const pagehighlights::Shown &shown : std::as_const(m_shownHighlights))
        if (shown.highlight.rowId == rowId) {
            txtMain->setFocus();
            txtMain->select(shown.start, shown.length);
            return;
        }
}
