// The real program, started as a person starts it, under a real X server.
#include "support/files.h"
#include "support/fixturebook.h"
#include "support/xsession.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <memory>
#include <vector>

// Runs the built program as separate processes on one X display and judges it from outside: by
// window captions, exit codes, and the settings, locks and books it leaves on disk. A typical test
// writes a book with makeBookFolder, starts the program in that folder with start(), and waits for
// its caption through waitForReader. Most of the tests are about several starts meeting on one
// book, where one process keeps it and the rest hand over or end. The display is shared by the
// tests, so a reader left running would be counted by readerWindows() in the next one.
class TestProgram : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_root;
    XSession m_x;

    // Tests pass different names here, so settings and copied books of one do not reach another.
    QString home(const QString &name) const { return m_root.filePath(name); }

    /// Starts the program in folder for a user whose home is homeFolder.
    bool start(QProcess &program, const QString &folder, const QString &homeFolder,
               const QString &binary = QStringLiteral(TREVOK_BINARY))
    {
        return start(program, folder, m_x.environment(homeFolder), binary);
    }

    /// The same in an environment of the test's making (a user's, with a folder changed).
    bool start(QProcess &program, const QString &folder, const QProcessEnvironment &env,
               const QString &binary = QStringLiteral(TREVOK_BINARY))
    {
        program.setProcessEnvironment(env);
        // Errors join the normal output, so the report in waitForReader shows both.
        program.setProcessChannelMode(QProcess::MergedChannels);
        // The program takes trevok.mdb from its working directory, so folder decides which book it
        // opens.
        program.setWorkingDirectory(folder);
        program.start(binary, {});
        // True means only that the process runs; its window comes later and has to be waited for.
        return program.waitForStarted();
    }

    /// The reader's window once its caption names the book; on a timeout, says
    /// what the program printed and which windows there were.
    QString waitForReader(QProcess &program) const
    {
        const QString window = m_x.waitForWindow(QStringLiteral("^The Trevokan"));
        if (window.isEmpty()) {
            QStringList names;
            // The pattern "." fits any caption that is not empty, and xdotool prints one window id
            // per line.
            const QString ids = m_x.run(QStringLiteral("xdotool"),
                                        {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral(".")});
            for (const QString &id : ids.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                names.append(m_x.windowName(id));
            // Gives a program that is just ending time to do so, and lets QProcess take in its
            // exit and last output before they are printed. One that is still running merely uses
            // up the two seconds.
            program.waitForFinished(2000);
            qWarning("program state %d, exit code %d (%s), output: %s; windows: %s", int(program.state()),
                     program.exitCode(), program.exitStatus() == QProcess::NormalExit ? "normal" : "crashed",
                     program.readAll().constData(), qPrintable(names.join(QStringLiteral(" | "))));
        }
        return window;
    }

    /// The reader windows on the display (captions that name a page).
    QStringList readerWindows() const
    {
        // The " - " in the pattern keeps out the message box, whose caption is "The Trevokan"
        // alone.
        return m_x
            .run(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                  QStringLiteral("^The Trevokan - ")})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Returns an empty string when the book could not be written, so callers check the result
    // before starting a program there.
    QString makeBookFolder(const QString &name, const QList<BookRow> &rows)
    {
        const QString folder = m_root.filePath(name);
        // mkpath makes missing parents too, which a name such as "first-system/trevok" needs.
        QDir().mkpath(folder);
        return fixture::writeBook(QDir(folder).filePath(QStringLiteral("trevok.mdb")), rows) ? folder : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase skips the whole class, so no test has to ask again whether there
        // is a display.
        if (!m_x.start())
            QSKIP(qPrintable(m_x.error()));
    }

    void opensOnTheFirstPageAndSavesSettingsOnExit()
    {
        const QString folder =
            makeBookFolder(QStringLiteral("work"),
                           {fixture::row(1, 3, QStringLiteral("Part One"), QStringLiteral("Opening words.")),
                            fixture::row(2, 4, QStringLiteral("More words."))});
        QVERIFY(!folder.isEmpty());
        QProcess program;
        QVERIFY(start(program, folder, home(QStringLiteral("reader"))));

        const QString window = waitForReader(program);
        QVERIFY2(!window.isEmpty(), "the main window did not appear");
        // The two rows lie on pages 3 and 4 and fit on one screen together, since
        // ParagraphsPerPage is 4; hence the section of the first row and "pp.3-4".
        QCOMPARE(m_x.windowName(window), QStringLiteral("The Trevokan - Section: Part One  pp.3-4"));

        // File > Exit by its shortcut, as a person would end the program.
        m_x.focus(window);
        m_x.key(QStringLiteral("ctrl+x"));
        QVERIFY(program.waitForFinished(15000));
        QCOMPARE(program.exitCode(), 0);

        // Read only after the program has ended, because the settings are saved on exit. The home
        // is new, so these are the values a user gets without changing anything.
        QSettings saved(home(QStringLiteral("reader/.config/trevok/trevok.conf")), QSettings::IniFormat);
        saved.beginGroup(QStringLiteral("Settings"));
        QCOMPARE(saved.value(QStringLiteral("FontName")).toString(), QStringLiteral("Times New Roman"));
        QCOMPARE(saved.value(QStringLiteral("ParagraphsPerPage")).toString(), QStringLiteral("4"));
        QCOMPARE(saved.value(QStringLiteral("NoteHeight")).toString(), QStringLiteral("700"));
        // The blank at the end belongs to the value and has to survive the settings file.
        QCOMPARE(saved.value(QStringLiteral("Communityname")).toString(),
                 QStringLiteral("The Local Spiritual Assembly of the Lumavells of "));
        QCOMPARE(saved.value(QStringLiteral("BookMarkID9")).toString(), QString());
    }

    void withoutABookItSaysWhereToPutItAndEnds()
    {
        // A copy of the program away from the built book, which sits beside the built program.
        const QString empty = m_root.filePath(QStringLiteral("empty"));
        QVERIFY(QDir().mkpath(empty));
        const QString binary = QDir(empty).filePath(QStringLiteral("trevok"));
        // QFile::copy carries the permissions over, so the copy can be run.
        QVERIFY(QFile::copy(QStringLiteral(TREVOK_BINARY), binary));
        QProcess program;
        QVERIFY(start(program, empty, home(QStringLiteral("nobook")), binary));

        // The $ demands the bare title: a reader window, whose caption goes on with a page, does
        // not count as the message box.
        const QString box = m_x.waitForWindow(QStringLiteral("^The Trevokan$"));
        QVERIFY2(!box.isEmpty(), "no message box");
        m_x.focus(box);
        m_x.key(QStringLiteral("Return"));
        QVERIFY(program.waitForFinished(15000));
        QVERIFY(program.exitCode() != 0);
        // Nothing is written to the settings on this path.
        QVERIFY(!QFile::exists(home(QStringLiteral("nobook/.config/trevok/trevok.conf"))));
    }

    void aSecondStartOnTheSameBookHandsOver()
    {
        const QString folder = makeBookFolder(
            QStringLiteral("single"), {fixture::row(1, 3, QStringLiteral("Part One"), QStringLiteral("Only words."))});
        QVERIFY(!folder.isEmpty());
        // The three starts share this home, so they count as one user.
        const QString user = home(QStringLiteral("single-user"));

        QProcess first;
        QVERIFY(start(first, folder, user));
        // The first program must have its window up before the second starts; otherwise the two
        // would race and either could keep the book.
        QVERIFY(!waitForReader(first).isEmpty());
        QProcess second;
        QVERIFY(start(second, folder, user));
        QVERIFY(second.waitForFinished(15000));
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);

        // After a crash the lock is stale: the next start opens the book itself.
        first.kill();
        // kill() sends SIGKILL, which a program cannot catch, so the first had no chance to give
        // up its lock.
        QVERIFY(first.waitForFinished(5000));
        QProcess third;
        QVERIFY(start(third, folder, user));
        QVERIFY(!waitForReader(third).isEmpty());
        QCOMPARE(third.state(), QProcess::Running);

        // Logout or shutdown: the program closes as if by File > Exit and saves its settings.
        const QString settings = QDir(user).filePath(QStringLiteral(".config/trevok/trevok.conf"));
        // With any earlier file gone, the one found at the end must have been written by this
        // exit.
        QFile::remove(settings);
        third.terminate();
        QVERIFY(third.waitForFinished(10000));
        // A program that did not handle SIGTERM would be ended by it, and QProcess would report a
        // crash instead of a normal exit.
        QCOMPARE(third.exitStatus(), QProcess::NormalExit);
        QCOMPARE(third.exitCode(), 0);
        QVERIFY(QFile::exists(settings));
    }

    void aSecondStartNeverOpensTheBookBesideAFirstThatDoesNotAnswer()
    {
        const QString folder = makeBookFolder(
            QStringLiteral("stopped"), {fixture::row(1, 3, QStringLiteral("Part One"), QStringLiteral("Only words."))});
        QVERIFY(!folder.isEmpty());
        const QString user = home(QStringLiteral("stopped-user"));
        QProcess first;
        QVERIFY(start(first, folder, user));
        QVERIFY(!waitForReader(first).isEmpty());
        // The first program lives but cannot answer.
        QCOMPARE(::kill(pid_t(first.processId()), SIGSTOP), 0);

        QProcess second;
        QVERIFY(start(second, folder, user));
        // Allows a full minute, as the second start speaks up only once it has failed to get an
        // answer from the first.
        const QString box = m_x.waitForWindow(QStringLiteral("^The Trevokan$"), 60000);
        QVERIFY2(!box.isEmpty(), "no message from the second start");
        // The window of a stopped process stays on the X server, so the one counted here is the
        // first program's.
        QVERIFY(readerWindows().size() == 1);
        m_x.focus(box);
        m_x.key(QStringLiteral("Return"));
        QVERIFY(second.waitForFinished(15000));
        QVERIFY(second.exitCode() != 0);
        // Counted again once the box is gone: closing the message must not lead on to a reader.
        QCOMPARE(readerWindows().size(), 1);

        // Awake again, the first is still the book's one writer and answers the next start.
        QCOMPARE(::kill(pid_t(first.processId()), SIGCONT), 0);
        QProcess third;
        QVERIFY(start(third, folder, user));
        QVERIFY(third.waitForFinished(15000));
        QCOMPARE(third.exitCode(), 0);
        // The first is still running when the function returns; the destructor of QProcess kills
        // it.
        QCOMPARE(first.state(), QProcess::Running);
    }

    void oneWriterPerBookWhateverTheSession()
    {
        const QString folder =
            makeBookFolder(QStringLiteral("sessions"),
                           {fixture::row(1, 3, QStringLiteral("Part One"), QStringLiteral("Only words."))});
        QVERIFY(!folder.isEmpty());
        const QString book = QDir(folder).filePath(QStringLiteral("trevok.mdb"));
        const QString user = home(QStringLiteral("sessions-user"));
        // Two logins of one user (a desktop session and a remote one): each its own runtime folder.
        std::vector<std::unique_ptr<QProcess>> programs;
        // Starts the program for the same user and book, changing only XDG_RUNTIME_DIR. A lock or
        // socket looked for in that folder alone would let the second session miss the first.
        const auto startInSession = [&](const QString &session) {
            const QString runtime = m_root.filePath(session);
            QDir().mkpath(runtime);
            // A runtime folder is meant for its owner alone, so it gets mode 0700.
            QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            // QProcess can be neither copied nor moved. Held by pointer, each one stays at its
            // address while the vector grows, so references to it remain valid.
            programs.push_back(std::make_unique<QProcess>());
            QProcessEnvironment env = m_x.environment(user);
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
            return start(*programs.back(), folder, env);
        };
        QVERIFY(startInSession(QStringLiteral("first-session")));
        QVERIFY(!waitForReader(*programs[0]).isEmpty());
        // Taken with the first program already up, so a later difference would come from what
        // happens after the second start.
        const QByteArray bookBefore = fixture::readFile(book);

        // The second start is no second writer: it hands over to the first (or,
        // reaching none, says the book is open elsewhere) and ends.
        QVERIFY(startInSession(QStringLiteral("second-session")));
        QProcess &second = *programs[1];
        // Both outcomes are accepted. A second start that has not ended after 15 seconds should
        // already be showing its message, so one more second is enough to find it.
        if (!second.waitForFinished(15000)) {
            const QString box = m_x.waitForWindow(QStringLiteral("^The Trevokan$"), 1000);
            QVERIFY2(!box.isEmpty(), "the second start neither ended nor said the book is open elsewhere");
            m_x.focus(box);
            m_x.key(QStringLiteral("Return"));
            QVERIFY(second.waitForFinished(15000));
        }
        QCOMPARE(readerWindows().size(), 1);
        QCOMPARE(programs[0]->state(), QProcess::Running);
        // A second writer would show in the book's bytes or in a "-journal" file, which SQLite
        // keeps beside a database during a write transaction.
        QCOMPARE(fixture::readFile(book), bookBefore);
        QVERIFY(!QFile::exists(book + QStringLiteral("-journal")));
        programs[0]->terminate();
        QVERIFY(programs[0]->waitForFinished(10000));
    }

    void eachBookHasItsOwnWriterReachableOnlyByItsUser()
    {
        // One user and one runtime folder for both programs, so only the book can tell them apart.
        const QString user = home(QStringLiteral("two-books-user"));
        const QString runtime = m_root.filePath(QStringLiteral("two-books-runtime"));
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(
            QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        std::vector<std::unique_ptr<QProcess>> programs;
        for (const QString &name : {QStringLiteral("first-book"), QStringLiteral("second-book")}) {
            const QString folder = makeBookFolder(
                name, {fixture::row(1, 3, QStringLiteral("Part One"), QStringLiteral("Words of ") + name)});
            QVERIFY(!folder.isEmpty());
            programs.push_back(std::make_unique<QProcess>());
            QProcess &program = *programs.back();
            QProcessEnvironment env = m_x.environment(user);
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
            QVERIFY(start(program, folder, env));
            // The caption pattern fits the windows of both books, so for the second program the
            // first one's window can satisfy it; the count of two after the loop settles the
            // matter.
            QVERIFY(!waitForReader(program).isEmpty());
        }
        // The second book is no later start of the first: both stay open.
        QTRY_COMPARE_WITH_TIMEOUT(readerWindows().size(), 2, 15000);
        for (auto &program : programs)
            QCOMPARE(program->state(), QProcess::Running);

        // Each listens where only its own user may connect.
        int listening = 0;
        // QDir leaves sockets out of a listing unless System is asked for.
        for (const QFileInfo &socket : QDir(runtime).entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
            if (socket.isFile() || socket.isDir())
                continue; // the locks
            ++listening;
            // The mask picks the read and write bits of group and others. Mode 0600 leaves nothing
            // and passes; 0660 leaves the two group bits and fails.
            QVERIFY2(!(socket.permissions()
                       & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                          | QFileDevice::WriteOther)),
                     qPrintable(socket.fileName()));
        }
        // One socket for each program. The count also makes sure that the loop had sockets to
        // check.
        QCOMPARE(listening, 2);
        for (auto &program : programs) {
            program->terminate();
            QVERIFY(program->waitForFinished(10000));
        }
    }

    void startsAtOnceOpenOneWindow()
    {
        const QString folder = makeBookFolder(
            QStringLiteral("crowd"), {fixture::row(1, 3, QStringLiteral("Part One"), QStringLiteral("Only words."))});
        QVERIFY(!folder.isEmpty());
        const QString user = home(QStringLiteral("crowd-user"));
        std::vector<std::unique_ptr<QProcess>> programs;
        // Started one after another without waiting for a window, so that several reach for the
        // book before any has settled.
        for (int i = 0; i < 6; ++i) {
            programs.push_back(std::make_unique<QProcess>());
            QVERIFY(start(*programs.back(), folder, user));
        }
        QVERIFY(!m_x.waitForWindow(QStringLiteral("^The Trevokan - ")).isEmpty());
        int running = 0;
        for (auto &program : programs) {
            if (program->waitForFinished(30000))
                QCOMPARE(program->exitCode(), 0);
            else
                ++running;
        }
        // Of the six, five hand over and exit with 0, and one keeps the book.
        QCOMPARE(running, 1);
        QCOMPARE(readerWindows().size(), 1);
        // How the program closes is not tested here, so whatever still runs is simply killed.
        for (auto &program : programs)
            program->kill();
    }

    void firstStartsAtOnceMakeOneCopyAndOneWindow()
    {
        // An installed book large enough that its first copy takes a while.
        QList<BookRow> rows;
        // Ten ids share a page: 1 to 9 are on page 3, 10 is on page 4 and 3000 on page 303. With
        // 400 letters in each row, the text alone exceeds a million characters.
        for (int id = 1; id <= 3000; ++id)
            rows.append(fixture::row(id, 3 + id / 10, QStringLiteral("Part One"),
                                     QStringLiteral("Section %1 %2").arg(id).arg(QString(400, u'w'))));
        const QString system = m_root.filePath(QStringLiteral("first-system"));
        // The book lies in a trevok folder below a data folder, where the program looks for an
        // installed book once XDG_DATA_DIRS names that data folder.
        QVERIFY(!makeBookFolder(QStringLiteral("first-system/trevok"), rows).isEmpty());
        const QString installed = system + QStringLiteral("/trevok/trevok.mdb");
        const QByteArray installedBytes = fixture::readFile(installed);
        // Left empty, so the working directory offers no book, unlike in the tests above.
        const QString folder = m_root.filePath(QStringLiteral("first-cwd"));
        QVERIFY(QDir().mkpath(folder));

        // Several rounds, each a user who never started the reader: the race is not lost every time.
        for (int round = 0; round < 3; ++round) {
            // A new home in each round means there is no copy yet, so the three starts race to
            // make it again.
            const QString user = home(QStringLiteral("first-user-%1").arg(round));
            std::vector<std::unique_ptr<QProcess>> programs;
            for (int i = 0; i < 3; ++i) {
                programs.push_back(std::make_unique<QProcess>());
                QProcess &program = *programs.back();
                QProcessEnvironment env = m_x.environment(user);
                env.insert(QStringLiteral("XDG_DATA_DIRS"), system);
                program.setProcessEnvironment(env);
                program.setProcessChannelMode(QProcess::MergedChannels);
                program.setWorkingDirectory(folder);
                // Started directly rather than through start(), which would wait for each process
                // before launching the next and so spread the starts out. The waiting is done in a
                // loop of its own once the three are launched.
                program.start(QStringLiteral(TREVOK_BINARY), {});
            }
            for (auto &program : programs)
                QVERIFY(program->waitForStarted());
            QVERIFY(!m_x.waitForWindow(QStringLiteral("^The Trevokan - ")).isEmpty());
            // Every start but one hands over to that one and ends.
            const auto running = [&programs] {
                return std::count_if(programs.cbegin(), programs.cend(),
                                     [](const auto &program) { return program->state() != QProcess::NotRunning; });
            };
            const QDeadlineTimer deadline(30000);
            // No event loop runs here, so these short waits are also what lets QProcess notice
            // that a program has ended. The one that stays uses up its 100 ms each time; after 30
            // seconds the loop gives up and the comparison below reports the count.
            while (running() > 1 && !deadline.hasExpired())
                for (auto &program : programs)
                    program->waitForFinished(100);
            QCOMPARE(running(), 1);
            for (auto &program : programs)
                if (program->state() == QProcess::NotRunning)
                    QVERIFY2(program->exitCode() == 0, program->readAll().constData());
            QCOMPARE(readerWindows().size(), 1);
            for (auto &program : programs) {
                if (program->state() == QProcess::NotRunning)
                    continue;
                // Ended before the round closes, so that its window is not counted among those of
                // the next.
                program->terminate();
                QVERIFY(program->waitForFinished(10000));
            }
            // One copy, and nothing half made beside it.
            const QDir data(user + QStringLiteral("/.local/share/trevok"));
            // Hidden and System bring in dot files and sockets as well, so a leftover under such a
            // name would show. The list is sorted by name, hence the book before its lock, which
            // stays after the program has ended.
            QCOMPARE(data.entryList(QDir::Files | QDir::Hidden | QDir::System),
                     (QStringList{QStringLiteral("trevok.mdb"), QStringLiteral("trevok.mdb.lock")}));
        }
        // Nine starts over three rounds have only read the installed book.
        QCOMPARE(fixture::readFile(installed), installedBytes);
    }
};

// The windows belong to the started programs, so the test itself manages without a GUI
// application.
QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
