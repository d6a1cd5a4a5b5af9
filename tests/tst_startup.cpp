// Startup: where the book is looked for, and the helpers it uses.
#include "app/fileexists.h"
#include "app/textbox.h"
#include "bookdb/book.h"
#include "booklocation/bookcandidates.h"
#include "booklocation/bookplacement.h"
#include "booklocation/editionupgrade.h"
#include "bookmarks/bookmarkrules.h"
#include "feast/feastcalendar.h"
#include "reader/datacontrol.h"
#include "reader/frmmain.h"
#include "reader/readingplace.h"
#include "settings/readersettings.h"
#include "support/booksql.h"
#include "support/editions.h"
#include "support/files.h"
#include "support/fixturebook.h"
#include "support/mainwindowparts.h"
#include "support/scriptedplatform.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <sys/mount.h>
#include <unistd.h>
#include <utility>

// Runs start-up against a throwaway folder tree: candidate paths first, then where a book is
// found, copied or followed, and what a whole window does with it. QtTest runs the private slots
// in declared order, and a slot with a twin ending in _data runs once for each row that twin adds.
// Around every such run init rebuilds the tree and points the environment into it, and cleanup
// undoes mounts and permissions. Tests lay out files through place and putBook, start a frmMain on
// the shared m_settings, and read what it said from a ScriptedPlatform that outlives the window.
class TestStartup : public QObject {
    Q_OBJECT

private:
    // One temporary folder serves the whole run; init empties it between tests, so no test may
    // rely on files left by an earlier one.
    QTemporaryDir m_root;
    /// The settings start-up hands to the window, as each test sets them.
    ReaderSettings m_settings;
    /// A small disk mounted for one test, taken away after it.
    QString m_mounted;

    // Turns a path written relative to the test's root into a full one. It expects a relative
    // path: an empty one gives the root itself, which is why the callers handle empty values
    // separately.
    QString place(const QString &relative) const { return m_root.filePath(relative); }

    // Leaves a zero-length trevok.mdb in the folder, which is enough for tests that only care
    // about which path is chosen. A book already there is emptied, because WriteOnly truncates. A
    // failing QVERIFY here returns from this helper only, so the calling test still runs on,
    // though it is marked as failed.
    void putBook(const QString &relativeFolder)
    {
        QVERIFY(QDir().mkpath(place(relativeFolder)));
        QFile book(place(relativeFolder + QStringLiteral("/trevok.mdb")));
        QVERIFY(book.open(QIODevice::WriteOnly));
    }

private Q_SLOTS:
    // Runs after each test or data row, also after one that failed or was skipped, so a test can
    // return early and leave its mount or locked folder to be undone here.
    void cleanup()
    {
        // The disk goes first because it covers the user folder: while it is mounted, the
        // permissions below would be set on the disk, not on the folder under it. MNT_DETACH lets
        // the unmount go through even if a file on it is still open, and the exchange clears the
        // field so that the next cleanup does not unmount again.
        if (!m_mounted.isEmpty())
            ::umount2(QFile::encodeName(std::exchange(m_mounted, QString())).constData(), MNT_DETACH);
        // Gives back the write right that the "locked" row takes away; without it init could not
        // delete what lies inside the folder.
        QFile::setPermissions(place(QStringLiteral("user")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Gives each test and each data row an empty tree, its own environment and default settings.
    void init()
    {
        // This deletes the root folder as well as its contents; the mkpath on the next line makes
        // it again along with cwd.
        QDir(m_root.path()).removeRecursively();
        QVERIFY(QDir().mkpath(place(QStringLiteral("cwd"))));
        // With the XDG variables pointing into the root, the standard data and settings folders
        // resolve there, so the tests neither find nor touch a book that is really installed for
        // the person running them.
        qputenv("XDG_DATA_HOME", place(QStringLiteral("user")).toUtf8());
        qputenv("XDG_CONFIG_HOME", place(QStringLiteral("config")).toUtf8());
        // The list is separated by colons and its order is its rank: "local" is searched before
        // "usr", which the row on the first system folder relies on.
        qputenv("XDG_DATA_DIRS",
                (place(QStringLiteral("local")) + QLatin1Char(':') + place(QStringLiteral("usr"))).toUtf8());
        // The working folder must be set anew each time, since the folder it pointed to has just
        // been deleted and made again.
        QVERIFY(QDir::setCurrent(place(QStringLiteral("cwd"))));
        m_settings = ReaderSettings();
    }

    // Pure path building with no files involved. The whole list is compared, so both order and
    // count matter: user data, system folders in their given order, the share folder beside the
    // program's bin, the bare name, the current folder, then the program's own folder.
    void candidatesKeepTheirOrder()
    {
        BookPlaces places;
        places.userDataDir = QStringLiteral("/home/reader/.local/share");
        places.systemDataDirs = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
        // The blanks around the path are deliberate: the expected entry is
        // /home/reader/books/trevok.mdb, so the folder must be trimmed before the file name is
        // joined to it.
        places.currentDir = QStringLiteral(" /home/reader/books ");
        places.executableDir = QStringLiteral("/opt/trevok/bin");
        QCOMPARE(bookCandidates(places),
                 (QStringList{
                     QStringLiteral("/home/reader/.local/share/trevok/trevok.mdb"),
                     QStringLiteral("/usr/local/share/trevok/trevok.mdb"),
                     QStringLiteral("/usr/share/trevok/trevok.mdb"),
                     QStringLiteral("/opt/trevok/share/trevok/trevok.mdb"),
                     QStringLiteral("trevok.mdb"),
                     QStringLiteral("/home/reader/books/trevok.mdb"),
                     QStringLiteral("/opt/trevok/bin/trevok.mdb"),
                 }));
    }

    // The drive-letter list is built from the current folder alone. Each fixed folder is tried on
    // c: before d:, the bare name and the trimmed current folder come third and fourth, and the
    // current folder keeps its capital C while the fixed places use small letters.
    void windowsCandidatesAreTheTenDrivePrefixedPlaces()
    {
        QCOMPARE(driveCandidates(QStringLiteral(" C:\\Readers ")),
                 (QStringList{
                     QStringLiteral("c:\\trevok\\trevok.mdb"),
                     QStringLiteral("d:\\trevok\\trevok.mdb"),
                     QStringLiteral("trevok.mdb"),
                     QStringLiteral("C:\\Readers\\trevok.mdb"),
                     QStringLiteral("c:\\kvorin\\trevok\\trevok.mdb"),
                     QStringLiteral("d:\\kvorin\\trevok\\trevok.mdb"),
                     QStringLiteral("c:\\tavrik\\trevok\\trevok.mdb"),
                     QStringLiteral("d:\\tavrik\\trevok\\trevok.mdb"),
                     QStringLiteral("c:\\zembra\\trevok\\trevok.mdb"),
                     QStringLiteral("d:\\zembra\\trevok\\trevok.mdb"),
                 }));
    }

    // A leading @ in "expected" marks a path under the test's root. It is needed because the
    // root's name is known only at run time, and because the bare name trevok.mdb must stay
    // distinct from a full path to the same file.
    void theFirstCandidateThatExistsIsUsed_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("expected"); // relative to the test's root, or a bare name
        QTest::addRow("user folder wins over the current folder")
            << QStringList{QStringLiteral("user/trevok"), QStringLiteral("cwd")}
            << QStringLiteral("@user/trevok/trevok.mdb");
        QTest::addRow("only in the current folder: the bare relative name")
            << QStringList{QStringLiteral("cwd")} << QStringLiteral("trevok.mdb");
        // Here the place where the book is found and the path that is opened differ: the candidate
        // under usr wins, but the window ends up on the copy made in the user folder.
        QTest::addRow("an installed copy is read from the user's own copy")
            << QStringList{QStringLiteral("usr/trevok")} << QStringLiteral("@user/trevok/trevok.mdb");
        // The folders are created in the order listed, with cwd first, so a pass shows that the
        // candidates' rank decides and not the age of the files.
        QTest::addRow("first system folder comes before the current folder")
            << QStringList{QStringLiteral("cwd"), QStringLiteral("local/trevok")}
            << QStringLiteral("@user/trevok/trevok.mdb");
        QTest::addRow("every system folder comes before the current folder")
            << QStringList{QStringLiteral("cwd"), QStringLiteral("usr/trevok")}
            << QStringLiteral("@user/trevok/trevok.mdb");
    }

    // Checks the choice through the window itself: LoadDataBase must succeed, the book must carry
    // the expected path, and nothing may be said to the reader along the way.
    void theFirstCandidateThatExistsIsUsed()
    {
        QFETCH(QStringList, folders);
        QFETCH(QString, expected);
        for (const QString &folder : folders)
            putBook(folder);
        ScriptedPlatform platform;
        frmMain main(m_settings);
        QVERIFY(main.LoadDataBase());
        if (expected.startsWith(QLatin1Char('@')))
            expected = place(expected.mid(1));
        QCOMPARE(main.book()->DatabaseName(), expected);
        QVERIFY(platform.messages.isEmpty());
    }

    // Two separate reasons for copying: the first row's file is writable but lies in a system
    // folder, the second lies in an ordinary folder but cannot be written.
    void installedOrReadOnlyBooksAreCopiedOnce_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("readOnly");
        QTest::addRow("installed in a system folder") << QStringLiteral("usr/trevok") << false;
        QTest::addRow("read-only in the current folder") << QStringLiteral("cwd") << true;
    }

    // Places the same book twice. The first call must make the copy; the second must find it and
    // leave it alone, or the reader's notes would be overwritten at each start.
    void installedOrReadOnlyBooksAreCopiedOnce()
    {
        QFETCH(QString, folder);
        QFETCH(bool, readOnly);
        putBook(folder);
        const QString original = place(folder + QStringLiteral("/trevok.mdb"));
        QFile book(original);
        QVERIFY(book.open(QIODevice::WriteOnly));
        book.write("the installed book");
        book.close();
        // The write right is removed only after the text is in the file. The copy is later
        // required to be writable, so it may not simply take over the original's permissions.
        if (readOnly)
            QVERIFY(book.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup));

        const BookPlaces places = currentBookPlaces();
        const BookPlacement first = placeBookForWriting(original, places);
        QVERIFY(first.copied);
        QCOMPARE(first.path, place(QStringLiteral("user/trevok/trevok.mdb")));
        QVERIFY(QFileInfo(first.path).isWritable());

        // The user's copy now holds notes: a later start keeps it and the original stays as it was.
        QFile copy(first.path);
        // Appending stands in for the reader's note: the copy now differs from the original, so a
        // second copying would show up as lost text.
        QVERIFY(copy.open(QIODevice::Append));
        copy.write(" with a note");
        copy.close();
        const BookPlacement again = placeBookForWriting(original, places);
        QVERIFY(!again.copied);
        QCOMPARE(again.path, first.path);
        // Both ends are read back: the copy must hold the original text plus the note, and the
        // original must hold its first text only.
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("the installed book with a note"));
        QVERIFY(book.open(QIODevice::ReadOnly));
        QCOMPARE(book.readAll(), QByteArray("the installed book"));
    }

    // "hindrance" picks the way the copy is blocked in the test body, and "cause" is the wording
    // the reader's message must then contain.
    void aCopyThatCannotBeMadeIsToldAndTheInstalledBookOnlyRead_data()
    {
        QTest::addColumn<QString>("hindrance");
        QTest::addColumn<QString>("cause");
        QTest::addRow("the data folder is a file") << QStringLiteral("file") << QStringLiteral("is a file");
        QTest::addRow("no right to the folder") << QStringLiteral("locked") << QStringLiteral("no right to write");
        QTest::addRow("no room on the disk") << QStringLiteral("full") << QStringLiteral("no room left");
    }

    // Blocks the copy in one of three ways, then checks that the installed book still opens
    // read-only, that the reader is told exactly once, and that typing, moving on and closing
    // leave the installed file byte for byte the same.
    void aCopyThatCannotBeMadeIsToldAndTheInstalledBookOnlyRead()
    {
        QFETCH(QString, hindrance);
        QFETCH(QString, cause);
        // Larger than the small disk below holds, written by whoever may (root included).
        const QString installed = place(QStringLiteral("usr/trevok/trevok.mdb"));
        QVERIFY(QDir().mkpath(QFileInfo(installed).path()));
        QList<BookRow> rows;
        // Each row carries over 900 characters, so 200 rows come to more than 180,000, well above
        // the 65,536 bytes that the 64k disk offers.
        for (int id = 1; id <= 200; ++id)
            rows.append(fixture::row(id, 3 + id / 10, QStringLiteral("Section %1 %2").arg(id).arg(QString(900, u'w'))));
        QVERIFY(fixture::writeBook(installed, rows));
        // Taken before any window opens, as the measure for the comparison at the end.
        const QByteArray installedBytes = fixture::readFile(installed);
        const QString userFolder = place(QStringLiteral("user"));
        QVERIFY(QDir().mkpath(userFolder));
        if (hindrance == QLatin1String("file")) {
            // A plain file takes the name of the folder the copy needs, so that folder cannot be
            // created.
            QVERIFY(fixture::writeFile(userFolder + QStringLiteral("/trevok"), "not a folder"));
        } else if (hindrance == QLatin1String("locked")) {
            // Permission bits do not hold root back, so the copy would succeed and the row would
            // prove nothing.
            if (::geteuid() == 0)
                QSKIP("root may write in any folder");
            // Read and execute without write: the folder can still be listed and entered, but
            // nothing new can be made in it.
            QVERIFY(QFile::setPermissions(userFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        } else {
            // Mounting needs root, so this row is skipped for ordinary users, just as the "locked"
            // row is skipped for root; no single run covers both.
            if (::mount("none", QFile::encodeName(userFolder).constData(), "tmpfs", 0, "size=64k") != 0)
                QSKIP("a small disk can only be mounted by root");
            // Set only once the mount has succeeded, so cleanup never tries to unmount a folder
            // that was not mounted.
            m_mounted = userFolder;
        }

        ScriptedPlatform platform;
        {
            frmMain main(m_settings);
            QVERIFY(main.Load() && main.OpenBook());
            QCOMPARE(main.book()->DatabaseName(), installed);
            QVERIFY(main.book()->isReadOnly());
            // Opening stays silent even though the copy has failed; the message is held back until
            // checkBookAfterFirstPage is called.
            QVERIFY(platform.messages.isEmpty());
            main.checkBookAfterFirstPage();
            QCOMPARE(platform.messages.size(), 1);
            const QString told = platform.messages[0].text;
            QVERIFY2(told.contains(cause), qPrintable(told));
            QVERIFY2(told.contains(QStringLiteral("cannot be saved")), qPrintable(told));
            // Types a note, moves to the next section and closes: the steps at which a writable
            // book could be saved. The message count must stay at one, so none of them may
            // complain again.
            parts::txtNote(&main)->setFocus();
            QTest::keyClicks(parts::txtNote(&main), QStringLiteral("A note typed into the installed book"));
            parts::datMain(&main)->nextButton()->click();
            main.close();
            QCOMPARE(platform.messages.size(), 1);
        }
        // Compared after the window's scope has ended, so that anything written while it is
        // destroyed would be caught too.
        QCOMPARE(fixture::readFile(installed), installedBytes);
        // A copy that ran out of room must clear up after itself. Hidden files are listed as well,
        // so a half-written temporary file with a leading dot would also fail the test.
        if (hindrance == QLatin1String("full"))
            QCOMPARE(QDir(userFolder + QStringLiteral("/trevok")).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // In the second row the copy is already replaced before the window starts, which leaves the
    // settings and the message still to be dealt with.
    void aNewEditionIsTakenWhenTheBookOpensAndToldOnce_data()
    {
        QTest::addColumn<bool>("cutShort");
        QTest::addRow("taken at this start") << false;
        QTest::addRow("taken by a start killed once the copy was replaced") << true;
    }

    // Follows one upgrade from start to finish: the copy takes the new text, bookmarks and the
    // last place move with their sections, one message sums it up, and a further start changes
    // nothing. Both rows must reach the same end state.
    void aNewEditionIsTakenWhenTheBookOpensAndToldOnce()
    {
        QFETCH(bool, cutShort);
        // The user's copy of the first edition, with notes and bookmarks; since
        // then a new edition is installed whose sections are numbered afresh.
        const QString copy = place(QStringLiteral("user/trevok/trevok.mdb"));
        const QString installed = place(QStringLiteral("usr/trevok/trevok.mdb"));
        QVERIFY(QDir().mkpath(QFileInfo(copy).path()) && QDir().mkpath(QFileInfo(installed).path()));
        QVERIFY(fixture::writeBook(copy, fixture::firstEdition()));
        QList<BookRow> renumbered = fixture::secondEdition();
        // The foreword goes in front and the loop then numbers the rows from 1, so surviving
        // sections get new IDs: the section that was 2 becomes 3, and the one that was 3 becomes
        // 4.
        renumbered.prepend(fixture::row(0, 3, QStringLiteral("A foreword added in this edition.")));
        for (int i = 0; i < renumbered.size(); ++i)
            renumbered[i].ID = i + 1;
        QVERIFY(fixture::writeBook(installed, renumbered));
        // A reference, not a copy: the checks below read the IDs that the window has changed in
        // the very settings it was given.
        ReaderSettings &s = m_settings;
        s.BookmarkSlots.text[0] = QStringLiteral("Unity");
        s.BookmarkSlots.ID[0] = QStringLiteral("2");
        s.BookmarkSlots.text[1] = QStringLiteral("Justice");
        s.BookmarkSlots.ID[1] = QStringLiteral("5");
        s.DisplaySettings.OpenAtLastSection = VbTrue;
        s.Book.LastSectionID = QStringLiteral("3");
        // Does the replacement directly, passing the two bookmarked sections and the last section
        // read (2, 5, 3), but leaves the settings with their old IDs. The window must then finish
        // the move by itself.
        if (cutShort) {
            // The copy was replaced, but the start that did it never told.
            QVERIFY(editionupgrade::upgrade(installed, copy, {2, 5, 3}, QDate::currentDate()).upgraded);
        }

        ScriptedPlatform platform;
        {
            frmMain main(m_settings);
            QVERIFY(main.Load() && main.OpenBook());
            QCOMPARE(main.book()->DatabaseName(), copy);
            // Seven sections: the foreword and the six rows of the second edition.
            QCOMPARE(main.place()->sections().toList(), (QList<qint64>{1, 2, 3, 4, 5, 6, 7}));
            // The bookmarks and the last section read follow their text.
            QCOMPARE(s.BookmarkSlots.ID[0], QStringLiteral("3"));
            QCOMPARE(s.BookmarkSlots.ID[1], bookmarks::NeedsNewPlaceId);
            // The last section read was 3 and its text is now numbered 4. The note shown must be
            // the one from index 2 of the first edition, its third row, so the note has moved with
            // the text.
            QCOMPARE(main.place()->current(), qint64(4));
            QCOMPARE(parts::txtNote(&main)->text(), fixture::firstEdition()[2].note.value());
            QVERIFY(platform.messages.isEmpty());

            // The reader opens the folder from the message, or leaves it with OK.
            platform.noticeActions.enqueue(!cutShort);
            main.checkBookAfterFirstPage();
            QCOMPARE(platform.messages.size(), 1);
            const ScriptedPlatform::Message &told = platform.messages[0];
            QCOMPARE(told.style, MsgStyle::Information);
            QCOMPARE(told.action, QStringLiteral("&Open Folder"));
            // Splitting at the line ends compares the message line by line; the empty strings in
            // the list are its blank lines. The numbers must add up: four notes as 2 kept and 2
            // set aside, two bookmarks as 1 kept and 1 without a place.
            QCOMPARE(told.text.split(QStringLiteral("\r\n")),
                     (QStringList{QStringLiteral("A new edition of the book is installed, and your copy now holds it."),
                                  QString(), QStringLiteral("Notes: 2 kept, 2 set aside."),
                                  QStringLiteral("Bookmarks: 1 kept; 1 of your bookmarks needs a new place, marked "
                                                 "\"(text gone)\" in the BookMark menu."),
                                  QString(),
                                  QStringLiteral("The 2 set aside are kept in %1, beside your copy; File > Import "
                                                 "Notes places them again if their text comes back.")
                                      .arg(QStringLiteral("trevok-notes-set-aside-%1.txt")
                                               .arg(QDate::currentDate().toString(Qt::ISODate)))}));
            QVERIFY2(told.details.contains(QStringLiteral("The note on page 4 now stands beside text that was "
                                                          "corrected")),
                     qPrintable(told.details));
            QVERIFY(told.details.contains(QStringLiteral("2 notes could not be placed")));
            QVERIFY(told.details.contains(QStringLiteral("\u201CJustice\u201D")));
            QVERIFY(told.details.contains(QFileInfo(copy).path() + QStringLiteral("/trevok-notes-set-aside-")));
            // The folder opened is the one holding the copy, where the set-aside notes are written
            // too; leaving with OK must open none.
            QCOMPARE(platform.openedFolders, cutShort ? QStringList() : QStringList{QFileInfo(copy).path()});
            // The bookmark without its text is marked in the menu, in its place.
            QCOMPARE(parts::mnuBookMark(&main, frmMain::FirstBookmarkItem)->text(), QStringLiteral(" Unity"));
            QCOMPARE(parts::mnuBookMark(&main, frmMain::FirstBookmarkItem + 1)->text(),
                     QStringLiteral(" Justice (text gone)"));
            // A second call in the same window must add no message.
            main.checkBookAfterFirstPage();
            QCOMPARE(platform.messages.size(), 1);
        }
        // Told once: the next start says nothing, and moves no bookmark again.
        frmMain again(m_settings);
        QVERIFY(again.Load() && again.OpenBook());
        again.checkBookAfterFirstPage();
        QCOMPARE(platform.messages.size(), 1);
        QCOMPARE(s.BookmarkSlots.ID[0], QStringLiteral("3"));
    }

    // "opened" is the file the window should use and "follows" is the book whose later editions
    // that file takes in; an empty "follows" means it follows none.
    void aNamedBookIsOpenedWhereItStandsOrThroughTheUsersCopy_data()
    {
        QTest::addColumn<QString>("named");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("follows");
        QTest::addRow("a book that can be written, where it stands") << "books/mine.mdb" << false << "books/mine.mdb"
                                                                     << "";
        QTest::addRow("a read-only book, through the copy, which follows it")
            << "build/trevok.mdb" << true << "user/trevok/trevok.mdb"
            << "build/trevok.mdb";
        QTest::addRow("an installed book, likewise") << "usr/trevok/trevok.mdb" << false << "user/trevok/trevok.mdb"
                                                     << "usr/trevok/trevok.mdb";
        QTest::addRow("the user's copy, which follows the installed book")
            << "user/trevok/trevok.mdb" << false << "user/trevok/trevok.mdb"
            << "usr/trevok/trevok.mdb";
    }

    // Checks only the decision that placeNamedBook makes, without a window. An installed book
    // exists in every row, so the first row also shows that a writable named book is not tied to
    // it.
    void aNamedBookIsOpenedWhereItStandsOrThroughTheUsersCopy()
    {
        QFETCH(QString, named);
        QFETCH(bool, readOnly);
        QFETCH(QString, opened);
        QFETCH(QString, follows);
        putBook(QStringLiteral("usr/trevok"));
        putBook(QFileInfo(named).path());
        // putBook can only make a file called trevok.mdb, so books/mine.mdb gets its name here. In
        // the other rows source and target are the same path; the rename then does nothing and its
        // result is not needed.
        QFile::rename(place(QFileInfo(named).path() + QStringLiteral("/trevok.mdb")), place(named));
        if (readOnly)
            QVERIFY(QFile::setPermissions(place(named), QFileDevice::ReadOwner | QFileDevice::ReadOther));
        const BookPlacement placement = placeNamedBook(place(named), currentBookPlaces());
        QCOMPARE(placement.path, place(opened));
        // An empty "follows" is kept empty, since place would turn it into the path of the test's
        // root.
        QCOMPARE(placement.follows, follows.isEmpty() ? QString() : place(follows));
    }

    // Starts twice on a named read-only book whose text changes in between. The copy must show the
    // new sections and keep the note written in it, and the named book must stay untouched.
    void aReadOnlyNamedBooksNewTextIsTakenIntoTheCopy()
    {
        // The build's book, read-only, named on the command line at every start.
        const QString built = place(QStringLiteral("build/trevok.mdb"));
        // The old file is removed first because it was left read-only and could not be written
        // over. The write right is dropped last, and the result is true only if both writing and
        // locking worked.
        const auto build = [&built](const QList<BookRow> &rows) {
            QFile::remove(built);
            return fixture::writeBook(built, rows)
                && QFile::setPermissions(built, QFileDevice::ReadOwner | QFileDevice::ReadOther);
        };
        QVERIFY(QDir().mkpath(QFileInfo(built).path()) && build(fixture::firstEdition()));
        const QString copy = place(QStringLiteral("user/trevok/trevok.mdb"));
        ScriptedPlatform platform;
        {
            frmMain main(m_settings);
            QVERIFY(main.Load(placeNamedBook(built, currentBookPlaces())) && main.OpenBook());
            QCOMPARE(main.book()->DatabaseName(), copy);
        }
        // Writes the note straight into the copy while no window has it open. If the next start
        // replaced the copy outright instead of carrying notes over, this text would be gone.
        QVERIFY(fixture::runSql(copy, QStringLiteral("UPDATE tblMain SET note = 'Written in the copy.' WHERE ID = 1")));
        QVERIFY(build(fixture::secondEdition()));
        const QByteArray builtBytes = fixture::readFile(built);
        frmMain main(m_settings);
        QVERIFY(main.Load(placeNamedBook(built, currentBookPlaces())) && main.OpenBook());
        // The expected IDs come from the second edition itself, so the test shows that the copy
        // has taken on that edition's sections in their order.
        QList<qint64> ids;
        for (const BookRow &row : fixture::secondEdition())
            ids.append(row.ID);
        QCOMPARE(main.place()->sections().toList(), ids);
        QCOMPARE(fixture::readNote(copy, 1).toString(), QStringLiteral("Written in the copy."));
        QCOMPARE(fixture::readFile(built), builtBytes);
    }

    // With no usable book in any place, Load must return false and give one critical message. The
    // folder in cwd has the right name, so a check for mere existence would wrongly accept it.
    void noBookGivesTheCriticalMessage()
    {
        // A folder of the book's name is no book.
        QVERIFY(QDir().mkpath(place(QStringLiteral("cwd/trevok.mdb"))));
        ScriptedPlatform platform;
        frmMain main(m_settings);
        QVERIFY(!main.Load());
        QCOMPARE(platform.messages.size(), 1);
        QCOMPARE(platform.messages[0].text,
                 QStringLiteral("Unable to find: trevok.mdb\r\n\r\nPlease make sure it is in "
                                "the same directory as this program."));
        QCOMPARE(platform.messages[0].style, int(MsgStyle::Critical));
        QCOMPARE(platform.messages[0].caption, QStringLiteral("The Trevokan"));
    }

    // Paths with a leading @ lie under the test's root; the empty name has no mark and reaches
    // FileExists as it is.
    void fileExists_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("exists");
        QTest::addRow("a file") << QStringLiteral("@file.txt") << true;
        QTest::addRow("a missing file") << QStringLiteral("@nothing.txt") << false;
        QTest::addRow("a folder") << QStringLiteral("@folder") << false;
        QTest::addRow("in a missing folder") << QStringLiteral("@nowhere/file.txt") << false;
        QTest::addRow("an empty name") << QString() << false;
        // file.txt does exist, so this row catches a check that passes the name on as a C string:
        // that would stop at the NUL and find the file.
        QTest::addRow("a name with a NUL") << QStringLiteral("@file.txt") + QChar(0) << false;
    }

    // The folder and the file are made for every row, so the rows expecting false fail to match by
    // their own path and not because the tree is empty.
    void fileExists()
    {
        QFETCH(QString, path);
        QFETCH(bool, exists);
        QVERIFY(QDir().mkpath(place(QStringLiteral("folder"))));
        QFile file(place(QStringLiteral("file.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        if (path.startsWith(QLatin1Char('@')))
            path = place(path.mid(1));
        QCOMPARE(FileExists(path), exists);
    }

    // Samples three entries by index, which would show a table that had slipped by a row.
    void theFeastCalendarHoldsItsRows()
    {
        QCOMPARE(feastCalendar().name[1], QStringLiteral("Splendor"));
        QCOMPARE(feastCalendar().date[19], QStringLiteral("March 2"));
        QCOMPARE(feastCalendar().date[16], QStringLiteral("December 31"));
    }
};

// Supplies main, which creates the Qt application object that the windows need and runs the test
// slots. The moc file is included below because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
