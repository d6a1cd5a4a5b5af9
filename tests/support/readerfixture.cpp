/*
 * Runs the main window inside a temporary folder that stands in for the user's home. setUp comes
 * first, as it fixes the paths that start clears; start then resets the settings and the platform,
 * and open builds the window from whatever the settings hold by then. stop may be called at any
 * point, since it does nothing where there is no window or platform.
 */
#include "support/readerfixture.h"

#include "app/textbox.h"
#include "bookdb/book.h"
#include "reader/frmmain.h"
#include "reader/readingplace.h"
#include "settings/settingsio.h"
#include "settings/settingsstore.h"
#include "support/fixturebook.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace {

/// Points the program's data, system data and settings folders into home and
/// makes home the current folder, so a book is found there by its bare name
/// and nothing of the user's is read or written. False when home cannot be used.
bool useAsHome(const QTemporaryDir &home)
{
    if (!home.isValid())
        return false;
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_DATA_DIRS", home.filePath(QStringLiteral("system")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    return QDir::setCurrent(home.path());
}

} // namespace

ReaderFixture::ReaderFixture() = default;

// m_home is declared last and would be destroyed first, so the window is closed here while its
// folder still exists.
ReaderFixture::~ReaderFixture() { stop(); }

bool ReaderFixture::setUp()
{
    book = m_home.filePath(QStringLiteral("trevok.mdb"));
    settingsFile = m_home.filePath(QStringLiteral("config/trevok/trevok.conf"));
    return useAsHome(m_home);
}

bool ReaderFixture::start(const QList<BookRow> &rows) { return start() && writeBook(rows); }

bool ReaderFixture::start()
{
    // The old platform must be gone before a new one is made: its destructor clears the installed
    // platform and would undo the registration of the new one.
    stop();
    QFile::remove(book);
    QFile::remove(settingsFile);
    settings = ReaderSettings();
    SettingsStore store(settingsFile);
    LoadSettings(store, settings);
    platform = std::make_unique<ScriptedPlatform>();
    return true;
}

bool ReaderFixture::writeBook(const QList<BookRow> &rows)
{
    QFile::remove(book);
    return fixture::writeBook(book, rows);
}

frmMain *ReaderFixture::open()
{
    main = std::make_unique<frmMain>(settings);
    if (!main->Load() || !main->OpenBook())
        return nullptr;
    main->show();
    return main.get();
}

void ReaderFixture::stop()
{
    // The window goes first, so that whatever it does while it is destroyed still finds a
    // platform.
    main.reset();
    platform.reset();
}

bool ReaderFixture::answersAsUsual()
{
    if (!main)
        return false;
    ReadingPlace *place = main->place();
    auto *page = main->findChild<TextBox *>(QStringLiteral("txtMain"));
    auto *find = main->findChild<QLineEdit *>(QStringLiteral("txtFind"));
    auto *next = main->findChild<QPushButton *>(QStringLiteral("cmdFind_0"));
    if (!page || !find || !next || !place->hasCurrent())
        return false;
    // A move composes the page.
    const QString shown = page->text();
    const qint64 here = place->current();
    // The next section, or the one before at the end: of 5 sections, position 3 gives 4 and
    // position 4 gives 3. At least two sections are needed, as a single one gives -1.
    const qsizetype other =
        place->position() + 1 < place->sections().size() ? place->position() + 1 : place->position() - 1;
    place->showAt(other, ReadingPlace::Move::Step);
    const bool composed = page->text() != shown;
    place->show(here, ReadingPlace::Move::Step);
    // A find that matches nothing says so.
    const qsizetype told = platform->messages.size();
    const QString typed = find->text();
    find->setText(QStringLiteral("no section holds these words"));
    next->click();
    const bool findTold = platform->messages.size() > told;
    while (platform->messages.size() > told)
        platform->messages.removeLast();
    find->setText(typed);
    return composed && findTold;
}

QString ReaderFixture::filePath(const QString &name) const { return m_home.filePath(name); }
