// The command line: read before any window, answered without a display.
#include "bootstrap/commandline.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What one run left behind. The -1 stands until the program has ended by itself in time, so a
// failed start, a crash or a hang can't pass for the exit codes 0, 1 or 2 that the tests expect.
struct Ran {
    int exitCode = -1;
    QString out;
    QString err;
};

/// The real program with arguments, in an environment with no display at all.
Ran runProgram(const QStringList &arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too: an inherited value such as "offscreen" would let Qt start without
    // a display and hide that a window system was asked for.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TREVOK_BINARY), arguments);
    Ran ran;
    // False also when the program could not be started. After 20 seconds the run is given up, and
    // the QProcess destructor kills what still runs.
    if (!program.waitForFinished(20000) || program.exitStatus() != QProcess::NormalExit)
        return ran;
    ran.exitCode = program.exitCode();
    ran.out = QString::fromLocal8Bit(program.readAllStandardOutput());
    ran.err = QString::fromLocal8Bit(program.readAllStandardError());
    return ran;
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void argumentsAreRead_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("error");
        const int run = int(CommandLine::Action::Run);
        const int help = int(CommandLine::Action::ShowHelp);
        const int version = int(CommandLine::Action::ShowVersion);
        const int refuse = int(CommandLine::Action::Refuse);
        QTest::addRow("nothing: the book is looked for") << QStringList{} << run << ""
                                                         << "";
        QTest::addRow("a book") << QStringList{"notes/my.mdb"} << run << "notes/my.mdb"
                                << "";
        QTest::addRow("--help") << QStringList{"--help"} << help << ""
                                << "";
        // Reading stops at -h: '--frob' alone is refused in a row below, but here it is not even
        // reported.
        QTest::addRow("-h wins over what follows") << QStringList{"-h", "--frob"} << help << ""
                                                   << "";
        QTest::addRow("--version") << QStringList{"--version"} << version << ""
                                   << "";
        // The book is expected empty although a.mdb was read first; an action other than Run names
        // no book.
        QTest::addRow("-v after a book") << QStringList{"a.mdb", "-v"} << version << ""
                                         << "";
        QTest::addRow("-- before a book named like an option") << QStringList{"--", "-odd.mdb"} << run << "-odd.mdb"
                                                               << "";
        // "-platform" and "-session" take the next argument with them, "--style=fusion" carries
        // its value and "-reverse" has none. That leaves b.mdb as the one book; were "xcb" or "s1"
        // counted as names, the line would be refused for naming two.
        QTest::addRow("Qt's options and their values are Qt's")
            << QStringList{"-platform", "xcb", "--style=fusion", "-reverse", "b.mdb", "-session", "s1"} << run
            << "b.mdb"
            << "";
        QTest::addRow("an unknown long option") << QStringList{"--frob"} << refuse << ""
                                                << "unknown option '--frob'";
        QTest::addRow("an unknown short option") << QStringList{"-x", "a.mdb"} << refuse << ""
                                                 << "unknown option '-x'";
        QTest::addRow("a Qt option without its value") << QStringList{"a.mdb", "-platform"} << refuse << ""
                                                       << "option '-platform' needs a value";
        QTest::addRow("two books") << QStringList{"a.mdb", "b.mdb"} << refuse << ""
                                   << "one book at a time: both 'a.mdb' and 'b.mdb' were named";
        // Must differ from the first row: an empty book with Run means that none was named, so an
        // empty name let through would silently become a search for the book.
        QTest::addRow("an empty name") << QStringList{""} << refuse << ""
                                       << "an empty name is no book";
    }

    void argumentsAreRead()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(QString, book);
        QFETCH(QString, error);
        const CommandLine line = parseCommandLine(arguments);
        QCOMPARE(int(line.action), action);
        QCOMPARE(line.book, book);
        QCOMPARE(line.error, error);
    }

    void helpAndVersionNeedNoDisplay()
    {
        const Ran help = runProgram({QStringLiteral("--help")});
        QCOMPARE(help.exitCode, 0);
        // The text is made in the test's own process and compared whole, so even one extra line on
        // standard output fails.
        QCOMPARE(help.out, usageText());
        QVERIFY(help.err.isEmpty());
        const Ran version = runProgram({QStringLiteral("-v")});
        QCOMPARE(version.exitCode, 0);
        QCOMPARE(version.out, QStringLiteral("trevok " TREVOK_VERSION "\n"));
    }

    void aCommandLineThatCannotBeFollowedEndsWithItsReason_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("firstLine");
        // Two kinds of failure: 2 for a command line that is refused, 1 for a well-formed one
        // whose book cannot be opened. Both put "trevok: " before the reason.
        QTest::addRow("unknown option") << QStringList{"--frob"} << 2 << "trevok: unknown option '--frob'";
        QTest::addRow("two books") << QStringList{"a.mdb", "b.mdb"} << 2
                                   << "trevok: one book at a time: both 'a.mdb' and 'b.mdb' were named";
        QTest::addRow("Qt option without value")
            << QStringList{"-style"} << 2 << "trevok: option '-style' needs a value";
        QTest::addRow("no such book") << QStringList{"/nowhere/trevok.mdb"} << 1
                                      << "trevok: cannot open the book '/nowhere/trevok.mdb': no such file";
        QTest::addRow("a folder") << QStringList{"/"} << 1
                                  << "trevok: cannot open the book '/': it is a folder, not a book";
    }

    void aCommandLineThatCannotBeFollowedEndsWithItsReason()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, firstLine);
        const Ran ran = runProgram(arguments);
        QCOMPARE(ran.exitCode, exitCode);
        QVERIFY(ran.out.isEmpty());
        QCOMPARE(ran.err.section(QLatin1Char('\n'), 0, 0), firstLine);
        // The hint to read the help belongs to refused command lines only; for a book that won't
        // open the second line is left unchecked.
        if (exitCode == 2)
            QCOMPARE(ran.err.section(QLatin1Char('\n'), 1, 1),
                     QStringLiteral("Try 'trevok --help' for more information."));
    }
};

// Runs on a QCoreApplication, so the test needs no display either.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
