/*
 * Builds the reading window, connects its panes and lays them out. A pane asks for a section by
 * signal; showPlace hands the request to the reading place, whose own signals then have the note
 * stored, the note box filled and the page composed, so the panes need not know each other. The
 * layout is reckoned in twips from the central widget's size and the shared display settings.
 * Dragging the bar between page and note writes NoteHeight there, and the next layout reads it. An
 * event filter feeds the bar's mouse handling and lets the window's shortcuts win over the text
 * boxes.
 */
#include "reader/frmmain.h"

#include "app/apptitle.h"
#include "app/interfacefont.h"
#include "app/named.h"
#include "app/platform.h"
#include "app/textbox.h"
#include "app/twips.h"
#include "bookdb/book.h"
#include "bookdb/structurecheck.h"
#include "notes/notepane.h"
#include "reader/datacontrol.h"
#include "reader/findframe.h"
#include "reader/historybuttons.h"
#include "reader/navigationframe.h"
#include "reader/notemarks.h"
#include "reader/pagepane.h"
#include "reader/partframe.h"
#include "reader/queryframe.h"
#include "reader/readinghistory.h"
#include "settings/readersettings.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>

namespace {

// Compares the key with the platform's own bindings for moving or selecting by word and to the
// ends of a line, so the answer differs between desktops. Keys outside these eight, such as a
// plain arrow, give false and go on to the search for a shortcut.
bool movesTheCaret(const QKeyEvent &key)
{
    for (const QKeySequence::StandardKey caretKey :
         {QKeySequence::MoveToPreviousWord, QKeySequence::MoveToNextWord, QKeySequence::SelectPreviousWord,
          QKeySequence::SelectNextWord, QKeySequence::MoveToStartOfLine, QKeySequence::MoveToEndOfLine,
          QKeySequence::SelectStartOfLine, QKeySequence::SelectEndOfLine})
        if (key.matches(caretKey))
            return true;
    return false;
}

} // namespace

// The order matters: the place is built on the book and the history on the place, and connectParts
// needs the panes that createParts makes.
frmMain::frmMain(ReaderSettings &settings, QWidget *parent)
    : QMainWindow(parent)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Kestrune Product"));
    m_book = new Book(this);
    m_place = new ReadingPlace(*m_book, this);
    // The history gets a function, not a number, so it reads the sections per page in force at the
    // moment it asks.
    m_history = new ReadingHistory(
        *m_place, [this] { return int(m_settings.DisplaySettings.SectionsPerPage); }, this);
    createParts();
    createPanels();
    createMenus();
    createKeys();
    connectParts();
}

frmMain::~frmMain()
{
    // The check runs off the window's thread, so it goes first. The book is a child of the window
    // and is destroyed only after this body, so it still exists while the check and the note pane
    // are wound up.
    m_structureCheck.reset();
    m_note->stop();
}

bool frmMain::queryMode() const { return m_place->queryMode(); }

void frmMain::queryStarted() { m_place->setQueryMode(true); }

// The bar and both text boxes are children of famHidden, so their positions count from its corner;
// the four bottom frames are children of the central widget and count from there.
void frmMain::createParts()
{
    auto *form = named(new QWidget(this), QStringLiteral("frmMainClient"));
    setCentralWidget(form);

    famHidden = named(new QWidget(form), QStringLiteral("famHidden"));
    m_page = new PagePane(*m_book, *m_place, famHidden);
    cmdBar = named(new QPushButton(QStringLiteral("Enter note here"), famHidden), QStringLiteral("cmdBar"));
    cmdBar->setCursor(Qt::SizeVerCursor);
    // The bar takes the keyboard neither by click nor by Tab, so it has no place in the tab order
    // below.
    cmdBar->setFocusPolicy(Qt::NoFocus);
    twips::setGeometry(cmdBar, 50, 0, 1000, 195);
    auto *txtNote = named(new TextBox(famHidden), QStringLiteral("txtNote"));
    txtNote->setText(QStringLiteral("Enter Your Note Here\r\n"));
    txtNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtNote->setAccessibleName(tr("Note"));
    m_note = new NotePane(*m_book, txtNote, this);
    // A click on a section's mark gives the note pane to it: the pane is shown, ready for typing.
    connect(new NoteMarks(*m_book, *m_place, *m_page, *m_note), &NoteMarks::noteTaken, this, [this] {
        // The handler is called only while the item is unchecked, so a pane already shown is left
        // as it is.
        if (!mnuView[ViewNoteWindow]->isChecked())
            mnuView_Click(ViewNoteWindow);
        m_note->box()->setFocus();
    });

    m_find = new FindFrame(*m_book, *m_place, *m_page, form);
    m_navigation = new NavigationFrame(*m_book, *m_place, form);
    m_queryFrame = new QueryFrame(form);
    m_part = new PartFrame(*m_book, *m_place, form);
    placeFrames();

    // Tab moves between controls, as in every box of the program, in reading order.
    TextBox *txtMain = m_page->box();
    txtMain->setTabChangesFocus(true);
    txtNote->setTabChangesFocus(true);
    QList<QWidget *> order{txtMain, txtNote, m_find->box(), m_find->options()[FindFrame::WholeWordOption],
                           m_find->options()[FindFrame::AnyPartOption]};
    for (QPushButton *button : m_find->buttons())
        order.append(button);
    DataControl *datMain = m_navigation->recordButtons();
    order << m_navigation->scrollBar() << datMain->firstButton() << datMain->previousButton() << datMain->nextButton()
          << datMain->lastButton() << m_queryFrame->buttons()[QueryFrame::QueryButtonIndex]
          << m_queryFrame->buttons()[QueryFrame::UnQueryButtonIndex] << m_part->partList() << m_part->headersButton();
    // Each call puts the second widget right after the first, so the pairs must run from the front
    // of the list: 18 widgets make 17 calls.
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
    txtMain->setFocus();

    // Window-wide shortcuts (Ctrl+C copies the page's selection, Ctrl+X ends
    // the program) must win over the text boxes' own editing keys.
    for (QWidget *box : std::initializer_list<QWidget *>{txtMain, txtNote, m_find->box(), m_part->partList()})
        box->installEventFilter(this);
    // The pointer moving over the bar without a button shows its sizing arrow
    // again after a drag put the pointer back to the default.
    cmdBar->setMouseTracking(true);
    cmdBar->installEventFilter(this);
}

void frmMain::placeFrames()
{
    // The four bottom frames keep their design left edge, width and height;
    // the layout moves them vertically. Their captions are small.
    const QFont small = interfaceFont(CompactInterfacePoints);
    // Left edges and widths are in twips and must not overlap: the find frame ends at 3510 and the
    // next begins at 3570. The last ends at 7920 + 1215 = 9135.
    const struct {
        QGroupBox *frame;
        int left;
        int width;
    } frames[] = {{m_find->frame(), 0, 3510},
                  {m_navigation->frame(), 3570, 3045},
                  {m_queryFrame->frame(), 6720, 1110},
                  {m_part->frame(), 7920, 1215}};
    for (const auto &placed : frames) {
        // The top of 0 holds only until MainFormResize, which gives all four one top reckoned from
        // the find frame's height; that works because they share the height 1095.
        twips::setGeometry(placed.frame, placed.left, 0, placed.width, 1095);
        placed.frame->setFont(small);
    }
}

void frmMain::connectParts()
{
    // Every pane asks for a place; the window shows it.
    connect(m_find, &FindFrame::showWanted, this, &frmMain::showPlace);
    connect(m_find, &FindFrame::missed, this, &frmMain::findMissed);
    connect(m_navigation, &NavigationFrame::showWanted, this, &frmMain::showPlace);
    connect(m_part, &PartFrame::showWanted, this, &frmMain::showPlace);
    connect(m_part, &PartFrame::missed, this, &frmMain::findMissed);
    connect(m_part, &PartFrame::headersWanted, this, &frmMain::showHeadersIndex);
    connect(m_queryFrame, &QueryFrame::queryDialogWanted, this, &frmMain::showQueryDialog);
    connect(m_queryFrame, &QueryFrame::wholeBookWanted, this, [this] {
        // UnQuery: the query is over, and the whole book is shown from its first page.
        m_place->setQueryMode(false);
        showWholeBook();
    });

    // The place alone tells what the page shows.
    connect(m_place, &ReadingPlace::leaving, m_note, &NotePane::storeNow);
    connect(m_place, &ReadingPlace::shown, this, &frmMain::placeShown);
    connect(m_place, &ReadingPlace::sectionsTaken, this, &frmMain::tellScope);
    connect(m_history, &ReadingHistory::changed, this, &frmMain::updateHistoryItems);

    // The page gets a function that reads the find box when called, so no copy of the text has to
    // be kept up to date.
    m_page->setFindText([this] { return m_find->text(); });
    connect(m_page, &PagePane::captionChanged, this, &QWidget::setWindowTitle);
    connect(m_page, &PagePane::highlightStateChanged, this, &frmMain::updateHighlightItems);
    connect(m_page, &PagePane::fontStepWanted, this, &frmMain::stepFontSize);
    // The mouse's buttons go back and forward over the whole window, panels and frames too.
    auto *buttons = new HistoryButtons(this);
    connect(buttons, &HistoryButtons::backWanted, this, [this] { returnAlongHistory(true); });
    connect(buttons, &HistoryButtons::forwardWanted, this, [this] { returnAlongHistory(false); });

    connect(m_note, &NotePane::readOnlyBookRefused, this, &frmMain::announceReadOnly);
    connect(m_book, &Book::bodyIndexDamaged, this, &frmMain::bodyIndexDamaged);
}

// Tells a failure itself, so callers need no message of their own; the result is for those that
// must know whether the place was shown. The page is composed through the place's shown signal,
// not here.
bool frmMain::showPlace(qint64 id, ReadingPlace::Move how)
{
    const Done shown = m_place->show(id, how);
    if (!shown)
        platform().MsgBox(shown.error, MsgStyle::OkOnly, AppTitle);
    return shown.ok();
}

void frmMain::placeShown()
{
    const BookRow &row = m_place->row();
    // A row with ID 0 hands the pane no note text and marks the note as not known, whatever
    // noteKnown() says.
    m_note->show(m_place->current(), row.ID != 0 ? row.note : std::nullopt, m_place->noteKnown() && row.ID != 0);
    WriteTextToScreen();
}

void frmMain::findMissed()
{
    platform().MsgBox(QStringLiteral("No more text found with your attributes."), MsgStyle::Information, AppTitle);
    WriteTextToScreen();
}

// Reads the sections per page at each call, so a changed setting must be stored before the page is
// composed.
void frmMain::WriteTextToScreen() { m_page->WriteTextToScreen(m_settings.DisplaySettings.SectionsPerPage); }

void frmMain::ApplyDisplaySettings()
{
    // Both boxes take the new font and colours before the page is composed again in them.
    applyFontAndColours(m_page->box());
    applyFontAndColours(m_note->box());
    m_page->composeAgain(m_settings.DisplaySettings.SectionsPerPage);
}

void frmMain::returnAlongHistory(bool backwards)
{
    const std::optional<NavigationHistory::Place> place = backwards ? m_history->back() : m_history->forward();
    if (!place)
        return;
    // A place also remembers how many sections the page held. With 5 set and a place kept at 3,
    // the setting and the checked menu item become 3; a count such as 0 or 11 is passed over, and
    // the place is still shown with 5.
    if (place->perPage >= 1 && place->perPage <= 10 && place->perPage != m_settings.DisplaySettings.SectionsPerPage) {
        // Starts at 1 because the menu array has no item at index 0.
        for (int i = 1; i <= 10; ++i)
            mnuPara[i]->setChecked(i == place->perPage);
        // Stored before showPlace, since composing the page reads this setting.
        m_settings.DisplaySettings.SectionsPerPage = qint16(place->perPage);
    }
    showPlace(place->id, ReadingPlace::Move::Return);
}

void frmMain::updateHistoryItems()
{
    mnuViewBack->setEnabled(m_history->canGoBack());
    mnuViewForward->setEnabled(m_history->canGoForward());
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cmdBar && barEvent(event))
        return true;
    // A panel opened or closed leaves the page and the note another room.
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        MainFormResize();
    // Qt sends this event to the box with the keyboard before it tries shortcuts; a box that
    // accepts it gets the key as ordinary typing.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // A box's own caret keys stay the box's, even where a desktop makes one of them Alt with an arrow.
        if (movesTheCaret(*key))
            return QMainWindow::eventFilter(watched, event);
        // Holds one key combination, so it equals only shortcuts made of a single combination.
        const QKeySequence pressed(key->keyCombination());
        for (const QAction *action : findChildren<QAction *>()) {
            // A disabled action does not claim its key, which then stays with the box.
            if (action->isEnabled() && action->shortcuts().contains(pressed)) {
                // Ignored and kept from the box, the event counts as unclaimed, and Qt goes on to
                // run the shortcut.
                event->ignore();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    resizeHandling();
}

void frmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Nothing is laid out while the window is minimized, so the layout is made up for here when it
    // comes back.
    if (event->type() == QEvent::WindowStateChange && !isMinimized())
        resizeHandling();
}

void frmMain::resizeHandling()
{
    if (isMinimized())
        return;
    const int minimum = twips::toPixels(1000);
    // The minimum applies to the window with its frame, but resize() takes the size without it.
    // With a minimum of 66 pixels and a frame adding 8 by 30, an outer size of 50 by 400 grows to
    // 66 by 400, and resize() gets 58 by 370.
    const QSize frameExtra = frameGeometry().size() - size();
    QSize outer = frameGeometry().size();
    if (outer.width() < minimum || outer.height() < minimum) {
        outer = outer.expandedTo(QSize(minimum, minimum));
        resize(outer - frameExtra);
    }
    MainFormResize();
}

// Later steps read back positions and sizes set by earlier ones, so the order must stay: the find
// frame's top first, then the other frames and famHidden, then the boxes and the bar within it.
void frmMain::MainFormResize()
{
    if (isMinimized())
        return;
    const QWidget *form = centralWidget();
    const int innerWidth = twips::fromPixels(form->width());
    const int innerHeight = twips::fromPixels(form->height());
    const DisplaySettingsRecord &settings = m_settings.DisplaySettings;
    QGroupBox *famTextToLookFor = m_find->frame();
    TextBox *txtMain = m_page->box();
    TextBox *txtNote = m_note->box();

    // Leaves 50 twips below the frames and 50 between them and famHidden. With an inner height of
    // 6000 the frames start at 6000 - 1095 - 50 = 4855, and famHidden is 6000 - 1095 - 100 = 4805
    // high, before rounding to pixels.
    twips::setTop(famTextToLookFor, innerHeight - twips::height(famTextToLookFor) - 50);
    twips::setTop(m_navigation->frame(), twips::top(famTextToLookFor));
    twips::setLeft(famHidden, 0);
    twips::setTop(famHidden, 0);
    twips::setWidth(famHidden, innerWidth);
    twips::setHeight(famHidden, innerHeight - twips::height(famTextToLookFor) - 100);
    twips::setTop(m_queryFrame->frame(), twips::top(m_navigation->frame()));
    twips::setTop(m_part->frame(), twips::top(m_navigation->frame()));
    twips::setLeft(txtMain, 50);
    twips::setWidth(txtMain, twips::width(famHidden) - 100);
    twips::setTop(txtMain, 150);

    // Set before the page's height is worked out, which subtracts the note's height as read back.
    twips::setHeight(txtNote, settings.NoteHeight);
    if (settings.NoteVisible == VbTrue) {
        // The page takes what the note and bar leave, less one and a half times its top margin.
        // With famHidden at 4805 and a note of 1500: 4805 - 225 - 1500 - 195 = 2885. The bar then
        // stands at 3035 and the note from 3230 to 4730, 75 above the bottom.
        twips::setHeight(
            txtMain,
            int(twips::height(famHidden) - 1.5 * twips::top(txtMain) - twips::height(txtNote) - twips::height(cmdBar)));
        twips::setLeft(txtNote, twips::left(txtMain));
        twips::setWidth(txtNote, twips::width(txtMain));
        twips::setTop(txtNote, twips::top(txtMain) + twips::height(txtMain) + twips::height(cmdBar));
        twips::setLeft(cmdBar, twips::left(txtMain));
        twips::setWidth(cmdBar, twips::width(txtMain));
        twips::setTop(cmdBar, twips::top(txtNote) - twips::height(cmdBar));
    } else {
        twips::setHeight(txtMain, int(twips::height(famHidden) - 1.5 * twips::top(txtMain)));
        // Moved out of sight, not hidden: the note stays shown to the pane and can still take the focus.
        twips::setLeft(txtNote, -20000);
        twips::setLeft(cmdBar, -20000);
    }
}

void frmMain::applyFontAndColours(TextBox *pane)
{
    pane->setFont(displayFont(m_settings.DisplaySettings, pane->font()));
    pane->setPalette(displayPalette(m_settings.DisplaySettings, pane->palette()));
}

// y is the pointer's distance from the bar's present top, in twips, so adding it brings the bar to
// the pointer. Only the bar and the stored height change during the drag; the boxes keep their
// sizes until the button is released.
void frmMain::cmdBar_MouseMove(Qt::MouseButtons buttons, int y)
{
    cmdBar->setCursor(Qt::SizeVerCursor);
    // Holds for the left button alone: with a second button down as well, the bar does not move.
    if (buttons != Qt::LeftButton)
        return;
    // Drawn over both panes while it moves.
    m_page->box()->lower();
    m_note->box()->lower();
    cmdBar->raise();
    twips::setTop(cmdBar, twips::top(cmdBar) + y);
    // With famHidden at 4805, the page's top at 150 and the bar moved to 3095, the note's height
    // becomes 1560.
    const int height = twips::height(famHidden) - twips::top(m_page->box()) - twips::top(cmdBar);
    // The setting is 16 bits wide, hence the clamp. A height that is too small, even negative, may
    // stand here during the drag; the release corrects it.
    m_settings.DisplaySettings.NoteHeight = qint16(std::clamp(height, -32768, 32767));
    cmdBar->setCursor(Qt::SizeVerCursor);
}

void frmMain::cmdBar_MouseUp(Qt::MouseButton button)
{
    if (button == Qt::LeftButton) {
        qint16 &noteHeight = m_settings.DisplaySettings.NoteHeight;
        if (noteHeight < 500)
            noteHeight = 500;
        // The upper bound is applied last and so wins over the minimum of 500: in an area 800 high
        // it is 300, and the note gets 300.
        const int upper = twips::height(famHidden) - 500;
        if (noteHeight > upper)
            noteHeight = qint16(std::clamp(upper, -32768, 32767));
        cmdBar->unsetCursor();
        resizeHandling();
    }
    // Outside the test for the left button, so releasing any button on the bar puts the keyboard
    // in the note.
    m_note->box()->setFocus();
}

// True keeps the event from the push button itself, so it neither sinks nor reports a click.
// Events not handled here, such as painting, still reach it.
bool frmMain::barEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        cmdBar_MouseMove(mouse->buttons(), twips::fromPixels(int(mouse->position().y())));
        return true;
    }
    case QEvent::MouseButtonRelease:
        cmdBar_MouseUp(static_cast<QMouseEvent *>(event)->button());
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // The bar is a handle, not a button to press.
        return true;
    default:
        return false;
    }
}
