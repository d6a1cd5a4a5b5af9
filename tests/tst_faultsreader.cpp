// Faults as the reader's window meets them: bad books, read-only books,
// damage found by the structure check, garbage settings, markup in texts.
#include "app/apptitle.h"
#include "app/platform.h"
#include "app/textbox.h"
#include "bookdb/book.h"
#include "bookdb/bookfilestamp.h"
#include "bookdb/booktiming.h"
#include "bookdb/structurecheck.h"
#include "reader/datacontrol.h"
#include "reader/frmmain.h"
#include "reader/readingplace.h"
#include "search/findallsearch.h"
#include "settings/displaysettings.h"
#include "settings/settingsio.h"
#include "settings/settingsstore.h"
#include "support/files.h"
#include "support/fixturebook.h"
#include "support/helperprocess.h"
#include "support/logcapture.h"
#include "support/mainwindowparts.h"
#include "support/readerfixture.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScopeGuard>
#include <QSettings>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>

#include <optional>

namespace {

// Six sections with IDs 1 to 6 on pages 4 to 9, since the page is 3 + ID: section 3 stands on page
// 6, which a later test expects by number. Each body holds a tag and an entity, so a view that
// interpreted markup would change the text.
QList<BookRow> book()
{
    QList<BookRow> rows;
    for (int id = 1; id <= 6; ++id)
        rows.append(fixture::row(id, 3 + id, QStringLiteral("Section <b>%1</b> &amp; more.").arg(id)));
    // Index 1 is the section with ID 2, the one row with a note, so a test that needs a stored
    // note first moves on by one row.
    rows[1].note = QStringLiteral("A <i>stored</i> note.");
    return rows;
}

} // namespace

class tst_faultsreader : public QObject {
    Q_OBJECT

    ReaderFixture m_reader;

    /// The book file last found sound, as the settings file holds it.
    QString storedCleanStamp() const
    {
        return SettingsStore(m_reader.settingsFile).read(QStringLiteral("BookCleanStamp"), QString());
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_reader.setUp()); }
    void init() { QVERIFY(m_reader.start(book())); }
    void cleanup() { m_reader.stop(); }

    void badBookGivesOneCriticalMessageAndWritesNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QTest::addRow("garbage") << QByteArray(4096, '\x5a') << "not a book";
        QTest::addRow("0 bytes") << QByteArray() << "empty (0 bytes)";
        // The length is given because the text ends in a zero byte, at which a plain string
        // constructor would stop. These 16 bytes are the complete SQLite signature, with nothing
        // of the header that follows it.
        QTest::addRow("truncated header") << QByteArray("SQLite format 3\0", 16) << "not a book";
    }

    // Overwrites the book made by init() and builds the window by hand, so that Load() and
    // OpenBook() can be judged apart: the first must succeed and the second must fail.
    void badBookGivesOneCriticalMessageAndWritesNothing()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QVERIFY(fixture::writeFile(m_reader.book, content));
        m_reader.main = std::make_unique<frmMain>(m_reader.settings);
        QVERIFY(m_reader.main->Load());
        QVERIFY(!m_reader.main->OpenBook());
        // The count comes first because constFirst() below needs a list that is not empty; on
        // failure all texts are printed, joined by a bar.
        QVERIFY2(m_reader.platform->messages.size() == 1, qPrintable(m_reader.platform->messageTexts().join(u'|')));
        const ScriptedPlatform::Message message = m_reader.platform->messages.constFirst();
        QCOMPARE(message.style, MsgStyle::Critical);
        QCOMPARE(message.caption, AppTitle);
        QVERIFY2(message.text.contains(reason), qPrintable(message.text));
        QCOMPARE(fixture::readFile(m_reader.book), content);
        // SQLite keeps its rollback journal beside the book under this suffix, so a leftover one
        // would show that a write had been started.
        QVERIFY(!QFile::exists(m_reader.book + QStringLiteral("-journal")));
    }

    void readOnlyBookSaysOnceThatNotesCannotBeSaved()
    {
        frmMain *main = m_reader.open();
        QVERIFY(main);
        ReadingPlace *place = main->place();
        main->book()->setReadOnly(true);
        QVERIFY(place->retake());
        QVERIFY(place->showAgain(ReadingPlace::Move::Start));
        main->checkBookAfterFirstPage();
        parts::datMain(main)->nextButton()->click();
        QCOMPARE(parts::txtNote(main)->text(), QStringLiteral("A <i>stored</i> note."));
        for (int round = 0; round < 3; ++round) {
            parts::txtNote(main)->setFocus();
            QTest::keyClicks(parts::txtNote(main), QStringLiteral(" more"));
            parts::datMain(main)->nextButton()->click();
            parts::datMain(main)->previousButton()->click();
        }
        QCOMPARE(m_reader.platform->messages.size(), 1);
        const ScriptedPlatform::Message message = m_reader.platform->messages.constFirst();
        QCOMPARE(message.style, MsgStyle::Information);
        QCOMPARE(message.caption, AppTitle);
        QVERIFY2(message.text.contains(QStringLiteral("cannot be saved")), qPrintable(message.text));
        // The typed text stays with its row; the book keeps its own.
        QVERIFY(parts::txtNote(main)->text().contains(QStringLiteral(" more")));
        QCOMPARE(fixture::readNote(m_reader.book, 2).toString(), QStringLiteral("A <i>stored</i> note."));

        // Closing does not offer to keep the window open for a save that can never be.
        main->close();
        QVERIFY(!main->isVisible());
        QCOMPARE(m_reader.platform->messages.size(), 1);
    }

    void soundBookIsCheckedOnceAfterTheFirstPage()
    {
        frmMain *main = m_reader.open();
        QVERIFY(main);
        // Found sound: kept at once in the settings file, as the book file is.
        QTRY_COMPARE(storedCleanStamp(), bookFileStamp(m_reader.book));
        QVERIFY(m_reader.platform->messages.isEmpty());
        QVERIFY(!main->book()->isReadOnly());
    }

    void aBookFoundSoundIsNotCheckedAgainUntilItsFileChanges()
    {
        QList<BookRow> rows = book();
        rows[2].note = QString(30000, u'Q');
        QVERIFY(m_reader.start(rows));
        QVERIFY(m_reader.open());
        QTRY_VERIFY(!storedCleanStamp().isEmpty());
        // A note typed in the session: the book as the session leaves it is still the one found sound.
        parts::txtNote(m_reader.main.get())->setFocus();
        QTest::keyClicks(parts::txtNote(m_reader.main.get()), QStringLiteral("typed"));
        m_reader.main->close();
        QCOMPARE(storedCleanStamp(), bookFileStamp(m_reader.book));
        m_reader.stop();

        // Damaged since in a way only the check finds, its size and time kept: the record stands and no check runs.
        const QDateTime changed = QFileInfo(m_reader.book).lastModified();
        QVERIFY(fixture::breakOverflowChain(m_reader.book, 'Q'));
        {
            QFile file(m_reader.book);
            QVERIFY(file.open(QIODevice::ReadWrite) && file.setFileTime(changed, QFileDevice::FileModificationTime));
        }
        const auto startAgain = [this] {
            m_reader.stop();
            LoadSettings(SettingsStore(m_reader.settingsFile), m_reader.settings);
            m_reader.platform = std::make_unique<ScriptedPlatform>();
            m_reader.platform->answers.enqueue(MsgAnswer::Yes);
            return m_reader.open() != nullptr;
        };
        QVERIFY(startAgain());
        QTest::qWait(500);
        QVERIFY(m_reader.platform->messages.isEmpty());

        // Once its time changed, the next start checks it and finds the damage.
        {
            QFile file(m_reader.book);
            QVERIFY(file.open(QIODevice::ReadWrite)
                    && file.setFileTime(changed.addSecs(60), QFileDevice::FileModificationTime));
        }
        QVERIFY(startAgain());
        QTRY_VERIFY(!m_reader.platform->messages.isEmpty());
        QCOMPARE(m_reader.platform->messages.constFirst().style, MsgStyle::YesNo + MsgStyle::Critical);
    }

    void damageFoundByTheCheckOffersReadOnly_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addRow("open read-only") << int(MsgAnswer::Yes);
        QTest::addRow("close") << int(MsgAnswer::No);
    }

    void damageFoundByTheCheckOffersReadOnly()
    {
        QFETCH(int, answer);
        QList<BookRow> rows = book();
        rows[2].note = QString(30000, u'Q');
        QVERIFY(m_reader.start(rows));
        // The rows list, the check fails.
        QVERIFY(fixture::breakOverflowChain(m_reader.book, 'Q'));
        const QByteArray bytes = fixture::readFile(m_reader.book);
        m_reader.platform->answers.enqueue(answer);
        frmMain *main = m_reader.open();
        QVERIFY(main);
        QTRY_VERIFY(!m_reader.platform->messages.isEmpty());
        const ScriptedPlatform::Message offer = m_reader.platform->messages.constFirst();
        QCOMPARE(offer.style, MsgStyle::YesNo + MsgStyle::Critical);
        QCOMPARE(offer.caption, AppTitle);
        QVERIFY2(offer.text.contains(QStringLiteral("read-only")), qPrintable(offer.text));
        if (answer == MsgAnswer::Yes) {
            QVERIFY(main->book()->isReadOnly());
            QCOMPARE(m_reader.platform->messages.size(), 2);
            QVERIFY(m_reader.platform->messages.at(1).text.contains(QStringLiteral("cannot be saved")));
            QVERIFY(main->place()->sections().size() == rows.size());
        } else {
            QTRY_VERIFY(!main->isVisible());
        }
        QCOMPARE(fixture::readFile(m_reader.book), bytes);
        QVERIFY(storedCleanStamp().isEmpty());
    }

    void sectionsThatCannotBeReadAreLeftOutAndToldOnce()
    {
        QList<BookRow> rows = book();
        // Here the body is the long text, not the note, so the break hits the text the main pane
        // has to show. Section 3 is on page 6, the number the message must name.
        rows[2].body = QString(30000, u'Q');
        QVERIFY(m_reader.start(rows));
        // The rows list; reading the third one's text fails.
        QVERIFY(fixture::breakOverflowChain(m_reader.book, 'Q'));
        // The structure check's own offer is not what this is about.
        m_reader.platform->answers.enqueue(MsgAnswer::Yes);
        frmMain *main = m_reader.open();
        QVERIFY(main);
        // Section 4 comes after the damaged one, so finding it shows that reading went on past the
        // failure instead of stopping there.
        QVERIFY(parts::txtMain(main)->text().contains(QStringLiteral("Section <b>4</b>")));
        QVERIFY(!parts::txtMain(main)->text().contains(QStringLiteral("QQQ")));
        // Going forward and back shows the damaged section's page again, a second occasion for the
        // message that must pass in silence.
        parts::datMain(main)->nextButton()->click();
        parts::datMain(main)->previousButton()->click();

        // The structure check adds its own messages to the same list, so those about unreadable
        // sections are picked out by their wording before they are counted.
        QStringList told;
        for (const ScriptedPlatform::Message &message : std::as_const(m_reader.platform->messages))
            if (message.text.contains(QStringLiteral("could not be read")))
                told.append(message.text);
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].startsWith(QStringLiteral("Sections on page 6 could not be read")), qPrintable(told[0]));
        QVERIFY2(told[0].contains(QStringLiteral("damaged")), qPrintable(told[0]));
    }

    void garbageSettingsOpenTheWindow()
    {
        const QByteArray garbage = QByteArray("[Settings]\nFontName=No Such Font") + QByteArray(1, '\0')
            + QByteArray("\xff\nFontSize=30000\nParagraphsPerPage=-4\nForecolor=-1\nBackColor=2147483647\n"
                         "NoteHeight=-9\nBookMarkText0=Gone\nBookMarkID0=999999\nBookMarkSection0=x\n"
                         "BookMarkPage0=1\nViewNote=maybe\n");
        QVERIFY(fixture::writeFile(m_reader.settingsFile, garbage));
        ReaderSettings &s = m_reader.settings;
        {
            const SettingsStore store(m_reader.settingsFile);
            LoadSettings(store, s);
        }
        frmMain *main = m_reader.open();
        QVERIFY(main);
        QVERIFY(!parts::txtMain(main)->text().isEmpty());
        // A bookmark naming no section leaves the reader where it is.
        const qint64 before = main->place()->current();
        if (parts::mnuBookMark(main, 3)->isVisible())
            parts::mnuBookMark(main, 3)->trigger();
        QCOMPARE(main->place()->current(), before);
    }

    void settingsThatCannotBeSavedAreReportedOnce()
    {
        frmMain *main = m_reader.open();
        QVERIFY(main);
        QTRY_VERIFY(!storedCleanStamp().isEmpty());
        // A folder where the settings file belongs: no file can replace it.
        QVERIFY(QFile::remove(m_reader.settingsFile));
        QVERIFY(QDir().mkpath(m_reader.settingsFile));
        main->close();
        QVERIFY(QDir().rmdir(m_reader.settingsFile));
        QCOMPARE(m_reader.platform->messages.size(), 1);
        const ScriptedPlatform::Message message = m_reader.platform->messages.constFirst();
        QCOMPARE(message.style, MsgStyle::Exclamation);
        QCOMPARE(message.caption, AppTitle);
        QVERIFY2(message.text.contains(QStringLiteral("settings could not be saved")), qPrintable(message.text));
    }

    void lockedBookChangesNothingTheUserDidNotTouch()
    {
        QList<BookRow> rows = book();
        rows[0].note = QStringLiteral("The first section's own note.");
        QVERIFY(m_reader.start(rows));
        frmMain *main = m_reader.open();
        QVERIFY(main);
        QVERIFY(QTest::qWaitForWindowActive(main));
        const QString caption = main->windowTitle();
        const QString page = parts::txtMain(main)->text();

        // Another program holds the book while the user turns the page and the pointer crosses the note.
        HelperProcess locker({QStringLiteral("lock"), m_reader.book, QStringLiteral("1500")});
        QVERIFY(locker.started());
        QVERIFY(locker.waitFor("locked"));
        parts::datMain(main)->nextButton()->click();
        QTest::mouseMove(parts::txtNote(main)->viewport(), QPoint(10, 10));
        parts::txtMain(main)->setFocus();

        QCOMPARE(main->windowTitle(), caption);
        QCOMPARE(parts::txtMain(main)->text(), page);
        QCOMPARE(parts::txtNote(main)->text(), rows[0].note.value());
        QCOMPARE(main->place()->current(), qint64(1));
        QCOMPARE(m_reader.platform->messages.size(), 1);
        QVERIFY2(m_reader.platform->messages[0].text.contains(QStringLiteral("in use by another program")),
                 qPrintable(m_reader.platform->messages[0].text));

        // Once the lock is gone the same move goes through, and no note was written meanwhile.
        QVERIFY(locker.waitFor("released"));
        for (const BookRow &row : std::as_const(rows))
            QCOMPARE(fixture::readNote(m_reader.book, row.ID), row.note ? QVariant(*row.note) : QVariant());
        parts::datMain(main)->nextButton()->click();
        QCOMPARE(main->place()->current(), qint64(2));
        QCOMPARE(parts::txtNote(main)->text(), rows[1].note.value());
    }

    void workWaitingOutALockLeavesTheWindowPainting_data()
    {
        QTest::addColumn<bool>("search");
        QTest::addRow("the structure check") << false;
        QTest::addRow("a Find All search") << true;
    }

    /// Qt's painting hands a large fill in parts to Qt's own thread pool and
    /// waits for them on the window's thread. The reader's work that waits out
    /// another program's lock holds no thread of that pool, else the window
    /// would paint only once the lock has gone. That pool has one thread here,
    /// as on a machine of one core.
    void workWaitingOutALockLeavesTheWindowPainting()
    {
        QFETCH(bool, search);
        QThreadPool *qtPool = QThreadPool::globalInstance();
        const int threads = qtPool->maxThreadCount();
        qtPool->setMaxThreadCount(1);
        const auto restorePool = qScopeGuard([=] { qtPool->setMaxThreadCount(threads); });
        const BookTiming usual = bookTiming();
        bookTiming().openWaitMs = 60000;
        const auto restoreTiming = qScopeGuard([=] { bookTiming() = usual; });
        HelperProcess locker({QStringLiteral("lock"), m_reader.book, QStringLiteral("20000")});
        QVERIFY(locker.started());
        QVERIFY(locker.waitFor("locked"));

        QObject receiver;
        std::optional<StructureCheck> check;
        std::optional<FindAllSearch> finding;
        if (search) {
            finding.emplace();
            finding->start(m_reader.book, QStringLiteral("hope"), std::nullopt);
        } else {
            check.emplace(m_reader.book, &receiver, [](const QString &) {});
        }
        // A shade laid over a window's area, as the style shades its controls.
        QImage painted(1600, 1200, QImage::Format_RGB32);
        painted.fill(Qt::white);
        QPainter(&painted).fillRect(painted.rect(), QColor(0, 0, 0, 128));
        QCOMPARE(painted.pixelColor(800, 600).red(), 127);
        QVERIFY(!locker.hasSaid("released"));
        // The lock goes with its holder; the work then stops as it is dropped.
        locker.killHard();
        finding.reset();
        check.reset();
    }

    void noteSavedWhileTheBookIsLockedWaitsWithoutFreezingTheWindow_data()
    {
        QTest::addColumn<int>("tellAfterMs");
        QTest::addColumn<int>("messages");
        // 60000 ms is beyond the 10000 ms this test waits for the release, so no message is due;
        // 200 ms is meant to run out while the book is still held.
        QTest::addRow("a short lock passes unnoticed") << 60000 << 0;
        QTest::addRow("a long lock is told once") << 200 << 1;
    }

    void noteSavedWhileTheBookIsLockedWaitsWithoutFreezingTheWindow()
    {
        QFETCH(int, tellAfterMs);
        QFETCH(int, messages);
        // bookTiming() hands out a reference to shared values, so the usual ones are copied here
        // and put back by the last line.
        const BookTiming usual = bookTiming();
        bookTiming().tellAfterMs = tellAfterMs;
        bookTiming().retryMs = 50;
        frmMain *main = m_reader.open();
        QVERIFY(main);
        QVERIFY(QTest::qWaitForWindowActive(main));
        HelperProcess locker({QStringLiteral("lock"), m_reader.book, QStringLiteral("1500")});
        QVERIFY(locker.started());
        QVERIFY(locker.waitFor("locked"));

        // Capturing starts once the lock is held, so whatever was logged while the window opened
        // is not counted.
        const LogCapture log;
        parts::txtNote(main)->setFocus();
        QTest::keyClicks(parts::txtNote(main), "Typed under a lock");
        // Leaving the pane saves; the window is back at once, long before the lock goes.
        parts::txtMain(main)->setFocus();
        // A save that waited for the book inside the focus change would return after the release,
        // and the helper would already have said so.
        QVERIFY(!locker.hasSaid("released"));

        // The window's event loop runs meanwhile, as it does for a user.
        QTRY_VERIFY_WITH_TIMEOUT(locker.hasSaid("released"), 10000);
        // The release alone stores nothing: the next retry, 50 ms apart at this setting, has to
        // run first, so this waits too. The message count follows it so that late messages are
        // included.
        QTRY_COMPARE(fixture::readNote(m_reader.book, 1).toString(), QStringLiteral("Typed under a lock"));
        QCOMPARE(m_reader.platform->messages.size(), messages);
        if (messages)
            QVERIFY(m_reader.platform->messages[0].text.contains(QStringLiteral("in use by another program")));
        // Tried again many times over, logged twice: when the lock began and when the note was stored.
        QCOMPARE(log.messages().size(), 2);
        bookTiming() = usual;
    }

    void textsAreShownAsPlainText()
    {
        frmMain *main = m_reader.open();
        QVERIFY(main);
        QVERIFY(parts::txtMain(main)->text().contains(QStringLiteral("<b>1</b> &amp;")));
        // QLabel's default format guesses whether a text is markup, so a label that merely looks
        // right today is not enough: plain text must be set on it.
        for (QLabel *label : main->findChildren<QLabel *>())
            if (!label->text().isEmpty())
                QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->objectName() + label->text()));
    }
};

QTEST_MAIN(tst_faultsreader)
#include "tst_faultsreader.moc"
