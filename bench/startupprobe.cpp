// The reader's start-up as the program runs it (settings, splash, main window,
// the book opened and its first page composed), ending at the first paint of
// the page pane with the page's text in it.
#include "firstpaint.h"

#include "app/frmsplash.h"
#include "app/programstate.h"
#include "app/quitsignals.h"
#include "app/singleinstance.h"
#include "app/textbox.h"
#include "bookdb/recordsource.h"
#include "reader/frmmain.h"
#include "settings/settingsio.h"
#include "settings/settingsstore.h"

#include <QApplication>
#include <exception>
#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const qint64 started = argc > 1 ? QByteArray(argv[1]).toLongLong() : 0;
    QCoreApplication::setOrganizationName(QStringLiteral("trevok"));
    QCoreApplication::setApplicationName(QStringLiteral("trevok"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.trevok.Trevok"));

    // The steps of the program's own start, in its order.
    InitTables();
    try {
        ProgramState &s = state();
        SettingsStore store;
        LoadSettings(store, s.DisplaySettings, s.CommunityName, s.BookmarkSlots);
        clampToRanges(s.DisplaySettings);
    } catch (const std::exception &) {
    }
    auto splash = std::make_unique<frmSplash>();
    splash->show();
    QCoreApplication::processEvents();
    frmMain main;
    if (!main.Load())
        return 1;
    SingleInstance instance(main.recordSource()->DatabaseName());
    if (instance.handedOver())
        return 0;
    closeOnQuitSignals([&main] { main.close(); });
    FirstPaint probe(started, [&main] { return !main.txtMain->text().isEmpty(); });
    main.txtMain->viewport()->installEventFilter(&probe);
    splash.reset();
    main.show();
    if (!main.OpenBook())
        return 1;
    return QApplication::exec();
}
