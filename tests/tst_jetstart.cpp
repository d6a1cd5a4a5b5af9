// A start on a book kept in a Jet database: the user's copy made from it with
// every note, later starts that read nothing of it, notes written into it
// since taken in, Import Notes from it, and Jet files that cannot be taken.
#include "app/platform.h"
#include "app/textbox.h"
#include "bookdb/book.h"
#include "bookdb/sqlite.h"
#include "booklocation/bookcandidates.h"
#include "booklocation/bookplacement.h"
#include "notes/notesimport.h"
#include "reader/frmmain.h"
#include "reader/readingplace.h"
#include "settings/readersettings.h"
#include "settings/settingsio.h"
#include "settings/settingsstore.h"
#include "support/booksql.h"
#include "support/editions.h"
#include "support/files.h"
#include "support/fixturebook.h"
#include "support/jetbooks.h"
#include "support/jetwriter.h"
#include "support/mainwindowparts.h"
#include "support/scriptedplatform.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

// Makes jet::Version known to QMetaType, so that it can be a column of test data and come back
// through QFETCH. The macro specialises a Qt template, which is why it stands at global scope,
// ahead of the first use in addColumn.
Q_DECLARE_METATYPE(jet::Version)

namespace {

/// Every section of an SQLite book as its rows, read through a connection of its own.
QList<BookRow> rowsOf(const QString &path)
{
    sqlite3 *raw = nullptr;
    // Read-only, and without the flag that creates files: looking for a copy that was never made
    // cannot bring an empty one into being.
    sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    sqlite::DbHandle db(raw);
    sqlite::Statement select(db.get(), QStringLiteral("SELECT ID, page, roman, body, note FROM tblMain ORDER BY ID"));
    QList<BookRow> rows;
    while (select.step()) {
        BookRow row;
        row.ID = int(select.columnInt(0));
        row.page = int(select.columnInt(1));
        // A NULL leaves the optional unset, which is not the same as an empty or blank text. The
        // comparisons with the fixture's rows rest on that difference, here for roman and below
        // for note.
        if (!select.columnIsNull(2))
            row.roman = select.columnText(2);
        row.body = select.columnText(3);
        if (!select.columnIsNull(4))
            row.note = select.columnText(4);
        rows.append(row);
    }
    return rows;
}

// The time of the last change with its nanoseconds, as the file system keeps it; whole seconds
// would lose part of what overwriteInPlace() has to put back.
struct timespec modifiedAt(const QString &path)
{
    struct stat status { };
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_mtim;
}

/// Writes bytes over the file where it stands and gives it its time of change back: the same file to a look.
bool overwriteInPlace(const QString &path, const QByteArray &bytes)
{
    // Taken before the file is opened, since the write below moves the time. utimensat wants two
    // entries, access first and modification second; both get the old modification time.
    const struct timespec times[2] = {modifiedAt(path), modifiedAt(path)};
    QFile file(path);
    // ReadWrite does not truncate, so the file itself stays and only its bytes change. Bytes
    // shorter than the file would leave its old tail standing, so a caller who wants the size kept
    // passes exactly as many as there were.
    if (!file.open(QIODevice::ReadWrite) || file.write(bytes) != bytes.size())
        return false;
    // Closing writes out what QFile still buffers. It has to come before the times are set, or the
    // late write would move them again.
    file.close();
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

} // namespace

// Each test lays out files below one temporary root, makes a main window and takes it through
// start(), then compares the messages caught by a ScriptedPlatform, the rows in the user's copy
// and the bytes of the Jet book. The platform is made before the window in each test, so that it
// is there for the first message and outlives the last. A second or third window in the same test
// stands for a later run of the program.
class TestJetStart : public QObject {
    Q_OBJECT

private:
    // One directory for the whole class; init() empties it between tests, and it is deleted with
    // the object.
    QTemporaryDir m_root;
    // Handed to each window a test makes, and set anew by init(), so that one test's settings do
    // not reach the next.
    ReaderSettings m_settings;

    QString place(const QString &relative) const { return m_root.filePath(relative); }
    // Where the user's copy is expected: below the XDG_DATA_HOME that init() sets. The name stays
    // trevok.mdb though the copy is an SQLite book, which is why rowsOf() can read it.
    QString copy() const { return place(QStringLiteral("user/trevok/trevok.mdb")); }

    /// A start as the program makes it, on the book named (or the one found when none is), up to the
    /// messages that follow the first page; false when the reader ends instead.
    bool start(frmMain &main, const QString &named = QString())
    {
        // With a name, the book is placed among the known places first; without one, Load() has to
        // find a book by itself. OpenBook() runs only when Load() succeeded, because of the &&
        // between them.
        const bool opened =
            (named.isEmpty() ? main.Load() : main.Load(placeNamedBook(named, currentBookPlaces()))) && main.OpenBook();
        main.show();
        // The check that asks and tells about the book follows only a start that opened one, and
        // comes after show(), so its messages appear over a page already up.
        if (opened)
            main.checkBookAfterFirstPage();
        return opened;
    }

    // Gives the path of the written book, or an empty string when writing failed. An empty path
    // must not go on to start(), which would take it for a start with no book named.
    QString writeJet(const QString &relative, const QList<BookRow> &rows, jet::Version version = jet::Version::Jet4)
    {
        const QString path = place(relative);
        QDir().mkpath(QFileInfo(path).path());
        return fixture::writeJetBook(path, rows, version) ? path : QString();
    }

private Q_SLOTS:
    // Runs before each test and again before each row of its data, so every row begins with an
    // empty tree.
    void init()
    {
        // This removes the root as well; the mkpath() below makes it again together with cwd.
        QDir(m_root.path()).removeRecursively();
        QVERIFY(QDir().mkpath(place(QStringLiteral("cwd"))));
        // The three variables turn the user's data, the settings and the installed data towards
        // the temporary tree, so a test neither finds nor touches the books of whoever runs it.
        // They must be set before any window looks for a book.
        qputenv("XDG_DATA_HOME", place(QStringLiteral("user")).toUtf8());
        qputenv("XDG_CONFIG_HOME", place(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_DIRS", place(QStringLiteral("usr")).toUtf8());
        // The working directory is itself a place where a book is found, as the import test shows,
        // so each test starts in an empty one. The directory of the test before went with the
        // tree.
        QVERIFY(QDir::setCurrent(place(QStringLiteral("cwd"))));
        // The settings of a first run, as start-up loads them.
        m_settings = ReaderSettings();
        LoadSettings(SettingsStore(place(QStringLiteral("config/trevok/trevok.conf"))), m_settings);
    }

    // Both formats, each reached in two ways: named outright, or left below XDG_DATA_DIRS for a
    // start that names nothing and must find it.
    void theFirstStartTakesTheBookWithEveryNote_data()
    {
        QTest::addColumn<jet::Version>("version");
        QTest::addColumn<bool>("installed");
        QTest::addRow("Jet 3 named") << jet::Version::Jet3 << false;
        QTest::addRow("Jet 4 named") << jet::Version::Jet4 << false;
        QTest::addRow("Jet 3 installed") << jet::Version::Jet3 << true;
        QTest::addRow("Jet 4 installed") << jet::Version::Jet4 << true;
    }

    // Takes a book once, then checks what the reader sees, what it is told, what the copy holds,
    // and that the source was left alone.
    void theFirstStartTakesTheBookWithEveryNote()
    {
        QFETCH(jet::Version, version);
        QFETCH(bool, installed);
        const QList<BookRow> rows = fixture::jetBook();
        const QString jet = writeJet(
            installed ? QStringLiteral("usr/trevok/trevok.mdb") : QStringLiteral("books/trevok.mdb"), rows, version);
        const QByteArray before = fixture::readFile(jet);
        ScriptedPlatform platform;
        {
            // The window lives only within this block, so it has closed its book before rowsOf()
            // opens the copy through another connection.
            frmMain main(m_settings);
            QVERIFY(start(main, installed ? QString() : jet));
            QCOMPARE(main.book()->DatabaseName(), copy());
            QCOMPARE(main.place()->current(), qint64(1));
            QVERIFY(parts::txtMain(&main)->text().startsWith(rows[0].body));
            // Section 3 is rows[2]: IDs count from 1 and the list from 0. Its note is dereferenced
            // without a test, so the fixture must keep one there.
            main.place()->show(3, ReadingPlace::Move::Jump);
            QCOMPARE(parts::txtNote(&main)->text(), *rows[2].note);
            QCOMPARE(platform.messages.size(), 1);
            const ScriptedPlatform::Message &told = platform.messages[0];
            QCOMPARE(told.style, MsgStyle::Information);
            QVERIFY2(told.text.startsWith(QStringLiteral("The reader has taken the book\r\n") + jet
                                          + QStringLiteral("\r\ninto its own copy\r\n") + copy()),
                     qPrintable(told.text));
            QVERIFY(told.text.contains(QStringLiteral("6 sections. Its 4 notes stand beside their text.")));
        }
        // Every text and every note, the blank one too, as the Jet book holds them.
        QCOMPARE(rowsOf(copy()), rows);
        QCOMPARE(fixture::readFile(jet), before);
        // Hidden files are listed too, so a lock or working file left beside the book would show
        // up as a second entry.
        QCOMPARE(QDir(QFileInfo(jet).path()).entryList(QDir::Files | QDir::Hidden), QStringList{"trevok.mdb"});
    }

    void theProgramItselfTakesAJetBook()
    {
        // The reading runs in a second start of the program itself: here the program's own binary.
        const QList<BookRow> rows = fixture::jetBook();
        const QString jet = writeJet(QStringLiteral("books/trevok.mdb"), rows, jet::Version::Jet3);
        const QByteArray before = fixture::readFile(jet);
        QProcess program;
        // The system environment carries the XDG variables set in init() to the child, so the
        // program works in the same temporary tree as the test.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Lets the program run where there is no display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(environment);
        // TREVOK_BINARY comes from the build and must be a string literal, since QStringLiteral
        // takes nothing else.
        program.start(QStringLiteral(TREVOK_BINARY), {jet});
        QVERIFY(program.waitForStarted());
        // The copy takes its name once whole; the program then waits on its message.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(copy()), 60000);
        // Nobody is there to answer the message, so the program would not end by itself.
        // waitForFinished() then makes sure it is gone before the copy is read.
        program.kill();
        program.waitForFinished();
        QCOMPARE(rowsOf(copy()), rows);
        // Only the read bits of group and others are kept, and none may be left: mode 0600 gives
        // an empty mask and passes, 0644 would leave both bits and fail.
        QCOMPARE(QFileInfo(copy()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());
        QCOMPARE(fixture::readFile(jet), before);
    }

    // The first start takes the copy. Then the Jet book is spoiled without changing its size or
    // time, and two more starts, one naming the book and one not, must open the copy without a
    // word.
    void aLaterStartReadsNoTextOfTheBook()
    {
        const QString jet = writeJet(QStringLiteral("books/trevok.mdb"), fixture::jetBook());
        ScriptedPlatform platform;
        {
            frmMain main(m_settings);
            QVERIFY(start(main, jet));
        }
        // Past its first page, which says what the file is, bytes that are no book, where the book stood, at
        // the time it had: a start that read it would say so.
        jet::Layout layout;
        // The bytes returned here are dropped; the call is made for the layout it fills in, which
        // tells the page size.
        jet::write({jet::bookTable(fixture::jetBook())}, {}, &layout);
        QByteArray noBook = fixture::readFile(jet);
        // Leaves the first page and fills the rest. In a file of five pages, page 0 stays and
        // pages 1 to 4 are replaced by as many bytes, so the length is the same, as
        // overwriteInPlace() needs.
        noBook.replace(layout.pageSize, noBook.size() - layout.pageSize,
                       QByteArray(noBook.size() - layout.pageSize, '\x5a'));
        QVERIFY(overwriteInPlace(jet, noBook));
        for (const QString &named : {jet, QString()}) {
            frmMain main(m_settings);
            QVERIFY(start(main, named));
            QCOMPARE(main.book()->DatabaseName(), copy());
            QCOMPARE(main.place()->sections().size(), 6);
        }
        // The one message is from the first start, which told of the copy; the two later ones
        // added none.
        QCOMPARE(platform.messages.size(), 1);
        QCOMPARE(fixture::readFile(jet), noBook);
    }

    void notesWrittenIntoTheBookSinceAreOfferedAndPlaced_data()
    {
        QTest::addColumn<bool>("taken");
        QTest::addRow("taken") << true;
        QTest::addRow("declined") << false;
    }

    // Three starts on one tree: the first takes the copy, the second offers the notes written into
    // the Jet book since, the third must be silent whichever answer was given.
    void notesWrittenIntoTheBookSinceAreOfferedAndPlaced()
    {
        QFETCH(bool, taken);
        QList<BookRow> rows = fixture::jetBook();
        const QString jet = writeJet(QStringLiteral("books/trevok.mdb"), rows);
        ScriptedPlatform platform;
        {
            frmMain main(m_settings);
            QVERIFY(start(main, jet));
        }
        // The reader's own change in the copy. The Jet book's note on section 2 has not changed,
        // so this difference must not be counted among the new notes, nor may the import overwrite
        // it.
        QVERIFY(fixture::runSql(copy(), QStringLiteral("UPDATE tblMain SET note = 'Mine.' WHERE ID = 2")));
        // Another program writes into the Jet book: a note on a section that had none, one changed, and one
        // beside a text the copy does not hold. The note on section 2 stays as the copy took it.
        const QString before3 = *rows[2].note;
        rows[0].note = QStringLiteral("Written into the book since.");
        rows[2].note = before3 + QStringLiteral(" And more.");
        // ID 7 on page 8, one section beyond the six of the copy.
        rows.append(fixture::row(7, 8, QStringLiteral("A section only the Jet book holds.")));
        rows.last().note = QStringLiteral("Beside a text the copy lacks.");
        QVERIFY(fixture::writeJetBook(jet, rows, jet::Version::Jet4));
        // Kept to show at the end that neither later start wrote into the Jet book.
        const QByteArray written = fixture::readFile(jet);
        platform.messages.clear();
        // Answers are queued in the order of the messages: this one for the offer, the next for
        // the report that follows when the offer is taken. They must be in place before the start,
        // which does not return in between.
        platform.answers.enqueue(taken ? MsgAnswer::Yes : MsgAnswer::No);
        platform.answers.enqueue(MsgAnswer::No);
        {
            frmMain main(m_settings);
            // No book is named, so the start opens the copy and must still know which Jet book it
            // came from to look at that one again.
            QVERIFY(start(main));
            QVERIFY(!platform.messages.isEmpty());
            const ScriptedPlatform::Message &asked = platform.messages[0];
            QCOMPARE(asked.style, MsgStyle::YesNo + MsgStyle::Question);
            QVERIFY2(asked.text.contains(QStringLiteral("it holds 3 notes that your copy does not have")),
                     qPrintable(asked.text));
            // Taken, there is the offer and then the report; declined, the offer alone.
            QCOMPARE(platform.messages.size(), taken ? 2 : 1);
            if (taken) {
                const QString &told = platform.messages[1].text;
                // The three notes offered each meet a different end, 1 + 1 + 1: section 1 had no
                // note, section 3 has another one, and section 7 is not in the copy.
                QVERIFY2(told.contains(QStringLiteral("1 added to sections that had no note.")), qPrintable(told));
                QVERIFY(told.contains(QStringLiteral("1 kept beside a different note already there")));
                QVERIFY(
                    told.contains(QStringLiteral("1 set aside: the text it was written beside is not in this book.")));
                // The note pane shows the note taken in.
                QCOMPARE(parts::txtNote(&main)->text(), *rows[0].note);
            }
        }
        const QList<BookRow> inCopy = rowsOf(copy());
        // Still six: the import brings notes, and the seventh section's text is not added.
        QCOMPARE(inCopy.size(), 6);
        QCOMPARE(inCopy[1].note, QStringLiteral("Mine."));
        if (taken) {
            QCOMPARE(inCopy[0].note, rows[0].note);
            // The old note stays first, then an empty line, the marker on a line of its own, and
            // the whole new note. The new one repeats the old words, since it was made by adding
            // to them; nothing is merged.
            QCOMPARE(*inCopy[2].note,
                     before3 + QStringLiteral("\r\n\r\n") + notesimport::ImportedMarker + QStringLiteral("\r\n")
                         + *rows[2].note);
            // Part of the file's name varies, hence the pattern; exactly one such file may stand
            // beside the copy.
            const QStringList aside =
                QDir(QFileInfo(copy()).path()).entryList({QStringLiteral("trevok-notes-set-aside-*.txt")});
            QCOMPARE(aside.size(), 1);
            QVERIFY(fixture::readFile(QFileInfo(copy()).path() + u'/' + aside[0])
                        .contains("Beside a text the copy lacks."));
        } else {
            // Declined, section 1 still has no note at all, NULL rather than an empty one.
            QCOMPARE(inCopy[0].note, std::nullopt);
            QCOMPARE(inCopy[2].note, before3);
        }
        // Asked once: the next start finds the book as it was last looked at.
        platform.messages.clear();
        {
            frmMain main(m_settings);
            QVERIFY(start(main));
        }
        QCOMPARE(platform.messageTexts(), QStringList());
        QCOMPARE(fixture::readFile(jet), written);
    }

    void importNotesFromAJetBookCountsEveryEntryOnce()
    {
        // The reader's own book, opened where it stands, with the notes of the first edition.
        QVERIFY(fixture::writeBook(place(QStringLiteral("cwd/trevok.mdb")), fixture::firstEdition()));
        // The Jet book starts as the same edition and then differs in chosen places, so that each
        // kind of outcome turns up in one import.
        QList<BookRow> rows = fixture::firstEdition();
        rows[0].note = QStringLiteral("On the lamp.");
        rows[2].note = QStringLiteral("Patience, another note.");
        // Here the reader's book may have a note and the Jet book none: nothing to read, so it
        // belongs to none of the counts.
        rows[3].note.reset();
        rows.append(fixture::row(9, 9, QStringLiteral("Nothing like it in the reader's book.")));
        rows.last().note = QStringLiteral("Set aside.");
        const QString jet = writeJet(QStringLiteral("books/notes.mdb"), rows, jet::Version::Jet3);
        ScriptedPlatform platform;
        frmMain main(m_settings);
        QVERIFY(start(main));
        // Both answers are queued before the menu item is triggered, because trigger() runs the
        // whole import before it returns.
        platform.openFileAnswers.enqueue(jet);
        platform.answers.enqueue(MsgAnswer::No);
        parts::mnuFileImportNotes(&main)->trigger();
        QCOMPARE(platform.messages.size(), 1);
        const QString &told = platform.messages[0].text;
        QVERIFY2(told.startsWith(QStringLiteral("Notes read from ") + jet), qPrintable(told));
        // Sections 1, 2, 3, 5 and 9 have notes in the Jet book (6 only blanks): each counted once.
        for (const char *line :
             {"1 added to sections that had no note.", "1 kept beside a different note already there",
              "2 already in the book.", "1 set aside: the text it was written beside"})
            QVERIFY2(told.contains(QLatin1String(line)), line);
        // Read from the file while the window is still open, so the import itself must have stored
        // the note and not left it for closing.
        QCOMPARE(fixture::readNote(place(QStringLiteral("cwd/trevok.mdb")), 1).toString(), *rows[0].note);
    }

    // Each row has the bytes of a file and the reason the reader must be given for refusing it.
    void aJetBookThatCannotBeTakenIsToldAndNothingChanges_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("told");
        const QByteArray whole = jet::write({jet::bookTable(fixture::jetBook())}, {});
        jet::Options locked;
        locked.version = jet::Version::Jet3;
        locked.password = QStringLiteral("secret");
        // A sound book in all but the table's name, so nothing else can be the cause of the
        // refusal.
        jet::Table other = jet::bookTable(fixture::jetBook());
        other.name = QStringLiteral("tblOther");
        QByteArray ace = whole;
        // The new name is 15 characters long and replaces 15, so everything after it keeps its
        // offset.
        ace.replace(4, 15, "Standard ACE DB");
        ace[0x14] = 0x02;
        // 100 bytes short, so the last page is no longer whole.
        QTest::addRow("cut off") << whole.left(whole.size() - 100) << QStringLiteral("it is cut off");
        QTest::addRow("with a password") << jet::write({jet::bookTable(fixture::jetBook())}, locked)
                                         << QStringLiteral("it is protected by a password");
        QTest::addRow("no tblMain") << jet::write({other}, {}) << QStringLiteral("it holds no table tblMain");
        QTest::addRow("Access 2007") << ace << QStringLiteral("it was made by Access 2007 or later");
    }

    void aJetBookThatCannotBeTakenIsToldAndNothingChanges()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, told);
        const QString jet = place(QStringLiteral("books/trevok.mdb"));
        QVERIFY(QDir().mkpath(QFileInfo(jet).path()) && fixture::writeFile(jet, bytes));
        ScriptedPlatform platform;
        frmMain main(m_settings);
        // The start must end here, with no window left working on half a book.
        QVERIFY(!start(main, jet));
        QCOMPARE(platform.messages.size(), 1);
        QCOMPARE(platform.messages[0].style, MsgStyle::Critical);
        const QString &text = platform.messages[0].text;
        QVERIFY2(text.startsWith(QStringLiteral("The book\r\n") + jet + QStringLiteral("\r\ncannot be taken: ") + told),
                 qPrintable(text));
        QVERIFY(text.endsWith(QStringLiteral("Nothing was changed.")));
        QCOMPARE(fixture::readFile(jet), bytes);
        // Neither a finished copy nor a partial or hidden one may be left. A folder that was never
        // made gives an empty list as well, so this holds whether or not the refusal came before
        // the folder.
        QCOMPARE(QDir(QFileInfo(copy()).path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(QDir(QFileInfo(jet).path()).entryList(QDir::Files | QDir::Hidden), QStringList{"trevok.mdb"});
    }

    // The Jet book stands at the very path copy() names, where taking it would mean writing over
    // the source.
    void aJetBookWhereTheCopyWouldStandIsRefused()
    {
        const QString jet = writeJet(QStringLiteral("user/trevok/trevok.mdb"), fixture::jetBook());
        const QByteArray before = fixture::readFile(jet);
        ScriptedPlatform platform;
        frmMain main(m_settings);
        // Load() is called directly, not through start(): the refusal has to come from it, before
        // any attempt to open the book.
        QVERIFY(!main.Load());
        QCOMPARE(platform.messages.size(), 1);
        QVERIFY2(platform.messages[0].text.contains(
                     QStringLiteral("cannot be taken: it stands where the reader keeps its own copy")),
                 qPrintable(platform.messages[0].text));
        QCOMPARE(fixture::readFile(jet), before);
    }
};

// Makes a QApplication, which the windows need, and runs the slots. The include after it is
// required because a class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(TestJetStart)
#include "tst_jetstart.moc"
