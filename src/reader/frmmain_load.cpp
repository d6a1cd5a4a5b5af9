#include "reader/frmmain.h"

#include "app/afterfirstpaint.h"
#include "app/apptitle.h"
#include "app/fileexists.h"
#include "app/platform.h"
#include "app/textbox.h"
#include "bookdb/book.h"
#include "bookdb/structurecheck.h"
#include "booklocation/bookcandidates.h"
#include "booklocation/bookplacement.h"
#include "booklocation/editionupgrade.h"
#include "booklocation/jetcopy.h"
#include "notes/notepane.h"
#include "reader/navigationframe.h"
#include "reader/pagenavigation.h"
#include "reader/pagepane.h"
#include "reader/partframe.h"
#include "settings/readersettings.h"
#include "settings/settingsio.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>
#include <array>
#include <utility>

namespace {

/// The part list's items: the book's two parts.
const std::array<QString, 2> PartNames{QStringLiteral("Part One"), QStringLiteral("Part Two")};

} // namespace

bool frmMain::Load() { return LoadDataBase() && prepareControls(); }

bool frmMain::Load(const BookPlacement &found) { return usePlacement(found) && prepareControls(); }

bool frmMain::prepareControls()
{
    ReaderSettings &s = m_settings;
    // The book opens on a helper thread while the window is made ready and
    // shown; a copy that may take a new edition first opens when that is
    // settled, and a copy still to be made once it is made.
    if (!m_editionToCompare && !m_placement.has_value())
        m_book->openInBackground();

    // Selecting the first part moves nothing.
    m_part->fill({PartNames[0], PartNames[1]});

    // The note pane always starts at this height; the stored one is only written back.
    s.DisplaySettings.NoteHeight = 700;
    mnuView[ViewNoteWindow]->setChecked(s.DisplaySettings.NoteVisible == VbTrue);
    CreateMenu();
    {
        // Setting the range moves the value; that is no request for a page.
        const QSignalBlocker quiet(m_navigation->scrollBar());
        m_navigation->scrollBar()->setRange(FirstPage, LastPage);
    }

    const int perPage = s.DisplaySettings.SectionsPerPage;
    if (perPage >= 1 && perPage <= 10)
        mnuPara[perPage]->setChecked(true);

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        m_openingPlace = QRect(area.topLeft(), QSize(int(0.98 * area.width()), int(0.95 * area.height())));
        placeWindow();
    }
    restorePanels();

    applyFontAndColours(m_page->box());
    applyFontAndColours(m_note->box());
    return true;
}

bool frmMain::LoadDataBase()
{
    const std::optional<BookPlacement> found = locateBook(currentBookPlaces());
    if (!found) {
        platform().MsgBox(bookNotFoundMessage(), MsgStyle::Critical, AppTitle);
        return false;
    }
    return usePlacement(*found);
}

bool frmMain::usePlacement(const BookPlacement &placement)
{
    // A Jet book is read only through the user's copy, which cannot be made where the book itself stands.
    if (!placement.jetBook.isEmpty() && placement.jetBook == placement.path) {
        platform().MsgBox(jetcopy::failureMessage(placement.path, placement.error), MsgStyle::Critical, AppTitle);
        return false;
    }
    // An installed or read-only book is read from the user's own copy, so
    // notes can be written. The copy is made only once this program holds
    // the book's lock (placeBook), so that two first starts make one copy
    // and one window.
    m_book->setDatabaseName(placement.path);
    m_book->setReadOnly(placement.readOnly);
    if (!placement.copyFrom.isEmpty()) {
        m_placement = placement;
        return true;
    }
    m_copyProblem = placement.error;
    followInstalledBook(placement);
    m_jetBook = placement.jetBook;
    return true;
}

bool frmMain::placeBook()
{
    if (!m_placement)
        return true;
    BookPlacement placement = *std::exchange(m_placement, std::nullopt);
    if (placement.jetBook.isEmpty())
        makeCopy(placement);
    else if (!takeJetBook(placement))
        return false;
    m_book->setDatabaseName(placement.path);
    m_book->setReadOnly(placement.readOnly);
    // Told once the first page is shown, in place of the plain read-only notice.
    m_copyProblem = placement.error;
    followInstalledBook(placement);
    m_jetBook = placement.jetBook;
    return true;
}

void frmMain::followInstalledBook(const BookPlacement &placement)
{
    // The user's copy takes a new edition of the book it follows (the installed one, or the one named).
    const QString &installed = placement.follows;
    if (placement.path != userBookPath(currentBookPlaces()) || installed.isEmpty())
        return;
    m_installedBook = installed;
    if (placement.copied)
        editionupgrade::rememberOrigin(installed, placement.path);
    m_editionToCompare = !editionupgrade::unchangedSinceLastLook(installed, placement.path);
}

bool frmMain::OpenBook()
{
    if (!placeBook())
        return false;
    // Before the book is opened: its file is replaced whole, or not at all.
    takeNewEdition();
    readEditionNews();
    m_book->setIndexProgress([this](qint64 done, qint64 total) { showIndexProgress(done, total); });
    const Answer<qsizetype> taken = m_place->takeWholeBook();
    Done shown = taken ? Done() : Done::failed(taken.error, taken.locked);
    if (shown && *taken > 0)
        shown = m_place->showAt(openingPosition(), ReadingPlace::Move::Start);
    if (shown) {
        // The structure check and the read-only notice wait until the first page is shown.
        runAfterFirstPaint(m_page->box()->viewport(), [this] { checkBookAfterFirstPage(); });
        return true;
    }
    platform().MsgBox(QStringLiteral("Unable to open the book ") + m_book->DatabaseName() + QStringLiteral(":\r\n\r\n")
                          + shown.error,
                      MsgStyle::Critical, AppTitle);
    return false;
}

qsizetype frmMain::openingPosition() const
{
    if (m_settings.DisplaySettings.OpenAtLastSection != VbTrue)
        return 0;
    bool number = false;
    const qint64 id = m_settings.Book.LastSectionID.toLongLong(&number);
    // A section that is gone leaves the reader on the first page, without a
    // word; where the reader starts is no jump to come back from.
    const qsizetype position = number ? m_place->sections().indexOf(id) : -1;
    return std::max<qsizetype>(position, 0);
}

void frmMain::placeWindow()
{
    if (!m_openingPlace)
        return;
    // The frame's size is known only once the window is on screen, so the
    // placement is made again then.
    const QSize frameExtra = frameGeometry().size() - size();
    move(m_openingPlace->topLeft());
    resize(m_openingPlace->size() - frameExtra);
}

void frmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_openingPlace) {
        placeWindow();
        m_openingPlace.reset();
    }
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // A note that cannot be stored keeps the window open unless the user lets it go.
    if (!m_unloaded && !m_note->storedBeforeClosing()) {
        event->ignore();
        return;
    }
    Unload();
    event->accept();
}

void frmMain::Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    // An unfinished structure check is dropped; it runs again at the next start.
    m_structureCheck.reset();
    ReaderSettings &s = m_settings;
    // Where the reader was, for a start that opens there again.
    if (m_place->hasCurrent())
        s.Book.LastSectionID = QString::number(m_place->current());
    // The note being typed is stored before anything else.
    m_note->storeNow();
    m_note->stop();
    const bool readOnly = m_book->isReadOnly();
    m_book->close();
    // The book as this session leaves it is as sound as it was found: no check is needed next time.
    if (m_bookCheckedClean && !readOnly)
        rememberCleanBook();
    s.PanelLayout = panelLayout();
    const SettingsSaver saver;
    if (!saver.SaveSettings(s))
        platform().MsgBox(QStringLiteral("Your settings could not be saved to ") + saver.fileName()
                              + QStringLiteral(".\r\n\r\nThe folder may be full or write-protected."),
                          MsgStyle::Exclamation, AppTitle);
    QCoreApplication::processEvents();
    // Other windows of the program close with it, without their own closing steps.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window != this && window->isVisible())
            window->hide();
    QCoreApplication::exit(0);
}
