/*
 * Prepares the tables and settings, then loads the main window behind a splash and enters the
 * event loop only once a book is open.
 */
#include "app/startup.h"

#include "app/frmsplash.h"
#include "app/programstate.h"
#include "reader/frmmain.h"
#include "settings/settingsio.h"
#include "settings/settingsstore.h"

#include <QApplication>
#include <exception>
#include <memory>

int runProgram()
{
    InitTables();
    try {
        ProgramState &s = state();
        SettingsStore store;
        LoadSettings(store, s.DisplaySettings, s.CommunityName, s.BookmarkSlots);
        clampToRanges(s.DisplaySettings);
    } catch (const std::exception &) {
        // Startup goes on with whatever the settings held so far.
    }

    auto splash = std::make_unique<frmSplash>();
    splash->show();
    // No event loop runs yet, so events are served here to let the splash paint before loading.
    QCoreApplication::processEvents();

    frmMain main;
    const bool loaded = main.Load();
    splash.reset();
    if (!loaded)
        return 1;
    main.show();
    if (!main.OpenBook())
        return 1;
    return QApplication::exec();
}
