/*
 * Builds the main window's controls, connects them to the record source and lays them out again
 * whenever the window's size or state changes. Size events pass through resizeHandling(), which
 * enforces a minimum size, to MainFormResize(), which places everything in twips from the client
 * area and the note settings. Events of watched widgets come to eventFilter(), which offers them
 * to the window's own handlers and lets menu shortcuts win over text editing keys.
 */
#include "reader/frmmain.h"

#include "app/apptitle.h"
#include "app/interfacefont.h"
#include "app/named.h"
#include "app/platform.h"
#include "app/textbox.h"
#include "app/twips.h"
#include "bookdb/recordsource.h"
#include "bookdb/structurecheck.h"
#include "notes/notebinding.h"
#include "reader/datacontrol.h"
#include "settings/readersettings.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>

namespace {

QGroupBox *frame(QWidget *parent, const char *name, const QString &caption, int left, int width)
{
    auto *box = named(new QGroupBox(caption, parent), QLatin1String(name));
    // The four bottom frames keep their design left edge, width and height; the layout moves them vertically.
    twips::setGeometry(box, left, 0, width, 1095);
    return box;
}

} // namespace

frmMain::frmMain(ReaderSettings &settings, QWidget *parent)
    : QMainWindow(parent)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Kestrune Product"));
    // The controls come first: connectControls() needs the record source inside datMain and the
    // note binding, both made here.
    createControls();
    createMenus();
    createKeys();
    connectControls();
    connectNavigation();
    connectSearch();
    connectNotes();
}

frmMain::~frmMain()
{
    m_structureCheck.reset();
    disconnectNotes();
    // The record source is destroyed with the child widgets, after this class's members are gone.
    // Unbinding now keeps it from holding a pointer to a note binding that no longer exists.
    recordSource()->bindNote(nullptr);
}

// The source belongs to datMain, so this may be called only once createControls() has made that
// control.
RecordSource *frmMain::recordSource() const { return datMain->Recordset(); }

void frmMain::createControls()
{
    auto *form = named(new QWidget(this), QStringLiteral("frmMainClient"));
    setCentralWidget(form);

    famHidden = named(new QWidget(form), QStringLiteral("famHidden"));

    txtMain = named(new TextBox(famHidden), QStringLiteral("txtMain"));
    txtMain->setText(QStringLiteral("Text1"));
    txtMain->setReadOnly(true);
    // setReadOnly() sets the interaction flags itself, so this has to follow it. The page text can
    // then be selected with the keyboard as well as the mouse.
    txtMain->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    txtMain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtMain->setAccessibleName(tr("Page text"));

    cmdBar = named(new QPushButton(QStringLiteral("Enter note here"), famHidden), QStringLiteral("cmdBar"));
    cmdBar->setCursor(Qt::SizeVerCursor);
    // Pressing the bar leaves the focus in the text box that had it.
    cmdBar->setFocusPolicy(Qt::NoFocus);
    twips::setGeometry(cmdBar, 50, 0, 1000, 195);

    txtNote = named(new TextBox(famHidden), QStringLiteral("txtNote"));
    txtNote->setText(QStringLiteral("Enter Your Note Here\r\n"));
    txtNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtNote->setAccessibleName(tr("Note"));
    // Wraps the note box for the record source, which receives it at the end of connectControls().
    m_noteBinding = std::make_unique<NoteBinding>(txtNote);

    const QFont small = interfaceFont(CompactInterfacePoints);

    famTextToLookFor = frame(form, "famTextToLookFor", QStringLiteral("Text to look for"), 0, 3510);
    famTextToLookFor->setFont(small);
    txtFind = named(new QLineEdit(famTextToLookFor), QStringLiteral("txtFind"));
    txtFind->setAccessibleName(QStringLiteral("Text to look for"));
    twips::setGeometry(txtFind, 105, 270, 1935, 330);
    const QStringList optCaptions{QStringLiteral("Whole Word"), QStringLiteral("Any Part")};
    // Buttons are later picked from these lists by named index, such as AnyPartOption, so the
    // order of the captions matters here and in the loops below.
    for (int i = 0; i < optCaptions.size(); ++i) {
        auto *option = named(new QRadioButton(optCaptions[i], famTextToLookFor), QStringLiteral("optFind_%1").arg(i));
        // Both circles inside the frame, under its top border and clear of the buttons.
        twips::setGeometry(option, 2130, 270 + i * 225, 1320, 210);
        optFind.append(option);
    }
    // Radio buttons with the same parent exclude each other, so checking this one is enough to set
    // the pair.
    optFind[AnyPartOption]->setChecked(true);
    const QStringList findCaptions{QStringLiteral("&Next"), QStringLiteral("&Previous"), QStringLiteral("&First"),
                                   QStringLiteral("&Last")};
    for (int i = 0; i < findCaptions.size(); ++i) {
        auto *button = named(new QPushButton(findCaptions[i], famTextToLookFor), QStringLiteral("cmdFind_%1").arg(i));
        // The four buttons start at 105, 945, 1785 and 2625 twips; the last ends at 3435, inside
        // the frame's 3510.
        twips::setGeometry(button, 105 + i * 840, 720, 810, 330);
        cmdFind.append(button);
    }

    famMove = frame(form, "famMove", QStringLiteral("Moving between pages"), 3570, 3045);
    famMove->setFont(small);
    hsbMain = named(new QScrollBar(Qt::Horizontal, famMove), QStringLiteral("hsbMain"));
    hsbMain->setRange(1, 165);
    hsbMain->setSingleStep(1);
    hsbMain->setPageStep(5);
    hsbMain->setAccessibleName(tr("Page"));
    // Reachable from the keyboard: the arrow keys turn the pages.
    hsbMain->setFocusPolicy(Qt::StrongFocus);
    twips::setGeometry(hsbMain, 105, 270, 2835, 255);
    datMain = named(new DataControl(QStringLiteral("Click to move around"), famMove), QStringLiteral("datMain"));
    twips::setGeometry(datMain, 105, 630, 2835, 345);

    famQuery = frame(form, "famQuery", QStringLiteral("Query"), 6720, 1110);
    famQuery->setFont(small);
    const QStringList queryCaptions{QStringLiteral("&Query"), QStringLiteral("&UnQuery")};
    for (int i = 0; i < queryCaptions.size(); ++i) {
        auto *button = named(new QPushButton(queryCaptions[i], famQuery), QStringLiteral("cmdQuery_%1").arg(i));
        // The tops are 270 and 645 twips; the lower button ends at 975, inside the frame's height
        // of 1095.
        twips::setGeometry(button, 105, 270 + i * 375, 900, 330);
        cmdQuery.append(button);
    }

    famGoTo = frame(form, "famGoTo", QStringLiteral("To Section..."), 7920, 1215);
    famGoTo->setFont(small);
    cmbGoto = named(new QComboBox(famGoTo), QStringLiteral("cmbGoto"));
    cmbGoto->setEditable(false);
    cmbGoto->setAccessibleName(tr("Go to part"));
    twips::setGeometry(cmbGoto, 105, 270, 1005, 330);
    cmdGoTo = named(new QPushButton(QStringLiteral("&Headers"), famGoTo), QStringLiteral("cmdGoTo"));
    twips::setGeometry(cmdGoTo, 105, 645, 1005, 330);

    cmdLocate = named(new QPushButton(QStringLiteral("LOCATE"), form), QStringLiteral("cmdLocate"));
    cmdLocate->setFocusPolicy(Qt::NoFocus);
    twips::setGeometry(cmdLocate, 0, 0, 1215, 255);
    cmdLocate->hide();

    // Tab moves between controls, as in every box of the program, in reading order.
    txtMain->setTabChangesFocus(true);
    txtNote->setTabChangesFocus(true);
    // Built after every control in it exists, then chained pair by pair. The bar and the LOCATE
    // button are absent because they take no focus.
    QList<QWidget *> order{txtMain, txtNote, txtFind, optFind[WholeWordOption], optFind[AnyPartOption]};
    for (QPushButton *button : std::as_const(cmdFind))
        order.append(button);
    order << hsbMain << datMain->firstButton() << datMain->previousButton() << datMain->nextButton()
          << datMain->lastButton() << cmdQuery[QueryButtonIndex] << cmdQuery[UnQueryButtonIndex] << cmbGoto << cmdGoTo;
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
    txtMain->setFocus();

    // Window-wide shortcuts (Ctrl+C copies the page's selection, Ctrl+X ends
    // the program) must win over the text boxes' own editing keys.
    for (QWidget *box : std::initializer_list<QWidget *>{txtMain, txtNote, txtFind, cmbGoto})
        box->installEventFilter(this);
}

void frmMain::connectControls()
{
    RecordSource *source = recordSource();
    connect(source, &RecordSource::Reposition, this, &frmMain::onReposition);
    connect(source, &RecordSource::noteWriteFailed, this, &frmMain::onNoteWriteFailed);
    connect(source, &RecordSource::bodyIndexDamaged, this, &frmMain::bodyIndexDamaged);
    // A move, find or refresh the book could not answer changed nothing; the user is told why.
    connect(source, &RecordSource::operationFailed, this,
            [](const QString &reason) { platform().MsgBox(reason, MsgStyle::OkOnly, AppTitle); });
    // Bound after the signals are connected, so a failure reported during the binding already has
    // a receiver.
    source->bindNote(m_noteBinding.get());
}

// Returning true ends the event here; whatever no handler takes goes on to QMainWindow.
bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cmdBar && barEvent(event))
        return true;
    // A scroll area's mouse events go to its viewport, hence the comparison with that and not with
    // txtMain. The handlers are tried in turn and the first to take the event stops the rest.
    if (watched == txtMain->viewport() && (pageWheel(event) || pageHistoryButtons(event) || highlightTip(event)))
        return true;
    // Qt sends this event to the focused widget before it looks for a shortcut; a widget that
    // accepts it gets the key as ordinary input.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QKeySequence pressed(key->keyCombination());
        // The actions are looked up at each key press, so ones added later count too. A disabled
        // action claims nothing, and its key stays with the text box.
        for (const QAction *action : findChildren<QAction *>()) {
            if (action->isEnabled() && action->shortcuts().contains(pressed)) {
                // Ignored, and kept from the box by returning true, the key goes on to Qt's
                // shortcut handling, which triggers the action.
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
    // Restoring a minimised window needs a layout here, because resizeHandling() does nothing
    // while it is minimised.
    if (event->type() == QEvent::WindowStateChange && !isMinimized())
        resizeHandling();
}

void frmMain::resizeHandling()
{
    if (isMinimized())
        return;
    const int minimum = twips::toPixels(1000);
    // The minimum applies to the outer window, but resize() takes the size without title bar and
    // borders. With a minimum of 67 pixels and borders 16 wide, the inner width becomes 51.
    const QSize frameExtra = frameGeometry().size() - size();
    QSize outer = frameGeometry().size();
    if (outer.width() < minimum || outer.height() < minimum) {
        // Raises only the dimension that is too small. The resize leads back here through
        // resizeEvent(), where the minimum is then met, so it does not repeat.
        outer = outer.expandedTo(QSize(minimum, minimum));
        resize(outer - frameExtra);
    }
    MainFormResize();
}

void frmMain::MainFormResize()
{
    if (isMinimized())
        return;
    const QWidget *form = centralWidget();
    const int innerWidth = twips::fromPixels(form->width());
    const int innerHeight = twips::fromPixels(form->height());
    const DisplaySettingsRecord &settings = m_settings.DisplaySettings;

    // Everything is measured up from the bottom. With an inner height of 8000 and a frame height
    // of 1095, the frames' top is 6855 and famHidden gets 6805, which leaves a gap of 50. This
    // frame is placed first because the others copy its top.
    twips::setTop(famTextToLookFor, innerHeight - twips::height(famTextToLookFor) - 50);
    twips::setTop(famMove, twips::top(famTextToLookFor));
    twips::setLeft(famHidden, 0);
    twips::setTop(famHidden, 0);
    twips::setWidth(famHidden, innerWidth);
    twips::setHeight(famHidden, innerHeight - twips::height(famTextToLookFor) - 100);
    twips::setTop(famQuery, twips::top(famMove));
    twips::setTop(famGoTo, twips::top(famMove));
    twips::setLeft(txtMain, 50);
    twips::setWidth(txtMain, twips::width(famHidden) - 100);
    twips::setTop(txtMain, 150);

    // Set before the branch, since the page's height below is worked out from the height read back
    // from the box.
    twips::setHeight(txtNote, settings.NoteHeight);
    if (settings.NoteVisible == VbTrue) {
        // With famHidden 6805 high, a note of 1500 and a bar of 195, the page gets 6805 - 225 -
        // 1500 - 195 = 4885. The note then starts at 5230 and the bar at 5035, and 75 remain under
        // the note.
        twips::setHeight(
            txtMain,
            int(twips::height(famHidden) - 1.5 * twips::top(txtMain) - twips::height(txtNote) - twips::height(cmdBar)));
        twips::setLeft(txtNote, twips::left(txtMain));
        twips::setWidth(txtNote, twips::width(txtMain));
        // Needs the page's new height, and the bar's top below needs this one, so the order page,
        // note, bar must hold.
        twips::setTop(txtNote, twips::top(txtMain) + twips::height(txtMain) + twips::height(cmdBar));
        twips::setLeft(cmdBar, twips::left(txtMain));
        twips::setWidth(cmdBar, twips::width(txtMain));
        twips::setTop(cmdBar, twips::top(txtNote) - twips::height(cmdBar));
    } else {
        // Without the note the page takes its room too: 6805 - 225 = 6580 in the same example.
        twips::setHeight(txtMain, int(twips::height(famHidden) - 1.5 * twips::top(txtMain)));
        // Moved out of sight, not hidden: the note stays bound and can still take the focus.
        twips::setLeft(txtNote, -20000);
        twips::setLeft(cmdBar, -20000);
    }
}

// Starts from the pane's current font and palette, not from fresh ones. The settings are read at
// the call, so a later change shows only when this is called again for the pane.
void frmMain::applyFontAndColours(TextBox *pane)
{
    pane->setFont(displayFont(m_settings.DisplaySettings, pane->font()));
    pane->setPalette(displayPalette(m_settings.DisplaySettings, pane->palette()));
}
