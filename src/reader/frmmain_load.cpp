#include "reader/frmmain.h"

#include "app/afterfirstpaint.h"
#include "app/apptitle.h"
#include "app/fileexists.h"
#include "app/platform.h"
#include "app/scopedflag.h"
#include "app/textbox.h"
#include "bookdb/recordsource.h"
#include "bookdb/structurecheck.h"
#include "booklocation/bookcandidates.h"
#include "booklocation/bookplacement.h"
#include "booklocation/editionupgrade.h"
#include "reader/datacontrol.h"
#include "reader/pagenavigation.h"
#include "settings/readersettings.h"
#include "settings/settingsio.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <array>
#include <utility>

namespace {

/// The part list's items: the book's two parts.
const std::array<QString, 2> PartNames{QStringLiteral("Part One"), QStringLiteral("Part Two")};

} // namespace

bool frmMain::Load() { return LoadDataBase() && prepareControls(); }

bool frmMain::Load(const BookPlacement &found)
{
    usePlacement(found);
    return prepareControls();
}

bool frmMain::prepareControls()
{
    ReaderSettings &s = m_settings;
    // The book opens on a helper thread while the window is made ready and
    // shown; a copy that may take a new edition first opens when that is
    // settled, and a copy still to be made once it is made.
    if (!m_editionToCompare && !m_placement.has_value())
        recordSource()->openInBackground();

    cmbGoto->addItem(PartNames[0]);
    cmbGoto->addItem(PartNames[1]);
    {
        const ScopedFlag quiet(m_suppressPartCombo);
        cmbGoto->setCurrentIndex(0);
    }

    // The note pane always starts at this height; the stored one is only written back.
    s.DisplaySettings.NoteHeight = 700;
    mnuView[ViewNoteWindow]->setChecked(s.DisplaySettings.NoteVisible == VbTrue);
    CreateMenu();
    {
        // Setting the range moves the value; that is no request for a page.
        const QSignalBlocker quiet(hsbMain);
        hsbMain->setRange(FirstPage, LastPage);
    }

    const int perPage = s.DisplaySettings.SectionsPerPage;
    if (perPage >= 1 && perPage <= 10)
        mnuPara[perPage]->setChecked(true);

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        m_openingPlace = QRect(area.topLeft(), QSize(int(0.98 * area.width()), int(0.95 * area.height())));
        placeWindow();
    }

    applyFontAndColours(txtMain);
    applyFontAndColours(txtNote);
    return true;
}

bool frmMain::LoadDataBase()
{
    const std::optional<BookPlacement> found = locateBook(currentBookPlaces());
    if (!found) {
        platform().MsgBox(bookNotFoundMessage(), MsgStyle::Critical, AppTitle);
        return false;
    }
    usePlacement(*found);
    return true;
}

void frmMain::usePlacement(const BookPlacement &placement)
{
    // An installed or read-only book is read from the user's own copy, so
    // notes can be written. The copy is made only once this program holds
    // the book's lock (placeBook), so that two first starts make one copy
    // and one window.
    recordSource()->setDatabaseName(placement.path);
    recordSource()->setReadOnly(placement.readOnly);
    if (!placement.copyFrom.isEmpty()) {
        m_placement = placement;
        return;
    }
    m_copyProblem = placement.error;
    followInstalledBook(placement);
}

void frmMain::placeBook()
{
    if (!m_placement)
        return;
    BookPlacement placement = *std::exchange(m_placement, std::nullopt);
    makeCopy(placement);
    RecordSource *source = recordSource();
    source->setDatabaseName(placement.path);
    source->setReadOnly(placement.readOnly);
    // Told once the first page is shown, in place of the plain read-only notice.
    m_copyProblem = placement.error;
    followInstalledBook(placement);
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
    placeBook();
    RecordSource *source = recordSource();
    // Before the book is opened: its file is replaced whole, or not at all.
    takeNewEdition();
    readEditionNews();
    source->setWholeBook();
    source->setIndexProgress([this](qint64 done, qint64 total) { showIndexProgress(done, total); });
    const RecordSource::CallerReports reported(*source);
    if (source->Refresh()) {
        openAtLastSection();
        // The structure check and the read-only notice wait until the first page is shown.
        runAfterFirstPaint(txtMain->viewport(), [this] { checkBookAfterFirstPage(); });
        return true;
    }
    platform().MsgBox(QStringLiteral("Unable to open the book ") + source->DatabaseName() + QStringLiteral(":\r\n\r\n")
                          + source->lastError(),
                      MsgStyle::Critical, AppTitle);
    return false;
}

void frmMain::openAtLastSection()
{
    const DisplaySettingsRecord &settings = m_settings.DisplaySettings;
    if (settings.OpenAtLastSection != VbTrue)
        return;
    bool number = false;
    const qint64 id = m_settings.Book.LastSectionID.toLongLong(&number);
    // A section that is gone leaves the reader on the first page, without a word.
    RecordSource *source = recordSource();
    // Where the reader starts is no jump to come back from.
    const ScopedFlag starting(m_historyMove);
    if (number && source->ids().indexOf(id) >= 0)
        source->setBookmark(id);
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
    if (!m_unloaded && !notesStoredBeforeClosing()) {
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
    if (recordSource()->hasCurrentRow())
        s.Book.LastSectionID = QString::number(recordSource()->currentId());
    // The note being typed is stored before anything else.
    const bool readOnly = recordSource()->isReadOnly();
    recordSource()->close();
    // The book as this session leaves it is as sound as it was found: no check is needed next time.
    if (m_bookCheckedClean && !readOnly)
        rememberCleanBook();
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
