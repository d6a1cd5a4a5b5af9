#include "support/readerfixture.h"

#include "app/programstate.h"
#include "reader/frmmain.h"
#include "settings/settingsio.h"
#include "settings/settingsstore.h"
#include "support/fixturebook.h"

#include <QDir>
#include <QFile>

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
    stop();
    QFile::remove(book);
    QFile::remove(settingsFile);
    resetProgramState();
    InitTables();
    SettingsStore store(settingsFile);
    ProgramState &s = state();
    LoadSettings(store, s.DisplaySettings, s.CommunityName, s.BookmarkSlots);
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
    main = std::make_unique<frmMain>();
    if (!main->Load() || !main->OpenBook())
        return nullptr;
    main->show();
    return main.get();
}

void ReaderFixture::stop()
{
    main.reset();
    platform.reset();
}

QString ReaderFixture::filePath(const QString &name) const { return m_home.filePath(name); }
