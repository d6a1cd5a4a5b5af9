// The real program used as a person uses it: keyboard, mouse and clipboard
// under a real X server, its controls found through the accessibility tree.
#include "output/pagetext.h"
#include "support/fixturebook.h"
#include "support/xsession.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

// Drives one running program from outside: keys and typed text go in through the X session, and
// window captions, the clipboard, saved files and the accessibility tree show what came of them.
// The test functions run in the order they are declared and share the program, so each picks up at
// the page, settings and notes the earlier ones left. The page moves from 3 to 45, then to 50,
// where the note and the highlight are made. After the program has closed, the same process object
// starts it again on the same folders, to show what was kept on disk. Reordering or removing a
// function breaks the captions that later ones expect.
class TestEndToEnd : public QObject {
    Q_OBJECT

private:
    // Holds the book, the program's home folder and the exported files. Members are destroyed in
    // reverse order, so the program goes first, then the X session, and this folder last, when
    // nothing uses it any more.
    QTemporaryDir m_root;
    XSession m_x;
    QProcess m_program;
    // The main window's X identifier, not its title. It holds for one run of the program and is
    // looked up again after the restart.
    QString m_window;

    QString atspi(const QStringList &arguments) const
    {
        // Runs the script inside the X session, so that it sees the program under test. What the
        // script prints is the answer; a failure shows up as text that does not match.
        return QString::fromUtf8(m_x.runRaw(QStringLiteral("/usr/bin/python3"),
                                            QStringList{QStringLiteral(TREVOK_ATSPI_SCRIPT)} + arguments));
    }

    // Asked afresh from the X server at each call, so it can be polled while the program is still
    // working.
    QString caption() const { return m_x.windowName(m_window); }

    /// Whether the control of this name is shown on the screen.
    bool showing(const QString &name) const
    {
        return atspi({QStringLiteral("showing"), name}).trimmed() == QLatin1String("yes");
    }

    /// Types path into the save dialog of this title, as a person would, and waits for the file.
    bool saveAs(const QString &title, const QString &path) const
    {
        // The title is escaped and anchored at both ends, so just the window with exactly this
        // title counts and its characters are not taken as pattern signs.
        const QString dialog =
            m_x.waitForWindow(QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$'));
        if (dialog.isEmpty())
            return false;
        m_x.focus(dialog);
        // Selects the name the dialog proposes, so that the typed path replaces it instead of
        // being added to it.
        m_x.key(QStringLiteral("ctrl+a"));
        m_x.type(path);
        m_x.key(QStringLiteral("Return"));
        // The path must not exist beforehand, or the wait would end before the program has written
        // a thing. Gives false when no file turns up within ten seconds.
        return QTest::qWaitFor([&path] { return QFile::exists(path); }, 10000);
    }

    /// Waits for the main window's caption to become text.
    bool captionBecomes(const QString &text) const
    {
        // Keys are handled in another process, so their effect comes some time after the call that
        // sent them. Polling for up to ten seconds avoids a fixed sleep.
        return QTest::qWaitFor([&] { return caption() == text; }, 10000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A skip here skips all the test functions, since none can do without the session started
        // below. The cleanup still runs, which is why it asks whether the program is running.
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("needs a session bus (CTest runs this test under dbus-run-session)");
        if (!QFile::exists(QStringLiteral("/usr/bin/python3")))
            QSKIP("needs python3-pyatspi (scripts/install-deps.sh installs it)");
        if (!m_x.start())
            QSKIP(qPrintable(m_x.error()));

        const QString folder = m_root.filePath(QStringLiteral("books"));
        QVERIFY(QDir().mkpath(folder));
        QList<BookRow> rows;
        // One section for each page from 3 to 60, so a section's ID is its page less 2: page 50 is
        // section 48, as the notes export later expects. The first section alone has a heading,
        // which is why other pages have captions without a section name.
        for (int page = 3; page <= 60; ++page)
            rows.append(
                page == 3 ? fixture::row(1, 3, QStringLiteral("Part One"), QStringLiteral("Opening words of the book."))
                          : fixture::row(page - 2, page, QStringLiteral("Section on page %1.").arg(page)));
        QVERIFY(fixture::writeBook(QDir(folder).filePath(QStringLiteral("trevok.mdb")), rows));

        // A home folder of the test's own keeps the user's settings out of the run, and
        // closingSavesTheSettings later finds the saved file under it.
        QProcessEnvironment env = m_x.environment(m_root.filePath(QStringLiteral("home")));
        // Qt's own switch: expose the widgets on the accessibility bus even without a desktop asking for it.
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        m_program.setProcessEnvironment(env);
        // The program gets no book on its command line; it is started in the folder that holds
        // trevok.mdb.
        m_program.setWorkingDirectory(folder);
        m_program.start(QStringLiteral(TREVOK_BINARY), {});
        QVERIFY(m_program.waitForStarted());
        // Matches the start of the caption, because the rest names the section and pages on show.
        m_window = m_x.waitForWindow(QStringLiteral("^The Trevokan"));
        QVERIFY2(!m_window.isEmpty(), "the main window did not appear");
    }

    void cleanupTestCase()
    {
        // The last test leaves the restarted program open, so it is ended here. It may also never
        // have started, if the setup was skipped or failed.
        if (m_program.state() != QProcess::NotRunning) {
            m_program.kill();
            m_program.waitForFinished(5000);
        }
    }

    void firstPageAndItsControls()
    {
        // The page range with untouched settings. The next test narrows it to pp.3-4.
        QVERIFY(captionBecomes(QStringLiteral("The Trevokan - Section: Part One  pp.3-7")));
        // The script lists one control to a line, its role and its name parted by a tab, so a
        // control counts as found only when both are right.
        const QStringList names = atspi({QStringLiteral("names")}).split(QLatin1Char('\n'));
        for (const char *control : {"text\tPage text", "text\tNote", "text\tText to look for", "scroll bar\tPage",
                                    "push button\tNext", "push button\tHeaders"})
            QVERIFY2(names.contains(QLatin1String(control)), control);
        QVERIFY(atspi({QStringLiteral("text"), QStringLiteral("Page text")})
                    .startsWith(QStringLiteral("Opening words of the book.")));
    }

    void oneSectionPerPage()
    {
        m_x.focus(m_window);
        // This setting stays on for the rest of the run. The captions below rely on it, and so
        // does the value 1 that is read from the settings file at the end.
        m_x.key(QStringLiteral("shift+F1"));
        QVERIFY(captionBecomes(QStringLiteral("The Trevokan - Section: Part One  pp.3-4")));
    }

    void goToAPage()
    {
        m_x.key(QStringLiteral("F5"));
        const QString dialog = m_x.waitForWindow(QStringLiteral("^Go to page...$"));
        QVERIFY(!dialog.isEmpty());
        m_x.focus(dialog);
        // The keyboard is put in the box by its accessible name, so the test does not depend on
        // where the dialog places it at first.
        atspi({QStringLiteral("focus"), QStringLiteral("Page number")});
        m_x.key(QStringLiteral("ctrl+a"));
        m_x.type(QStringLiteral("45"));
        m_x.key(QStringLiteral("Return"));
        QVERIFY(captionBecomes(QStringLiteral("The Trevokan  pp.45-46")));
    }

    void backAndForwardAfterGoToPage()
    {
        m_x.focus(m_window);
        // Back must return to the view as it was before the jump, with one section on the page, so
        // pp.3-4 and not pp.3-7.
        m_x.key(QStringLiteral("alt+Left"));
        QVERIFY(captionBecomes(QStringLiteral("The Trevokan - Section: Part One  pp.3-4")));
        // Forward again, because the copy and export tests that follow expect page 45.
        m_x.key(QStringLiteral("alt+Right"));
        QVERIFY(captionBecomes(QStringLiteral("The Trevokan  pp.45-46")));
    }

    void copyThePageFromTheTemporaryWindow()
    {
        m_x.focus(m_window);
        m_x.key(QStringLiteral("ctrl+n"));
        const QString temporary = m_x.waitForWindow(QStringLiteral("^Temporary Window$"));
        QVERIFY(!temporary.isEmpty());
        m_x.focus(temporary);
        m_x.key(QStringLiteral("alt+a"));
        m_x.key(QStringLiteral("alt+c"));
        // The clipboard belongs to the program and is fetched through the X server, so the
        // comparison is retried. The section's text comes with two line ends after it.
        QTRY_COMPARE_WITH_TIMEOUT(m_x.clipboard(), QStringLiteral("Section on page 45.\r\n\r\n"), 10000);
        m_x.key(QStringLiteral("Escape"));
    }

    void exportThePage()
    {
        const QString path = m_root.filePath(QStringLiteral("page45.txt"));
        m_x.focus(m_window);
        m_x.key(QStringLiteral("ctrl+t"));
        QVERIFY(saveAs(QStringLiteral("Save current page as text"), path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Built with the program's own export function, so this checks which caption, text and
        // note are passed to it. The note is empty because none has been typed yet at this point.
        const QString expected = pagetext::exportText(QStringLiteral("The Trevokan  pp.45-46"),
                                                      QStringLiteral("Section on page 45.\r\n\r\n"), QString());
        QCOMPARE(file.readAll(), QStringEncoder(QStringEncoder::Latin1).encode(expected));
    }

    void findWithTheKeys()
    {
        m_x.focus(m_window);
        m_x.key(QStringLiteral("ctrl+f"));
        // The full stop makes the text fit just the section on page 50. That lies after page 45,
        // where the search begins.
        m_x.type(QStringLiteral("page 50."));
        m_x.key(QStringLiteral("F3"));
        QVERIFY(captionBecomes(QStringLiteral("The Trevokan  pp.50-51")));
    }

    void findAllGoesToThePlace()
    {
        m_x.focus(m_window);
        m_x.key(QStringLiteral("ctrl+shift+f"));
        // A panel beside the page, with the keyboard in its box.
        QVERIFY(QTest::qWaitFor([&] { return showing(QStringLiteral("Go to this place")); }, 10000));
        // Page 33 lies before the page on show, so listing it proves that the search covers the
        // book and does not merely run onward.
        m_x.type(QStringLiteral("page 33."));
        // The list follows the keys: the count says when the one place is listed.
        QVERIFY(QTest::qWaitFor(
            [&] {
                return atspi({QStringLiteral("names")})
                    .split(QLatin1Char('\n'))
                    .contains(QStringLiteral("label\t1 place in 1 section"));
            },
            10000));
        m_x.key(QStringLiteral("Return"));
        QVERIFY(captionBecomes(QStringLiteral("The Trevokan  pp.33-34")));
        // The panel stays open beside the page, the keyboard in it, until the reader closes it.
        QVERIFY(showing(QStringLiteral("Go to this place")));
        m_x.key(QStringLiteral("Escape"));
        QVERIFY(QTest::qWaitFor([&] { return !showing(QStringLiteral("Go to this place")); }, 10000));
        // The place was a jump: Back returns to the page the find showed.
        m_x.focus(m_window);
        // Leaves the program at page 50, where the next tests expect it and where the note is
        // typed.
        m_x.key(QStringLiteral("alt+Left"));
        QVERIFY(captionBecomes(QStringLiteral("The Trevokan  pp.50-51")));
    }

    void aSecondStartLeavesTheOpenQuestionOnTop()
    {
        m_x.focus(m_window);
        // Finding with an empty find box asks for a text.
        m_x.key(QStringLiteral("ctrl+f"));
        // The box still holds the text of an earlier find. One BackSpace empties it because Ctrl+F
        // leaves that text selected.
        m_x.key(QStringLiteral("BackSpace"));
        m_x.key(QStringLiteral("F3"));
        // Anchored at the end too: the question's title is the bare program name, while the main
        // window's caption goes on with the pages and so does not match.
        static const QString boxName = QStringLiteral("^The Trevokan$");
        const QString box = m_x.waitForWindow(boxName);
        QVERIFY(!box.isEmpty());
        // The main window is put over the box, as a person's click would put it.
        m_x.run(QStringLiteral("xdotool"), {QStringLiteral("windowraise"), m_window});
        m_x.focus(m_window);

        QProcess second;
        // Same home folder, bus and working directory as the first start, so the second finds the
        // first already running. It must end by itself with exit code 0 and leave the first one
        // open.
        second.setProcessEnvironment(m_program.processEnvironment());
        second.setWorkingDirectory(m_program.workingDirectory());
        second.start(QStringLiteral(TREVOK_BINARY), {});
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitCode(), 0);

        // The box comes up over the main window, with the keyboard.
        QTRY_VERIFY_WITH_TIMEOUT(m_x.stackingOrder().indexOf(box) > m_x.stackingOrder().indexOf(m_window), 10000);
        // Being on top is not enough: the keyboard must be in the box as well, or the Return sent
        // next would go to another window.
        QTRY_COMPARE_WITH_TIMEOUT(m_x.focusedWindow(), box, 10000);
        m_x.key(QStringLiteral("Return"));
        QTRY_VERIFY_WITH_TIMEOUT(
            m_x.run(QStringLiteral("xdotool"),
                    {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), boxName})
                .isEmpty(),
            10000);
        // Neither the question nor the second start may have moved the reader from the page.
        QCOMPARE(caption(), QStringLiteral("The Trevokan  pp.50-51"));
    }

    void exportAllNotes()
    {
        m_x.focus(m_window);
        atspi({QStringLiteral("focus"), QStringLiteral("Note")});
        // Typed at page 50 and so kept with section 48. No separate save is asked for before the
        // export, which must contain it all the same.
        m_x.type(QStringLiteral("A note typed here."));
        const QString path = m_root.filePath(QStringLiteral("notes.txt"));
        // File > Export All Notes as Text, chosen as a screen reader's user chooses it.
        atspi({QStringLiteral("activate"), QStringLiteral("Export All Notes as Text...")});
        QVERIFY(saveAs(QStringLiteral("Save all notes as text"), path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY2(text.startsWith(QStringLiteral("The Trevokan: notes, as of ")), qPrintable(text));
        // The note under its section's heading, the line naming its text between them.
        static const QRegularExpression entry(
            QStringLiteral("\r\nSection 48, page 50: Section on page 50\\.\\.\\.\\.\r\n"
                           "  \\[text [0-9a-f]{16} after [0-9a-f]{16} before "
                           "[0-9a-f]{16}\\]\r\n    A note typed here\\.\r\n"));
        // The heading quotes the section's opening words and adds three dots to their own full
        // stop, which makes the four in the pattern. The 16-digit values are checked for their
        // form alone.
        QVERIFY2(text.contains(entry), qPrintable(text));
    }

    void highlightAPhrase()
    {
        m_x.focus(m_window);
        atspi({QStringLiteral("focus"), QStringLiteral("Page text")});
        // The page's first two words, selected with the keyboard, highlighted from Edit > Highlight.
        m_x.key(QStringLiteral("ctrl+Home"));
        // Each press extends the selection by a word, so two give "Section on", the words looked
        // for after the restart.
        m_x.key(QStringLiteral("shift+ctrl+Right"));
        m_x.key(QStringLiteral("shift+ctrl+Right"));
        atspi({QStringLiteral("activate"), QStringLiteral("Yellow")});
        // Nothing to answer: no message box comes up.
        QTest::qWait(300);
        QCOMPARE(m_x.focusedWindow(), m_window);
    }

    void closingSavesTheSettings()
    {
        m_x.focus(m_window);
        m_x.key(QStringLiteral("ctrl+x"));
        // The settings file is read after the process has ended, so a save made on closing is
        // complete by then.
        QVERIFY(m_program.waitForFinished(15000));
        QCOMPARE(m_program.exitCode(), 0);
        QSettings saved(m_root.filePath(QStringLiteral("home/.config/trevok/trevok.conf")), QSettings::IniFormat);
        // The one section per page chosen near the start of the run. Values are compared as the
        // text stored in the file.
        QCOMPARE(saved.value(QStringLiteral("Settings/ParagraphsPerPage")).toString(), QStringLiteral("1"));
        QCOMPARE(saved.value(QStringLiteral("Settings/ViewNote")).toString(), QStringLiteral("True"));
    }

    void theHighlightIsThereAfterARestart()
    {
        // The process object keeps its environment and working directory, so this run gets the
        // same home folder and book as the first.
        m_program.start(QStringLiteral(TREVOK_BINARY), {});
        QVERIFY(m_program.waitForStarted());
        m_window = m_x.waitForWindow(QStringLiteral("^The Trevokan"));
        QVERIFY(!m_window.isEmpty());
        atspi({QStringLiteral("activate"), QStringLiteral("My Notes...")});
        QVERIFY(QTest::qWaitFor([&] { return showing(QStringLiteral("Go to this section")); }, 10000));
        const QString words = QStringLiteral("\u201cSection on\u201d");
        // The words stand in curly quotes in the list. Exactly one control may hold them, so a
        // highlight stored twice fails too.
        QTRY_VERIFY_WITH_TIMEOUT(atspi({QStringLiteral("names")}).split(u'\n').filter(words).size() == 1, 10000);
        // The note typed before the export and the highlight made after it must both have outlived
        // the restart.
        QVERIFY(atspi({QStringLiteral("names")}).contains(QStringLiteral("1 note and 1 highlight")));
    }
};

// The test needs an event loop for its waits and processes but shows no windows of its own, so a
// core application is enough.
QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
