#include "bootstrap/startup.h"

#include "app/apptitle.h"
#include "app/fileexists.h"
#include "app/interfacefont.h"
#include "app/platform.h"
#include "booklocation/bookcandidates.h"
#include "booklocation/bookplacement.h"
#include "bootstrap/commandline.h"
#include "bootstrap/frmsplash.h"
#include "bootstrap/quitsignals.h"
#include "bootstrap/singleinstance.h"
#include "reader/frmmain.h"
#include "settings/readersettings.h"
#include "settings/settingsio.h"
#include "settings/settingsstore.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <cstdio>
#include <memory>

namespace {

/// Gives the application object the program's names (settings file, desktop entry).
void nameProgram()
{
    // Both names make the settings file ~/.config/trevok/trevok.conf; no display
    // name is set, so window captions read exactly as the program sets them.
    QCoreApplication::setOrganizationName(QStringLiteral("trevok"));
    QCoreApplication::setApplicationName(QStringLiteral("trevok"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.trevok.Trevok"));
}

/// Brings the program to the front as the user left it: the main window, and
/// over it the window the user was in. A question waiting for its answer stays
/// on top with the keyboard, so the main window never covers a box it cannot
/// get past.
void bringToFront(QWidget &main, QWidget *lastActive)
{
    if (main.isMinimized())
        main.showNormal();
    main.raise();
    QWidget *front = QApplication::activeModalWidget();
    if (!front && lastActive && lastActive->isVisible() && !lastActive->isMinimized())
        front = lastActive;
    if (!front)
        front = &main;
    front->raise();
    front->activateWindow();
}

/// Fixed tables, settings, splash, the main window and the event loop, on the
/// book named on the command line or, when none is, the one found; the
/// process's exit code.
int runProgram(const QString &namedBook)
{
    useInterfaceFont();
    // A value that cannot be used takes its default; nothing here stops the start.
    ReaderSettings settings;
    LoadSettings(SettingsStore(), settings);

    // The book is found, and whether another program has it asked, before
    // any window is built: a start that hands over shows nothing.
    const std::optional<BookPlacement> found =
        namedBook.isEmpty() ? locateBook(currentBookPlaces()) : placeNamedBook(namedBook, currentBookPlaces());
    if (!found) {
        platform().MsgBox(bookNotFoundMessage(), MsgStyle::Critical, AppTitle);
        return 1;
    }
    // One writer per book: a second start brings the running window to the
    // front instead. The lock is the user's copy's, even before it is made.
    SingleInstance instance(found->path);
    if (instance.handedOver())
        return 0;
    if (instance.heldElsewhere()) {
        platform().MsgBox(QStringLiteral("The book ") + found->path
                              + QStringLiteral(" is open in another window of the reader, which does not answer."
                                               "\r\n\r\nSwitch to that window, or close it, and start the "
                                               "reader again."),
                          MsgStyle::Exclamation, AppTitle);
        return 1;
    }

    auto splash = std::make_unique<frmSplash>();
    splash->show();
    QCoreApplication::processEvents();
    frmMain main(settings);
    if (!main.Load(*found))
        return 1;
    // The program's window the user was last in, followed while the program runs.
    QPointer<QWidget> lastActive;
    QObject::connect(qApp, &QApplication::focusChanged, &main, [&lastActive](QWidget *, QWidget *now) {
        if (now)
            lastActive = now->window();
    });
    QObject::connect(&instance, &SingleInstance::raiseRequested, &main,
                     [&main, &lastActive] { bringToFront(main, lastActive); });
    closeOnQuitSignals([&main] { main.close(); });
    // Under the lock: a second first start waits for this copy and hands over.
    if (!main.placeBook())
        return 1;
    splash.reset();
    main.show();
    if (!main.OpenBook())
        return 1;
    return QApplication::exec();
}

/// What the command line asks that needs no window: help, the version, a
/// refusal, a book that is not there. Empty when the reader is to start; the
/// book it names is then made absolute in *book, before anything changes the
/// current folder.
std::optional<int> answerWithoutWindow(int argc, char **argv, QString *book)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const CommandLine line = parseCommandLine(arguments);
    switch (line.action) {
    case CommandLine::Action::ShowHelp:
        std::fputs(usageText().toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLine::Action::ShowVersion:
        std::fputs(versionText().toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLine::Action::Refuse:
        std::fputs(refusalText(line.error).toLocal8Bit().constData(), stderr);
        return 2;
    case CommandLine::Action::Run:
        break;
    }
    if (line.book.isEmpty())
        return std::nullopt;
    const QFileInfo named(line.book);
    if (named.isDir() || !FileExists(line.book)) {
        const QString why =
            named.isDir() ? QStringLiteral("it is a folder, not a book") : QStringLiteral("no such file");
        std::fputs(
            QStringLiteral("trevok: cannot open the book '%1': %2\n").arg(line.book, why).toLocal8Bit().constData(),
            stderr);
        return 1;
    }
    *book = named.absoluteFilePath();
    return std::nullopt;
}

} // namespace

int startProgram(int &argc, char **argv, const std::function<void(QApplication &)> &watch)
{
    // Before the application object, which needs a display: --help and
    // --version answer on any terminal.
    QString book;
    if (const std::optional<int> answered = answerWithoutWindow(argc, argv, &book))
        return *answered;
    QApplication app(argc, argv);
    nameProgram();
    if (watch)
        watch(app);
    return runProgram(book);
}
