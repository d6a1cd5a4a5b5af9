// The .deb package: what it holds and depends on, and a first run from it.
#include "support/booksql.h"
#include "support/fixturebook.h"
#include "support/xsession.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs a tool to its end, waiting at most a minute, and returns all it printed. Callers that judge
// the result pass a status variable; callers that only want the text leave exitCode out.
QString runTool(const QString &program, const QStringList &arguments, int *exitCode = nullptr)
{
    QProcess process;
    // Errors go into the same text as ordinary output, so a failed check can show the tool's own
    // message.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(60000);
    // A crashed process has no meaningful exit code, so it is reported as -1, which no comparison
    // with 0 accepts.
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Returns the SHA-256 of the file's content, or an empty array if the file cannot be opened.
QByteArray checksum(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

} // namespace

// Unpacks the package once, then looks at its control fields and files and runs the program from
// the unpacked tree. The paths set in initTestCase are shared by the tests, while each test that
// starts the program gives it a home folder of its own, so that no test finds a book another one
// wrote.
class TestPackage : public QObject {
    Q_OBJECT

private:
    // Everything the tests write on purpose goes below this folder, which is removed together with
    // the test object.
    QTemporaryDir m_root;
    QString m_deb;
    QString m_installed;

    // The path must have no leading slash: QDir::filePath returns an absolute path unchanged, and
    // the test would then look at the machine's own files instead of the unpacked ones.
    QString installed(const QString &relative) const { return QDir(m_installed).filePath(relative); }

private Q_SLOTS:
    // If a check fails here, Qt Test runs none of the test functions, so they can rely on m_deb
    // and m_installed.
    void initTestCase()
    {
        // entryList gives bare file names, so the folder is joined on again below. With several
        // packages in the folder, the first by name is taken.
        const QStringList debs = QDir(QStringLiteral(TREVOK_PACKAGE_DIR)).entryList({QStringLiteral("*.deb")});
        QVERIFY2(!debs.isEmpty(), "no .deb in " TREVOK_PACKAGE_DIR " (the package_deb test builds it)");
        m_deb = QDir(QStringLiteral(TREVOK_PACKAGE_DIR)).filePath(debs.constFirst());
        m_installed = m_root.filePath(QStringLiteral("installed"));
        int status = -1;
        // With -x the files are only unpacked: no package is registered, no maintainer script runs
        // and no root rights are needed.
        runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_deb, m_installed}, &status);
        QCOMPARE(status, 0);
    }

    void describesItselfInDebianForm()
    {
        // Asked for a single field, dpkg-deb prints its value without the field name. The final
        // line break is trimmed, as it would otherwise give an empty last line that fails the
        // check below.
        const QStringList lines =
            runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), m_deb, QStringLiteral("Description")})
                .trimmed()
                .split(QLatin1Char('\n'));
        // The first line is the short description; at least one line of the long one must follow.
        QVERIFY(lines.size() > 1);
        QVERIFY(!lines.constFirst().isEmpty());
        // A line of the long description starting with two blanks would be shown as typed, not as flowing text.
        for (const QString &line : lines.mid(1))
            QVERIFY2(line.startsWith(QLatin1Char(' ')) && line.size() > 1 && line.at(1) != QLatin1Char(' '),
                     qPrintable(line));
    }

    void carriesItsLicence()
    {
        QFile copyright(installed(QStringLiteral("usr/share/doc/trevok/copyright")));
        QVERIFY(copyright.open(QIODevice::ReadOnly));
        const QByteArray text = copyright.readAll();
        QVERIFY(text.startsWith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"));
        // The licence the package states is the one the program's metainfo states.
        QFile metainfo(installed(QStringLiteral("usr/share/metainfo/org.trevok.Trevok.metainfo.xml")));
        QVERIFY(metainfo.open(QIODevice::ReadOnly));
        const QByteArray stated = metainfo.readAll();
        // The text begins after the opening tag, which is 17 characters long: with the tag at 100
        // and the closing tag at 130, 13 characters are taken from 117.
        const qsizetype from = stated.indexOf("<project_license>") + qsizetype(qstrlen("<project_license>"));
        const QByteArray licence = stated.mid(from, stated.indexOf("</project_license>") - from);
        QVERIFY(!licence.isEmpty());
        // The line breaks on both sides tie the match to a whole line, so a longer licence name
        // that merely begins the same way does not pass.
        QVERIFY2(text.contains("\nFiles: *\nCopyright: ") && text.contains("\nLicense: " + licence + "\n"), licence);
    }

    void dependsOnWhatItUses()
    {
        const QString depends =
            runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), m_deb, QStringLiteral("Depends")});
        // The names are looked for as parts of the whole field, so a version limit or a suffix, as
        // in libqt6widgets6t64, does not disturb the match.
        for (const char *package : {"fonts-liberation2", "libqt6widgets6", "libqt6printsupport6", "libsqlite3-0"})
            QVERIFY2(depends.contains(QLatin1String(package)), package);
    }

    void holdsTheDesktopFiles()
    {
        QVERIFY(QFileInfo(installed(QStringLiteral("usr/bin/trevok"))).isExecutable());
        const QString book = installed(QStringLiteral("usr/share/trevok/trevok.mdb"));
        QVERIFY(QFile::exists(book));
        // The packaged book is read-only even for its owner; the first-run test below shows that
        // notes go to a copy in the home folder.
        QVERIFY(!(QFile::permissions(book) & QFileDevice::WriteOwner));
        QVERIFY(
            QFile::exists(installed(QStringLiteral("usr/share/icons/hicolor/scalable/apps/org.trevok.Trevok.svg"))));
        QVERIFY(QFile::exists(installed(QStringLiteral("usr/share/man/man1/trevok.1.gz"))));
        QVERIFY(QFile::exists(installed(QStringLiteral("usr/share/doc/trevok/user-guide.md"))));

        const QString desktop = installed(QStringLiteral("usr/share/applications/org.trevok.Trevok.desktop"));
        const QString metainfo = installed(QStringLiteral("usr/share/metainfo/org.trevok.Trevok.metainfo.xml"));
        QVERIFY(QFile::exists(desktop));
        QVERIFY(QFile::exists(metainfo));
        // This comes after the checks for existence, so those still count on a machine without the
        // validators.
        if (QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("appstreamcli")).isEmpty())
            QSKIP("desktop-file-validate and appstreamcli are needed (scripts/install-deps.sh installs them)");
        int status = -1;
        QString output = runTool(QStringLiteral("desktop-file-validate"), {desktop}, &status);
        QVERIFY2(status == 0, qPrintable(output));
        // With --no-net the validator does not try to reach the addresses named in the metainfo,
        // so the result does not depend on a connection.
        output = runTool(QStringLiteral("appstreamcli"),
                         {QStringLiteral("validate"), QStringLiteral("--no-net"), metainfo}, &status);
        QVERIFY2(status == 0, qPrintable(output));
    }

    void firstRunCopiesTheBookAndKeepsNotesThere()
    {
        XSession x;
        if (!x.start())
            QSKIP(qPrintable(x.error()));
        const QString installedBook = installed(QStringLiteral("usr/share/trevok/trevok.mdb"));
        // Taken before the program first starts, to be compared after both runs.
        const QByteArray before = checksum(installedBook);
        // Both runs share this home, so the second finds what the first left.
        const QString home = m_root.filePath(QStringLiteral("home"));
        const QString userBook = QDir(home).filePath(QStringLiteral(".local/share/trevok/trevok.mdb"));

        // The first run has to create the user's book and store a note in it. The second types
        // nothing and must still find the note, which fails if a later start copies the packaged
        // book over the user's.
        for (int run = 1; run <= 2; ++run) {
            QProcess program;
            program.setProcessEnvironment(x.environment(home));
            // Drops the last part of the path, so /tmp/t/home gives /tmp/t, a folder that already
            // exists.
            program.setWorkingDirectory(home.section(QLatin1Char('/'), 0, -2));
            program.setProcessChannelMode(QProcess::MergedChannels);
            program.start(installed(QStringLiteral("usr/bin/trevok")), {});
            QVERIFY(program.waitForStarted());
            const QString window = x.waitForWindow(QStringLiteral("^The Trevokan"));
            if (window.isEmpty())
                qWarning("program state %d, output: %s; windows: %s", int(program.state()),
                         program.readAll().constData(),
                         qPrintable(x.run(QStringLiteral("xdotool"),
                                          {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral(".")})));
            // The details are printed before this check, because a failing QVERIFY2 leaves the
            // function at once.
            QVERIFY2(!window.isEmpty(), "the installed program showed no window");
            QVERIFY(QFile::exists(userBook));
            x.focus(window);
            if (run == 1) {
                // Tab from the page to the note pane, a note, then File > Exit.
                x.key(QStringLiteral("Tab"));
                x.type(QStringLiteral("A note of the first run."));
            }
            x.key(QStringLiteral("ctrl+x"));
            // The book is read only after the program has ended, when its writes on the way out
            // are done too.
            QVERIFY(program.waitForFinished(15000));
            QCOMPARE(program.exitCode(), 0);
            QCOMPARE(fixture::readNote(userBook, 1).toString(), QStringLiteral("A note of the first run."));
        }
        QCOMPARE(checksum(installedBook), before);
    }

    // Uses the build's program like a developer would, leaving a note and a highlight, then makes
    // a package and an installation from that same build folder. The books in both, and the one in
    // the build folder, must equal a book newly made from the source text.
    void whatTheBuildsReaderWritesNeverReachesThePackage()
    {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("needs a session bus (CTest runs this test under dbus-run-session)");
        XSession x;
        if (!x.start())
            QSKIP(qPrintable(x.error()));
        // The reader started in the build folder, on the book beside it, as a developer starts it.
        const QString buildFolder = QFileInfo(QStringLiteral(TREVOK_SHIPPED_BOOK)).path();
        const QString home = m_root.filePath(QStringLiteral("home-developer"));
        QProcessEnvironment env = x.environment(home);
        // Makes Qt publish its accessibility tree although no assistive program is running; the
        // script called below works through that tree.
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        QProcess program;
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(buildFolder);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(TREVOK_BINARY), {});
        QVERIFY(program.waitForStarted());
        const QString window = x.waitForWindow(QStringLiteral("^The Trevokan - "));
        QVERIFY2(!window.isEmpty(), "the build's program showed no window");
        const auto atspi = [&x](const QStringList &arguments) {
            return x.run(QStringLiteral("/usr/bin/python3"),
                         QStringList{QStringLiteral(TREVOK_ATSPI_SCRIPT)} + arguments);
        };
        x.focus(window);
        x.key(QStringLiteral("Tab"));
        x.type(QStringLiteral("A developer's note."));
        // The keyboard was in the note pane, so it has to return to the page before text can be
        // selected there.
        atspi({QStringLiteral("focus"), QStringLiteral("Page text")});
        // Starting from the top makes the selection the same each time; the two key presses after
        // it extend it word by word.
        x.key(QStringLiteral("ctrl+Home"));
        x.key(QStringLiteral("shift+ctrl+Right"));
        x.key(QStringLiteral("shift+ctrl+Right"));
        atspi({QStringLiteral("activate"), QStringLiteral("Yellow")});
        x.key(QStringLiteral("ctrl+x"));
        QVERIFY(program.waitForFinished(15000));
        QCOMPARE(program.exitCode(), 0);
        // Both went where a user's writes go.
        const QString userBook = QDir(home).filePath(QStringLiteral(".local/share/trevok/trevok.mdb"));
        QCOMPARE(fixture::readNote(userBook, 1).toString(), QStringLiteral("A developer's note."));
        // One selection coloured once must leave exactly one highlight.
        QCOMPARE(fixture::readHighlights(userBook).size(), 1);

        // What an installation and a package take is the book as the source text makes it.
        const QString fresh = m_root.filePath(QStringLiteral("fresh.mdb"));
        // This new book is the reference for the three comparisons at the end.
        int status = -1;
        runTool(QStringLiteral(TREVOK_MAKEBOOK), {QStringLiteral(TREVOK_SOURCE_TEXT), fresh}, &status);
        QCOMPARE(status, 0);
        const QString packages = m_root.filePath(QStringLiteral("packages"));
        // The -B folder keeps the new package apart from the one in the package folder that the
        // other tests use.
        const QString output = runTool(QStringLiteral(TREVOK_CPACK),
                                       {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), packages,
                                        QStringLiteral("--config"), buildFolder + QStringLiteral("/CPackConfig.cmake")},
                                       &status);
        QVERIFY2(status == 0, qPrintable(output));
        const QStringList debs = QDir(packages).entryList({QStringLiteral("*.deb")});
        // The folder is used by this test alone, so a single package is expected and debs[0] is
        // the one just built.
        QCOMPARE(debs.size(), 1);
        const QString unpacked = m_root.filePath(QStringLiteral("unpacked"));
        runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), QDir(packages).filePath(debs[0]), unpacked},
                &status);
        QCOMPARE(status, 0);
        const QString prefix = m_root.filePath(QStringLiteral("prefix"));
        // The given prefix replaces the configured one, so the installation stays inside the
        // temporary folder.
        runTool(QStringLiteral(TREVOK_CMAKE),
                {QStringLiteral("--install"), buildFolder, QStringLiteral("--prefix"), prefix}, &status);
        QCOMPARE(status, 0);
        const QByteArray made = checksum(fresh);
        // An unreadable file gives an empty checksum, and two of those would count as equal, so
        // the reference is checked first.
        QVERIFY(!made.isEmpty());
        QCOMPARE(checksum(unpacked + QStringLiteral("/usr/share/trevok/trevok.mdb")), made);
        // Paths in an installation start at the prefix itself, hence no usr here, unlike in the
        // package.
        QCOMPARE(checksum(prefix + QStringLiteral("/share/trevok/trevok.mdb")), made);
        QCOMPARE(checksum(QStringLiteral(TREVOK_SHIPPED_BOOK)), made);
    }

    void drawsItsCaptionsInAProportionalFace()
    {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("needs a session bus (CTest runs this test under dbus-run-session)");
        if (!QFile::exists(QStringLiteral("/usr/bin/python3")))
            QSKIP("needs python3-pyatspi (scripts/install-deps.sh installs it)");
        XSession x;
        if (!x.start())
            QSKIP(qPrintable(x.error()));
        const QString home = m_root.filePath(QStringLiteral("home-fonts"));
        QProcessEnvironment env = x.environment(home);
        // Only the fonts the package depends on, as on a machine that has nothing else.
        env.insert(QStringLiteral("FONTCONFIG_FILE"), QStringLiteral(TREVOK_PACKAGE_FONTS_CONF));
        // Qt's own switch: the menu bar's items are read from the accessibility tree, where they are drawn.
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        QProcess program;
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(m_root.path());
        program.start(installed(QStringLiteral("usr/bin/trevok")), {});
        QVERIFY(program.waitForStarted());
        const QString window = x.waitForWindow(QStringLiteral("^The Trevokan"));
        QVERIFY2(!window.isEmpty(), "the installed program showed no window");

        // "File" and "Help" have four letters each: only a fixed-pitch face draws them equally wide.
        const auto width = [&x](const char *item) {
            const QStringList box =
                x.run(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral(TREVOK_ATSPI_SCRIPT), QStringLiteral("extents"), QLatin1String(item)})
                    .split(QLatin1Char(' '));
            return box.size() == 4 ? box[2].toInt() : -1;
        };
        const int file = width("File");
        const int help = width("Help");
        // Checked before the comparison, as a missing item's -1 would differ from a real width and
        // pass for a proportional face.
        QVERIFY2(file > 0 && help > 0, "the menu bar's items were not found");
        QVERIFY2(file != help, qPrintable(QStringLiteral("both %1 pixels wide").arg(file)));

        x.focus(window);
        x.key(QStringLiteral("ctrl+x"));
        QVERIFY(program.waitForFinished(15000));
    }
};

// The test needs no GUI application object of its own: the windows belong to the programs it
// starts.
QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
