#include "reader/pagepane.h"

#include "app/apptitle.h"
#include "app/busypointer.h"
#include "app/named.h"
#include "app/platform.h"
#include "app/textbox.h"
#include "bookdb/book.h"
#include "reader/readingplace.h"
#include "search/findtext.h"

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
    // Ctrl with the wheel, the mouse's own back and forward buttons, and a
    // highlight's note as the pointer rests on it.
    txtMain->viewport()->installEventFilter(this);
    connect(&m_book, &Book::highlightsChanged, this, &PagePane::refreshHighlights);
}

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

    const QString find = m_findText ? m_findText() : QString();
    const qsizetype p = highlightOffset(txtMain->text(), find);
    if (p > 0) {
        txtMain->setFocus();
        txtMain->select(int(p), int(find.size()));
        txtMain->setFocus();
    }
}

void PagePane::tellUnreadableSections(const ComposedPage &page)
{
    // Each section that cannot be read is told of once, not at every page that shows it.
    QList<qint64> ids;
    QList<std::optional<int>> pages;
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

void PagePane::showHighlights()
{
    m_shownHighlights = m_page ? pagehighlights::shownOnPage(*m_page) : QList<pagehighlights::Shown>();
    QList<TextBox::Mark> marks;
    for (const pagehighlights::Shown &shown : std::as_const(m_shownHighlights))
        marks.append({shown.start, shown.length, bookhighlights::background(shown.highlight.colour),
                      bookhighlights::textColour()});
    txtMain->setMarks(marks);
    Q_EMIT highlightStateChanged();
}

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

void PagePane::highlightSelection(int colour)
{
    if (!m_page)
        return;
    if (m_book.isReadOnly()) {
        platform().MsgBox(QStringLiteral("This book is open for reading only: it keeps no highlights."),
                          MsgStyle::Exclamation, AppTitle);
        return;
    }
    const int selStart = txtMain->SelStart();
    const int selLength = txtMain->SelLength();
    const QList<bookhighlights::Highlight> made =
        pagehighlights::forSelection(*m_page, selStart, selLength, bookhighlights::Colour(colour));
    if (made.isEmpty()) {
        platform().MsgBox(QStringLiteral("Select the words to highlight first."), MsgStyle::Information, AppTitle);
        return;
    }
    if (const Done kept = m_book.addHighlights(made); !kept)
        platform().MsgBox(QStringLiteral("The highlight could not be kept:\r\n\r\n") + kept.error,
                          MsgStyle::Exclamation, AppTitle);
    // The words stay selected, as they were, over their new colour.
    txtMain->select(selStart, selLength);
}

void PagePane::removeHighlight(qint64 rowId)
{
    if (const Done removed = m_book.removeHighlight(rowId); !removed)
        platform().MsgBox(QStringLiteral("The highlight could not be removed:\r\n\r\n") + removed.error,
                          MsgStyle::Exclamation, AppTitle);
}

void PagePane::editHighlightNote(qint64 rowId)
{
    const auto shown = std::find_if(m_shownHighlights.cbegin(), m_shownHighlights.cend(),
                                    [rowId](const pagehighlights::Shown &one) { return one.highlight.rowId == rowId; });
    if (shown == m_shownHighlights.cend())
        return;
    const std::optional<QString> note = platform().inputText(
        txtMain->window(), HighlightNoteTitle,
        QStringLiteral("Note on \"%1\":").arg(bookhighlights::wordsOnOneLine(shown->highlight.words, 40)),
        shown->highlight.note);
    if (!note || *note == shown->highlight.note)
        return;
    if (const Done kept = m_book.setHighlightNote(rowId, note->trimmed()); !kept)
        platform().MsgBox(QStringLiteral("The highlight's note could not be kept:\r\n\r\n") + kept.error,
                          MsgStyle::Exclamation, AppTitle);
}

bool PagePane::selectHighlight(qint64 rowId)
{
    for (const pagehighlights::Shown &shown : std::as_const(m_shownHighlights))
        if (shown.highlight.rowId == rowId) {
            select(shown.start, shown.length);
            return true;
        }
    return false;
}

void PagePane::addHighlightActions(QMenu *menu, int offset)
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
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    // A click inside the selection acts on it; a click elsewhere on the highlight under it.
    addHighlightActions(menu, txtMain->offsetAt(position));
    menu->popup(txtMain->viewport()->mapToGlobal(position));
}

bool PagePane::highlightTip(QEvent *event)
{
    const auto *help = static_cast<QHelpEvent *>(event);
    const auto shown = pagehighlights::highlightAt(m_shownHighlights, txtMain->offsetAt(help->pos()));
    if (!shown || shown->highlight.note.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(help->globalPos(), shown->highlight.note, txtMain->viewport());
    return true;
}

bool PagePane::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != txtMain->viewport())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ToolTip:
        return highlightTip(event);
    case QEvent::Wheel: {
        // Ctrl with the wheel steps the text size, instead of the pane's own zoom.
        const auto *wheel = static_cast<QWheelEvent *>(event);
        if (!(wheel->modifiers() & Qt::ControlModifier) || wheel->angleDelta().y() == 0)
            return false;
        Q_EMIT fontStepWanted(wheel->angleDelta().y() > 0);
        return true;
    }
    case QEvent::MouseButtonPress: {
        const Qt::MouseButton button = static_cast<QMouseEvent *>(event)->button();
        if (button == Qt::BackButton)
            Q_EMIT backWanted();
        else if (button == Qt::ForwardButton)
            Q_EMIT forwardWanted();
        else
            return false;
        return true;
    }
    default:
        return false;
    }
}
