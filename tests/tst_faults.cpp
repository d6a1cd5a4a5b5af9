// The fault suite: killed writers, full disks, locks, leftover journals, bad
// book files, garbage settings and nasty search texts, on real files.
#include "bookdb/book.h"
#include "bookdb/bookhighlights.h"
#include "bookdb/criteria.h"
#include "bookdb/sqlite.h"
#include "bookdb/structurecheck.h"
#include "feast/feastwritings.h"
#include "notes/notesearch.h"
#include "output/ansifile.h"
#include "output/pagetext.h"
#include "reader/readingplace.h"
#include "search/findtext.h"
#include "search/querybuilder.h"
#include "settings/displaysettings.h"
#include "settings/settingsio.h"
#include "settings/settingsstore.h"
#include "support/booksql.h"
#include "support/files.h"
#include "support/fixturebook.h"
#include "support/helperprocess.h"
#include "support/openbook.h"

#include <QColor>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>
#include <optional>
#include <unistd.h>

namespace {

/// Must equal the helper's own rule for the note of round n.
QString noteOfRound(int n)
{
    // Round 1 gives "round 1 " and 8419 times the letter b; round 3 gives 4257 times the letter d.
    // Lengths run from 500 to 20499 letters, so successive rounds differ in size as well as
    // content, and a note mixed from two rounds equals neither.
    return QStringLiteral("round %1 ").arg(n) + QString(500 + (n * 7919) % 20000, QChar(u'a' + n % 26));
}

// A file that cannot be opened gives an empty array, while an empty file gives a real hash.
// Comparing two results therefore also tells whether a file has appeared or vanished in between.
QByteArray checksum(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// IDs run from 1 and pages from 4, and no row is given a note. The list counts from 0, so rows[1]
// in the tests is the section with ID 2.
QList<BookRow> smallBook(int rows)
{
    QList<BookRow> book;
    for (int id = 1; id <= rows; ++id)
        book.append(fixture::row(id, 3 + id, QStringLiteral("Section %1 of the book.").arg(id)));
    return book;
}

/// What a quick check of the file says, through a connection of its own.
QString quickCheckOf(const QString &path)
{
    Book source;
    source.setDatabaseName(path);
    // An empty answer means that the check found nothing wrong.
    return source.quickCheck();
}

int runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Gives -1 when the tool cannot be started, takes longer than 30 seconds or crashes, so
    // callers need only compare with 0.
    if (!process.waitForFinished(30000))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

/// A small tmpfs mounted for one test: full disks and read-only media, for real.
class TmpfsMount {
public:
    TmpfsMount(const QString &dir, const QString &size)
        : m_dir(dir)
    {
        // True only when the folder could be made and mount reported success. Anything else, such
        // as missing rights, leaves the test to be skipped.
        m_mounted = QDir().mkpath(dir)
            && runTool(QStringLiteral("mount"),
                       {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                        QStringLiteral("size=") + size, QStringLiteral("tmpfs"), dir})
                == 0;
    }
    ~TmpfsMount()
    {
        // Unmounts only what this object mounted. The lazy unmount detaches the folder even if a
        // file on it is still open, so the temporary folder around it can be removed at the end of
        // the suite.
        if (m_mounted)
            runTool(QStringLiteral("umount"), {QStringLiteral("-l"), m_dir});
    }
    bool ok() const { return m_mounted; }
    bool makeReadOnly()
    {
        // What is already on the mount stays there, so a test writes its book first and then calls
        // this.
        return runTool(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro"), m_dir}) == 0;
    }

private:
    QString m_dir;
    bool m_mounted = false;
};

// A macro and not a function, because QSKIP returns from the function it stands in: here that must
// be the test itself.
#define MOUNT_OR_SKIP(mount)                                                                                           \
    if (!(mount).ok())                                                                                                 \
        QSKIP("a tmpfs cannot be mounted here (needs root and mount rights); the full-disk and read-only "             \
              "cases run in CI");

/// Fills a file system up to its last bytes.
void fillUp(const QString &path)
{
    QFile filler(path);
    if (!filler.open(QIODevice::WriteOnly))
        return;
    const QByteArray block(4096, 'f');
    // The flush after each block matters: QFile keeps written bytes in a buffer, and the full disk
    // is noticed only when they are handed on. Either call failing ends the loop.
    while (filler.write(block) == block.size() && filler.flush()) { }
    // The last partial block too.
    while (filler.write("f", 1) == 1 && filler.flush()) { }
}

/// A plain reference for the matcher, without regard to case, both sides
/// canonically composed: pieces between stars found in order, or, for the
/// other wildcards, the pattern as a regular expression.
bool referenceLike(const QString &pattern, const QString &text)
{
    // Composing before folding makes an e with a combining accent equal to the single accented
    // letter, in either case.
    const QString p = pattern.normalized(QString::NormalizationForm_C).toCaseFolded();
    const QString t = text.normalized(QString::NormalizationForm_C).toCaseFolded();
    if (!p.contains(QRegularExpression(QStringLiteral("[?#\\[]")))) {
        // The pattern *cat* splits into an empty piece, cat and an empty piece. The empty ones fit
        // at the start and end of any text, so the middle one decides.
        const QStringList pieces = p.split(u'*');
        qsizetype from = 0;
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            const QString &piece = pieces[i];
            // The first piece must open the text, the last must close it, and those between are
            // taken at their next place from where the one before ended. The size test keeps the
            // last piece from overlapping: ab*bc does not fit abc, since bc would begin at 1 while
            // the search has already reached 2.
            const qsizetype at = i == 0 ? (t.startsWith(piece) ? 0 : -1)
                : i == pieces.size() - 1
                ? (t.size() - piece.size() >= from && t.endsWith(piece) ? t.size() - piece.size() : -1)
                : t.indexOf(piece, from);
            if (at < 0)
                return false;
            from = at + piece.size();
        }
        return true;
    }
    QString expression;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QChar c = p[i];
        if (c == u'*') {
            expression += QStringLiteral(".*");
        } else if (c == u'?') {
            expression += QStringLiteral(".");
        } else if (c == u'#') {
            // A number sign in the pattern stands for one digit.
            expression += QStringLiteral("\\d");
        } else if (c == u'[' && p.indexOf(u']', i + 2) > i) {
            // The closing bracket is looked for two places on, so a set holds at least one
            // character. An opening bracket without such a close falls to the last branch and
            // stands for itself.
            const qsizetype close = p.indexOf(u']', i + 2);
            // For [bc]at with the bracket at 0, the close is at 3 and the set is bc.
            QString set = p.mid(i + 1, close - i - 1);
            const bool negated = set.startsWith(u'!');
            if (negated)
                set.remove(0, 1);
            // Escaping keeps signs inside the set from gaining a meaning of their own in the
            // expression. The hyphen is then given back its meaning, so a range such as a-z still
            // works.
            expression += QStringLiteral("[") + (negated ? QStringLiteral("^") : QString())
                + QRegularExpression::escape(set).replace(QStringLiteral("\\-"), QStringLiteral("-"))
                + QStringLiteral("]");
            // The loop's own step then moves on to the character after the bracket.
            i = close;
        } else {
            expression += QRegularExpression::escape(QString(c));
        }
    }
    // The pattern must cover the text from end to end, and a star may also run across line breaks.
    const QRegularExpression re(QRegularExpression::anchoredPattern(expression),
                                QRegularExpression::CaseInsensitiveOption
                                    | QRegularExpression::DotMatchesEverythingOption);
    return re.match(t).hasMatch();
}

/// The IDs of a book's rows whose field matches, as the book finds them.
QList<qint64> idsFound(const QString &book, const Criteria &criteria)
{
    Book source;
    source.setDatabaseName(book);
    const Answer<Keyset> ids = source.sectionIds(criteria);
    // A search that fails gives the one ID -1, which no test book contains, so it cannot pass for
    // a search that found nothing.
    return ids ? ids->toList() : QList<qint64>{-1};
}

} // namespace

// Runs real faults against real files in one temporary folder. The usual course is to build a
// book, harm it or let a helper process die while writing to it, then open it again and compare
// what is left with what was noted beforehand. Functions ending in _data supply the rows for the
// test of the same name.
class tst_faults : public QObject {
    Q_OBJECT

private:
    // Shared by all the tests and removed with the suite, so a test that runs for several rows
    // either names its files by row or writes them anew.
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

    /// Every chance the suite takes (how long a writer lives before it is
    /// killed, the bytes of a garbage file) is drawn from this one generator.
    /// Its seed is printed at the start of each run; to replay a failure, run
    /// the suite again with TREVOK_FAULT_SEED set to that seed. The same test
    /// functions, in the same order, then draw the same numbers; only the
    /// processes' own timing still varies.
    QRandomGenerator m_chance;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        quint32 seed = QRandomGenerator::system()->generate();
        if (qEnvironmentVariableIsSet("TREVOK_FAULT_SEED")) {
            bool ok = false;
            // Text that is not a number fails the run at once. It would otherwise turn into seed 0
            // and replay something other than what was asked for.
            seed = qEnvironmentVariable("TREVOK_FAULT_SEED").toUInt(&ok);
            QVERIFY2(ok, "TREVOK_FAULT_SEED must be a whole number from 0 to 4294967295");
        }
        // Seeded before any test draws from it, so the draws depend on the seed and on which tests
        // run.
        m_chance.seed(seed);
        qInfo("Random seed %u (TREVOK_FAULT_SEED=%u replays this run)", seed, seed);
    }

    // --- Killed writers -------------------------------------------------------

    void killedNoteWriterLeavesEachNoteAsLastCommitted()
    {
        const int rows = 4;
        const QString book = path(QStringLiteral("killed.mdb"));
        QVERIFY(fixture::writeBook(book, smallBook(rows)));
        // Kept across all the kills, because each new writer goes on with the book as the last one
        // left it.
        QMap<int, QString> committed; // row ID -> note
        int round = 0;
        for (int kill = 0; kill < 20; ++kill) {
            HelperProcess writer({QStringLiteral("notes"), book, QString::number(rows)});
            QVERIFY(writer.started());
            // Waits for a first finished round, so the kill falls on a writer that is at work and
            // not on one still starting.
            QVERIFY(writer.waitFor("done"));
            // Between 1 and 59 milliseconds, so the kills land at different points of a save.
            QThread::msleep(m_chance.bounded(1, 60));
            writer.killHard();
            const int done = writer.lastRound("done");
            const int begun = writer.lastRound("begin");
            QVERIFY(done > 0);
            // With 4 rows, rounds 1 to 5 go to rows 2, 3, 4, 1 and 2. Going through them in order
            // leaves the latest note for each row.
            for (int n = 1; n <= done; ++n)
                committed[1 + n % rows] = noteOfRound(n);
            // Reported done or not, the round in flight may have reached the disk whole.
            QVERIFY2(quickCheckOf(book).isEmpty(), qPrintable(quickCheckOf(book)));
            for (int id = 1; id <= rows; ++id) {
                const QVariant stored = fixture::readNote(book, id);
                // With round 5 done and round 6 begun, row 1 + 6 % 4 = 3 is the one in doubt. The
                // other rows must hold exactly what was last reported.
                const bool inFlight = begun > done && 1 + begun % rows == id;
                if (inFlight && stored.toString() == noteOfRound(begun)) {
                    // From here on this note counts as saved, so later kills must not lose it. If
                    // the round did not reach the disk, the row is held to its earlier note below.
                    committed[id] = noteOfRound(begun);
                    continue;
                }
                if (committed.contains(id))
                    QVERIFY2(stored.toString() == committed[id],
                             qPrintable(QStringLiteral("row %1 after kill %2").arg(id).arg(kill)));
                else
                    QVERIFY(stored.isNull());
            }
            round += done;
        }
        QVERIFY(round > 0);
        // A journal may still lie beside the book after the last kill, provided that the book
        // checks out as sound with it there.
        QVERIFY(!QFile::exists(book + QStringLiteral("-journal")) || quickCheckOf(book).isEmpty());
    }

    void killedHighlightWriterKeepsEveryHighlightItCommitted()
    {
        const int rows = 3;
        const QString book = path(QStringLiteral("killed-highlights.mdb"));
        QVERIFY(fixture::writeBook(book, smallBook(rows)));
        QMap<QString, QString> committed; // words -> note
        for (int kill = 0; kill < 10; ++kill) {
            // Makes the words differ from one writer to the next, as in "run3 7" for the seventh
            // round of the fourth. Without it, the rounds of a later writer would fall on the same
            // keys.
            const QString run = QStringLiteral("run%1").arg(kill);
            HelperProcess writer({QStringLiteral("highlights"), book, QString::number(rows), run});
            QVERIFY(writer.started());
            QVERIFY2(writer.waitFor("done"), writer.story().constData());
            QThread::msleep(m_chance.bounded(1, 60));
            writer.killHard();
            const int done = writer.lastRound("done");
            const int begun = writer.lastRound("begin");
            for (int n = 1; n <= done; ++n)
                committed.insert(QStringLiteral("%1 %2").arg(run).arg(n), noteOfRound(n));
            QVERIFY2(quickCheckOf(book).isEmpty(), qPrintable(quickCheckOf(book)));

            const QList<bookhighlights::Highlight> read = fixture::readHighlights(book);
            QMap<QString, QString> found;
            for (const bookhighlights::Highlight &highlight : read)
                found.insert(highlight.words, highlight.note);
            // The round in flight may have reached the disk whole, and then counts as committed.
            const QString inFlight = QStringLiteral("%1 %2").arg(run).arg(begun);
            // The round in flight may be there or not, but if it is there its note must be whole.
            if (begun > done && found.contains(inFlight)) {
                QCOMPARE(found.value(inFlight), noteOfRound(begun));
                committed.insert(inFlight, noteOfRound(begun));
            }
            // The list is counted as read, since the map would merge two highlights with the same
            // words and hide a double one.
            QCOMPARE(read.size(), committed.size());
            QVERIFY(found == committed);
        }
    }

    void killedSettingsWriterLeavesAWholeFile()
    {
        const QString file = path(QStringLiteral("killed.conf"));
        for (int kill = 0; kill < 20; ++kill) {
            HelperProcess writer({QStringLiteral("settings"), file});
            QVERIFY(writer.started());
            QVERIFY2(writer.waitFor("done"), writer.story().constData());
            QThread::msleep(m_chance.bounded(1, 60));
            writer.killHard();
            const int done = writer.lastRound("done");
            const int begun = writer.lastRound("begin");
            const SettingsStore store(file);
            const int stored = store.read(QStringLiteral("Round"), QString()).toInt();
            // Either the last reported round or the one in flight is right. A missing or
            // unreadable value would read as 0, which fails because at least one round was done.
            QVERIFY2(stored == done || stored == begun,
                     qPrintable(QStringLiteral("round %1, done %2, begun %3").arg(stored).arg(done).arg(begun)));
            // Both values are saved in the same round, so a payload from another round would mean
            // a file mixed from two saves.
            QCOMPARE(store.read(QStringLiteral("Payload"), QString()), noteOfRound(stored));
        }
    }

    // --- Full disks, read-only media, locks, journals --------------------------

    void fullDiskFailsTheNoteSaveAndKeepsTheBookSound()
    {
        const QString dir = path(QStringLiteral("full"));
        // Roomy enough for the book and the long note together once the filler is gone, yet
        // quickly filled.
        TmpfsMount mount(dir, QStringLiteral("512k"));
        MOUNT_OR_SKIP(mount);
        const QString book = dir + QStringLiteral("/book.mdb");
        QVERIFY(fixture::writeBook(book, smallBook(3)));
        Book source;
        source.setDatabaseName(book);
        // A note saved while there is room gives the refused save something to preserve.
        QVERIFY(source.writeNote(2, QStringLiteral("kept")));
        fillUp(dir + QStringLiteral("/filler"));

        // With the disk full, neither the journal nor the new pages find room. The save must
        // report that, and the note before it must still be readable.
        const Done refused = source.writeNote(2, QString(200000, u'n'));
        QVERIFY(!refused);
        QVERIFY(!refused.error.isEmpty());
        QCOMPARE(fixture::readNote(book, 2).toString(), QStringLiteral("kept"));
        QVERIFY(quickCheckOf(book).isEmpty());

        // Room again: the same save goes through.
        QVERIFY(QFile::remove(dir + QStringLiteral("/filler")));
        // Uses the same open book as the refused save, which shows that the failure did not leave
        // it stuck in a half-done transaction.
        QVERIFY(source.writeNote(2, QString(200000, u'n')));
        source.close();
        QCOMPARE(fixture::readNote(book, 2).toString(), QString(200000, u'n'));
    }

    void fullDiskFailsTheExportAndKeepsTheOldFile()
    {
        const QString dir = path(QStringLiteral("fullexport"));
        TmpfsMount mount(dir, QStringLiteral("256k"));
        MOUNT_OR_SKIP(mount);
        const QString file = dir + QStringLiteral("/page.txt");
        QVERIFY(fixture::writeFile(file, "old content\r\n"));
        // With no room left, new content cannot be written out in full, so the old file has to
        // last until the new one is complete.
        fillUp(dir + QStringLiteral("/filler"));
        QString reason;
        QVERIFY(!ansifile::save(file, QByteArray(100000, 'x'), &reason));
        QVERIFY(!reason.isEmpty());
        QCOMPARE(fixture::readFile(file), QByteArray("old content\r\n"));
        // Just these two names: the failed save may not leave a partly written file behind.
        QCOMPARE(QDir(dir).entryList(QDir::Files), (QStringList{QStringLiteral("filler"), QStringLiteral("page.txt")}));
    }

    void fileInAFolderThatCannotBeWrittenIsWrittenInPlace()
    {
        // A folder that is not the writer's own, holding a file that is.
        const QString dir = path(QStringLiteral("shared-folder"));
        QVERIFY(QDir().mkpath(dir));
        const QString file = dir + QStringLiteral("/feast.txt");
        QVERIFY(fixture::writeFile(file, "last year's readings\r\n"));
        // Permissions do not hold root back, so for root the same situation is made by changing
        // the owner and the acting user.
        const bool root = ::geteuid() == 0;
        if (root) {
            // Root may write anywhere: the save runs as another user, as a reader would.
            QVERIFY(QFile::setPermissions(m_dir.path(),
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                              | QFileDevice::ExeGroup | QFileDevice::ExeOther));
            QCOMPARE(::chown(QFile::encodeName(file).constData(), 65534, 65534), 0);
        } else {
            // Without write permission on the folder no new file can be made in it, while the file
            // itself stays writable.
            QVERIFY(QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        QString reason;
        bool saved = false;
        {
            // The switch holds for the whole process, so it covers nothing but the save and is
            // undone right after it.
            if (root)
                QCOMPARE(::seteuid(65534), 0);
            saved = ansifile::save(file, "this year's readings\r\n", &reason);
            if (root)
                QCOMPARE(::seteuid(0), 0);
        }
        // Put back before the results are checked, since a failed check returns at once and the
        // folder could then not be cleaned up.
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY2(saved, qPrintable(reason));
        QCOMPARE(fixture::readFile(file), QByteArray("this year's readings\r\n"));
        // Hidden files are listed too, because a leftover temporary file might have such a name.
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("feast.txt")});
    }

    void readOnlyBookOpensForReadingAndRefusesNotes()
    {
        const QString dir = path(QStringLiteral("media"));
        TmpfsMount mount(dir, QStringLiteral("1m"));
        MOUNT_OR_SKIP(mount);
        const QString book = dir + QStringLiteral("/book.mdb");
        QList<BookRow> rows = smallBook(3);
        rows[1].note = QStringLiteral("A note on the disc.");
        QVERIFY(fixture::writeBook(book, rows));
        // Comes after the book is written and before its checksum is taken, so what follows meets
        // a medium that takes no changes at all.
        QVERIFY(mount.makeReadOnly());
        const QByteArray before = checksum(book);

        fixture::OpenBook source;
        QVERIFY(source.open(book));
        QVERIFY(source.book.isReadOnly());
        // Places count from 0, so place 1 is the section with ID 2, the one that was given the
        // note.
        QVERIFY(source.place.showAt(1, ReadingPlace::Move::Step));
        QCOMPARE(source.place.row().note, std::optional<QString>(QStringLiteral("A note on the disc.")));
        const Done refused = source.book.writeNote(2, QStringLiteral("changed"));
        QVERIFY(!refused);
        QVERIFY(!refused.error.isEmpty());
        // Closed before the comparison, so that closing, too, is shown to leave the file as it
        // was.
        source.book.close();
        QCOMPARE(checksum(book), before);
    }

    void lockHeldLongerThanTheTimeoutFailsThenTheRetrySaves()
    {
        const QString book = path(QStringLiteral("locked.mdb"));
        QVERIFY(fixture::writeBook(book, smallBook(3)));
        Book source;
        source.setDatabaseName(book);
        // Opened before the lock is taken, so that the refusal comes from the save and not from
        // opening the book.
        QVERIFY(source.open());
        // Held well past the moment a save waits.
        HelperProcess locker({QStringLiteral("lock"), book, QStringLiteral("1500")});
        QVERIFY(locker.started());
        QVERIFY(locker.waitFor("locked"));
        // Must give up while the lock is still held, that is within the helper's 1500
        // milliseconds. A longer wait would let the save succeed and fail this test.
        const Done refused = source.writeNote(1, QStringLiteral("typed while locked"));
        QVERIFY(!refused);
        QVERIFY2(refused.error.contains(QStringLiteral("locked")), qPrintable(refused.error));
        QVERIFY(locker.waitFor("released"));
        QVERIFY(locker.finish());
        // The same text through the same open book: a refusal must leave it usable for another
        // try.
        QVERIFY(source.writeNote(1, QStringLiteral("typed while locked")));
        QCOMPARE(fixture::readNote(book, 1).toString(), QStringLiteral("typed while locked"));
    }

    void noReadLockIsHeldBetweenActions()
    {
        const QString book = path(QStringLiteral("reads.mdb"));
        QVERIFY(fixture::writeBook(book, smallBook(5)));
        fixture::OpenBook source;
        QVERIFY(source.open(book));
        QVERIFY(source.place.showAt(1, ReadingPlace::Move::Step));
        // Opening, showing and searching are the three actions that read. Each has to let go of
        // its lock once it has its answer, although the book itself stays open.
        QVERIFY(source.find(Criteria::like(BookField::Body, QStringLiteral("*4*")), true, false) > 0);
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open_v2(book.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        sqlite::DbHandle other(db);
        QString error;
        // An exclusive transaction can start only when no other connection holds even a read lock.
        // This connection has no waiting time set, so a lock left behind shows at once as an
        // error.
        QVERIFY2(sqlite::execute(db, "BEGIN EXCLUSIVE; COMMIT;", &error), qPrintable(error));
    }

    void crashLeftoverJournalIsRolledBackOnOpen()
    {
        const QString book = path(QStringLiteral("journal.mdb"));
        QList<BookRow> rows = smallBook(6);
        rows[2].note = QStringLiteral("before the crash");
        QVERIFY(fixture::writeBook(book, rows));
        {
            HelperProcess crasher({QStringLiteral("crash"), book});
            QVERIFY(crasher.started());
            // The helper speaks up after writing and before committing, so the kill leaves a
            // transaction half done.
            QVERIFY(crasher.waitFor("written"));
            crasher.killHard();
        }
        // Without the journal there would be nothing to roll back and the checks below would prove
        // nothing.
        QVERIFY(QFile::exists(book + QStringLiteral("-journal")));
        fixture::OpenBook source;
        QVERIFY(source.open(book));
        QCOMPARE(source.ids().size(), 6);
        source.book.close();
        // Row 3 has its old note again and row 1 has none, just as the book was first written.
        QCOMPARE(fixture::readNote(book, 3).toString(), QStringLiteral("before the crash"));
        QVERIFY(fixture::readNote(book, 1).isNull());
        QVERIFY(quickCheckOf(book).isEmpty());
    }

    void crashWhileACommitExtendsTheFileIsRolledBackOnOpen()
    {
        const QString book = path(QStringLiteral("extending.mdb"));
        QList<BookRow> rows = smallBook(4);
        rows[1].note = QStringLiteral("the note before");
        QVERIFY(fixture::writeBook(book, rows));
        {
            HelperProcess crasher({QStringLiteral("crash-extending"), book});
            QVERIFY(crasher.started());
            QVERIFY(crasher.waitFor("opened"));
            // This helper is not killed from here but is expected to end badly by itself, in the
            // middle of its commit.
            QVERIFY(!crasher.finish());
        }
        // What the crash left: the header counts pages the file does not hold yet, and the journal.
        const QByteArray header = fixture::readFile(book).left(100);
        // SQLite keeps the page size in bytes 16 and 17, high byte first: 0x10 and 0x00 make 4096.
        // The casts keep a byte above 127 from turning negative.
        const qint64 pageSize = (quint8(header[16]) << 8) | quint8(header[17]);
        // The number of pages the database should have, stored at byte 28, also high byte first.
        const qint64 pages = qFromBigEndian<quint32>(header.constData() + 28);
        // Proves that the crash came at the intended moment: the header already promises more
        // bytes than the file has.
        QVERIFY2(
            pageSize * pages > QFileInfo(book).size(),
            qPrintable(
                QStringLiteral("%1 pages of %2 in %3 bytes").arg(pages).arg(pageSize).arg(QFileInfo(book).size())));
        QVERIFY(QFile::exists(book + QStringLiteral("-journal")));

        fixture::OpenBook source;
        QVERIFY(source.open(book));
        QCOMPARE(source.ids().size(), 4);
        source.book.close();
        QCOMPARE(fixture::readNote(book, 2).toString(), QStringLiteral("the note before"));
        QVERIFY(quickCheckOf(book).isEmpty());
    }

    // --- Bad book files -------------------------------------------------------

    void badBookIsRefusedWithItsReason_data()
    {
        // Chooses the branch that spoils the book; the other column is a piece of the message the
        // reader must then get.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        QTest::addRow("garbage") << "garbage"
                                 << "not a book";
        QTest::addRow("0 bytes") << "empty"
                                 << "empty (0 bytes)";
        QTest::addRow("missing") << "missing"
                                 << "does not exist";
        QTest::addRow("truncated") << "truncated"
                                   << "shorter than it should be";
        QTest::addRow("no book table") << "no table"
                                       << "tblMain is missing";
        QTest::addRow("missing columns") << "columns"
                                         << "lacks the column(s): roman, note";
        // The table is in the log alone: the engine folds the log in when it turns the book's journal.
        QTest::addRow("write-ahead log, lacking the notes") << "log columns"
                                                            << "lacks the column(s): note";
        QTest::addRow("no sections") << "no rows"
                                     << "holds no sections";
        QTest::addRow("flipped byte in a page header") << "flipped"
                                                       << "damaged";
    }

    void badBookIsRefusedWithItsReason()
    {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        // Each kind of damage gets a file of its own, such as bad-no-table.mdb.
        const QString book =
            path(QStringLiteral("bad-") + QString(damage).replace(u' ', u'-') + QStringLiteral(".mdb"));
        QFile::remove(book);
        QList<BookRow> rows;
        // 400 sections with repeated text spread the table over many pages, so that cutting the
        // file in half takes away pages the book needs.
        for (int id = 1; id <= 400; ++id)
            rows.append(fixture::row(
                id, id, QStringLiteral("Body text of section %1, long enough to fill pages. ").arg(id).repeated(4)));
        if (damage == QLatin1String("garbage")) {
            QByteArray junk(8192, '\0');
            // Drawn from the seeded generator, so a replay with the same seed writes the same
            // bytes.
            for (qsizetype i = 0; i < junk.size(); ++i)
                junk[i] = char(m_chance.bounded(256));
            QVERIFY(fixture::writeFile(book, junk));
        } else if (damage == QLatin1String("empty")) {
            QVERIFY(fixture::writeFile(book, QByteArray()));
        } else if (damage == QLatin1String("truncated")) {
            QVERIFY(fixture::writeBook(book, rows));
            QVERIFY(QFile::resize(book, QFileInfo(book).size() / 2));
        } else if (damage == QLatin1String("no table") || damage == QLatin1String("columns")) {
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open(book.toUtf8().constData(), &db), SQLITE_OK);
            sqlite::DbHandle handle(db);
            // One spoilt book has the right table without roman and note, the two columns named in
            // the message. The other has no tblMain at all.
            QVERIFY(sqlite::execute(db,
                                    damage == QLatin1String("columns")
                                        ? "CREATE TABLE tblMain(ID INTEGER PRIMARY KEY, page INTEGER, body TEXT)"
                                        : "CREATE TABLE other(x)"));
        } else if (damage == QLatin1String("log columns")) {
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open(book.toUtf8().constData(), &db), SQLITE_OK);
            sqlite::DbHandle handle(db);
            // The log is switched on first, so the table and its one row go into it and the main
            // file does not yet know them.
            QVERIFY(sqlite::execute(db,
                                    "PRAGMA journal_mode=WAL;"
                                    "CREATE TABLE tblMain(ID INTEGER PRIMARY KEY, page INTEGER, roman TEXT, body TEXT);"
                                    "INSERT INTO tblMain VALUES(1, 3, NULL, 'Only words.');"));
            // A writer that ended without folding its log in, as a killed one does.
            QCOMPARE(sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr), SQLITE_OK);
        } else if (damage == QLatin1String("no rows")) {
            QVERIFY(fixture::writeBook(book, {}));
        } else if (damage == QLatin1String("flipped")) {
            QVERIFY(fixture::writeBook(book, rows));
            QByteArray bytes = fixture::readFile(book);
            // The first page takes up bytes 0 to pageSize - 1, so the byte at pageSize is the
            // first of the second page, where its type is kept.
            const int pageSize = (quint8(bytes[16]) << 8) | quint8(bytes[17]);
            // The table's root (the first page after the schema) is read when the
            // book opens: make its page type invalid.
            bytes[pageSize] = char(0x6b);
            QVERIFY(fixture::writeFile(book, bytes));
        }
        // The book and what lies beside it: a refused file is left exactly as it was.
        const QStringList files{book, book + QStringLiteral("-wal"), book + QStringLiteral("-shm"),
                                book + QStringLiteral("-journal")};
        // Makes sure that the log really was left beside the book, or the case would test an
        // ordinary file.
        if (damage == QLatin1String("log columns"))
            QVERIFY(QFile::exists(files[1]) && QFile::exists(files[2]));
        QList<QByteArray> before;
        for (const QString &file : files)
            before.append(checksum(file));
        // Checksums cover the four known names. The listing also catches any other file left in
        // the folder.
        const QStringList filesBefore = QDir(m_dir.path()).entryList(QDir::Files);

        Book source;
        source.setDatabaseName(book);
        // The first request is what opens and examines the book, so the refusal comes back as its
        // answer.
        const Answer<Keyset> refused = source.sectionIds();
        QVERIFY(!refused);
        QVERIFY2(refused.error.contains(reason), qPrintable(refused.error));
        // Closed before the files are compared, because closing could also fold in a log or delete
        // a file.
        source.close();
        for (qsizetype i = 0; i < files.size(); ++i)
            QVERIFY2(checksum(files[i]) == before[i], qPrintable(files[i]));
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), filesBefore);
    }

    void soundBookWithAWriteAheadLogOpens_data()
    {
        QTest::addColumn<bool>("copyPossible");
        QTest::addRow("checked on a copy") << true;
        // The temporary folder cannot take a copy: a sound book is not refused for that.
        QTest::addRow("no room for a copy") << false;
    }

    void soundBookWithAWriteAheadLogOpens()
    {
        QFETCH(bool, copyPossible);
        const QString book = path(QStringLiteral("log-%1.mdb").arg(copyPossible));
        QList<BookRow> rows = smallBook(3);
        // This note is in the main file and the one for row 3 is added in the log alone, so the
        // two together show that opening loses neither.
        rows[1].note = QStringLiteral("a note written before the log was folded in");
        QVERIFY(fixture::writeBook(book, rows));
        {
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open(book.toUtf8().constData(), &db), SQLITE_OK);
            sqlite::DbHandle handle(db);
            QVERIFY(
                sqlite::execute(db, "PRAGMA journal_mode=WAL; UPDATE tblMain SET note='only in the log' WHERE ID=3;"));
            // Closing the last connection would normally fold the log into the book and delete it.
            // This leaves it in place for the reader to find.
            QCOMPARE(sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr), SQLITE_OK);
        }
        QVERIFY(QFile::exists(book + QStringLiteral("-wal")));
        // Kept so that it can be put back: the variable belongs to the whole process and later
        // tests use it too.
        const QByteArray tmp = qgetenv("TMPDIR");
        // A file where the temporary folder should be: nothing can be made in it, even by root.
        const QString notAFolder = path(QStringLiteral("not-a-folder"));
        QVERIFY(fixture::writeFile(notAFolder, "a file"));
        if (!copyPossible)
            qputenv("TMPDIR", notAFolder.toUtf8());
        fixture::OpenBook source;
        const bool opened = source.open(book);
        // Restored before the result is checked, since a failed check would return and leave the
        // broken setting for the tests that follow.
        qputenv("TMPDIR", tmp);
        QVERIFY(opened);
        QCOMPARE(source.ids().size(), 3);
        source.book.close();
        QCOMPARE(fixture::readNote(book, 3).toString(), QStringLiteral("only in the log"));
        QCOMPARE(fixture::readNote(book, 2).toString(), rows[1].note.value());
        // The reader keeps its books in one file.
        QVERIFY(!QFile::exists(book + QStringLiteral("-wal")));
    }

    void damageFoundOnlyByTheStructureCheckIsReported()
    {
        const QString book = path(QStringLiteral("overflow.mdb"));
        QList<BookRow> rows = smallBook(3);
        // Too long to fit beside the other data on its page, so it runs on through a chain of
        // overflow pages, the chain that is broken below.
        rows[1].note = QString(30000, u'Q');
        QVERIFY(fixture::writeBook(book, rows));
        // Sound up to here, so what is found later comes from the broken link alone.
        QVERIFY(quickCheckOf(book).isEmpty());
        // The rows still list, but the structure check finds the bad link.
        QVERIFY(fixture::breakOverflowChain(book, 'Q'));
        fixture::OpenBook source;
        QVERIFY(source.open(book));
        QCOMPARE(source.ids().size(), 3);
        const QString problems = source.book.quickCheck();
        QVERIFY(!problems.isEmpty());

        // Run in the background, the check hands the same finding to the receiver's
        // thread; a check stopped before it is read hands over nothing.
        QObject receiver;
        // Tells "nothing heard yet" from an empty finding, which would mean a sound book.
        std::optional<QString> reported;
        QThread *reportedOn = nullptr;
        {
            const StructureCheck check(book, &receiver, [&](const QString &found) {
                reported = found;
                reportedOn = QThread::currentThread();
            });
            // Waiting this way runs the event loop, which the finding needs in order to reach the
            // receiver in this thread.
            QTRY_VERIFY(reported.has_value());
        }
        QCOMPARE(*reported, problems);
        QCOMPARE(reportedOn, QThread::currentThread());
        bool stoppedReported = false;
        {
            // Destroyed as soon as it is made, so it has been stopped before any event could be
            // delivered here.
            const StructureCheck stopped(book, &receiver, [&](const QString &) { stoppedReported = true; });
        }
        // Delivers whatever might still be queued for the receiver, so that a late report would be
        // caught by the check after it.
        QCoreApplication::sendPostedEvents(&receiver);
        QVERIFY(!stoppedReported);
        // The receiver may drop the check as it hears of it, as the main window does.
        std::unique_ptr<StructureCheck> dropped;
        std::optional<QString> heard;
        dropped = std::make_unique<StructureCheck>(book, &receiver, [&](const QString &found) {
            heard = found;
            // Destroys the check from inside its own callback, which the class has to survive.
            // What was found is stored first.
            dropped.reset();
        });
        QTRY_VERIFY(!dropped);
        QCOMPARE(heard, problems);
    }

    void structureCheckWaitsOutALockInsteadOfCallingItDamage()
    {
        const QString book = path(QStringLiteral("checklocked.mdb"));
        QVERIFY(fixture::writeBook(book, smallBook(3)));
        // The lock is taken before the check starts and is let go after 800 milliseconds, so the
        // check is sure to meet it.
        HelperProcess locker({QStringLiteral("lock"), book, QStringLiteral("800")});
        QVERIFY(locker.started());
        QVERIFY(locker.waitFor("locked"));
        QObject receiver;
        std::optional<QString> reported;
        const StructureCheck check(book, &receiver, [&](const QString &found) { reported = found; });
        QTRY_VERIFY_WITH_TIMEOUT(reported.has_value(), 20000);
        // An empty finding: the check waited and then found the book sound, and did not report the
        // lock as a problem.
        QCOMPARE(*reported, QString());
        QVERIFY(locker.finish());
    }

    // --- Garbage settings -----------------------------------------------------

    void garbageSettingsLoadWithinRanges_data()
    {
        QTest::addColumn<QByteArray>("content");
        QByteArray binary(2048, '\0');
        // 131 is odd, so the values run through all 256 bytes before they repeat, eight times in
        // 2048 bytes. The content is the same in each run.
        for (qsizetype i = 0; i < binary.size(); ++i)
            binary[i] = char((i * 131 + 7) % 256);
        QTest::addRow("binary junk") << binary;
        // The length of 42 is given because the text would otherwise end at its first NUL. The
        // sequence \0002 is one NUL followed by the digit 2.
        QTest::addRow("NUL bytes") << QByteArray("[Settings]\nFontSize=1\0\0\0002\nFontName=Ti\0mes\n", 42);
        QTest::addRow("huge numbers") << QByteArray("[Settings]\nFontSize=99999999999999999999\n"
                                                    "ParagraphsPerPage=4000000\nNoteHeight=1e308\n");
        QTest::addRow("negative numbers") << QByteArray("[Settings]\nFontSize=-12\nParagraphsPerPage=-3\n"
                                                        "NoteHeight=-500\nForecolor=-1\nBackColor=-99999999\n");
        QTest::addRow("out of range within type") << QByteArray("[Settings]\nFontSize=32000\nParagraphsPerPage=0\n"
                                                                "NoteHeight=-32768\n");
        QTest::addRow("unknown font") << QByteArray("[Settings]\nFontName=No Such Font \xff\xfe\nFontSize=12\n");
        QTest::addRow("colours out of range") << QByteArray("[Settings]\nForecolor=2147483647\n"
                                                            "BackColor=99999999999\n");
        QTest::addRow("bookmark naming no section") << QByteArray("[Settings]\nBookMarkID0=999999\n"
                                                                  "BookMarkText0=Gone\nBookMarkID1=abc\n");
        QTest::addRow("broken lines") << QByteArray("[Settings\n=\n==\n[]\nFontSize\n\"unclosed=\n\\\n");
    }

    void garbageSettingsLoadWithinRanges()
    {
        QFETCH(QByteArray, content);
        const QString file = path(QStringLiteral("garbage.conf"));
        QVERIFY(fixture::writeFile(file, content));
        ReaderSettings settings;
        {
            // The store lives in a scope of its own, so it is gone before the same file is written
            // again.
            const SettingsStore store(file);
            LoadSettings(store, settings);
        }
        const DisplaySettingsRecord &display = settings.DisplaySettings;
        // Values beyond the limits have to end up inside them whatever the file said: 4000000, -3
        // and 0 sections must each come out as something from 1 to 10.
        QVERIFY(display.SectionsPerPage >= 1 && display.SectionsPerPage <= 10);
        QVERIFY(display.FontSize >= 1 && display.FontSize <= 200);
        QVERIFY(display.NoteHeight >= 0);
        // A stored number outside the range of colours must still turn into one that can be
        // painted with.
        const QColor fore = colorFromStored(display.ForeColor);
        QVERIFY(fore.isValid());
        // What was read is written back as a file that reads the same.
        QVERIFY(SettingsSaver(file).SaveSettings(settings));
        ReaderSettings again;
        // The file that was just saved must load with nothing to report, whatever there was to say
        // about the garbage.
        QVERIFY(LoadSettings(SettingsStore(file), again).isEmpty());
        QCOMPARE(again.DisplaySettings.FontSize, display.FontSize);
        QCOMPARE(again.DisplaySettings.SectionsPerPage, display.SectionsPerPage);
    }

    // --- Nasty search texts ---------------------------------------------------

    void nastyTextsSearchLikeTheReference_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addRow("single quote") << QStringLiteral("it's");
        QTest::addRow("double quote") << QStringLiteral("\"quoted\"");
        // In SQL's own LIKE the percent sign and the underscore are wildcards. Here they are plain
        // characters and must match as typed.
        QTest::addRow("percent") << QStringLiteral("100%");
        QTest::addRow("underscore") << QStringLiteral("snake_case");
        QTest::addRow("backslash") << QStringLiteral("back\\slash");
        // Brackets are a wildcard here: this finds cat in the first body and bat in the third, but
        // not hat in the fourth.
        QTest::addRow("brackets as a set") << QStringLiteral("[bc]at");
        // Without a closing bracket this is ordinary text, found in the fourth body.
        QTest::addRow("unclosed bracket") << QStringLiteral("[note");
        QTest::addRow("SQL fragment") << QStringLiteral("'; DROP TABLE tblMain; --");
        QTest::addRow("SQL OR") << QStringLiteral("x' OR '1'='1");
        // Lies beyond the 16-bit range, so it takes up two units in a QString.
        QTest::addRow("emoji") << QStringLiteral("\U0001F600");
        QTest::addRow("right-to-left") << QStringLiteral("\u05E9\u05DC\u05D5\u05DD");
        QTest::addRow("accent precomposed") << QStringLiteral("caf\u00E9");
        QTest::addRow("accent combining") << QStringLiteral("cafe\u0301");
        QTest::addRow("upper case accent") << QStringLiteral("CAF\u00C9");
        QTest::addRow("60,000 characters") << QString(60000, u'z');
        // The star is a wildcard, so the search text is a long run of y with anything after it,
        // found in the last body.
        QTest::addRow("60,000 character pattern") << QString(30000, u'y') + QStringLiteral("*");
    }

    void nastyTextsSearchLikeTheReference()
    {
        QFETCH(QString, text);
        const QString book = path(QStringLiteral("nasty.mdb"));
        QFile::remove(book);
        const QStringList bodies = {
            QStringLiteral("Plain words and it's a cat."),
            QStringLiteral("He said \"quoted\" and 100% sure."),
            QStringLiteral("snake_case and back\\slash and a bat."),
            QStringLiteral("A [note in brackets] and a hat."),
            QStringLiteral("x' OR '1'='1 and '; DROP TABLE tblMain; --"),
            QStringLiteral("Smile \U0001F600 and \u05E9\u05DC\u05D5\u05DD."),
            QStringLiteral("A caf\u00E9 precomposed."),
            QStringLiteral("A cafe\u0301 combining."),
            QStringLiteral("Long ") + QString(60000, u'z'),
            QString(60000, u'y'),
        };
        QList<BookRow> rows;
        for (int i = 0; i < bodies.size(); ++i) {
            BookRow row = fixture::row(i + 1, 3 + i, bodies[i]);
            // Each row's note is the body three rows on, wrapping round at the end. "it's" is thus
            // in the body of ID 1 but in the note of ID 8, so a search that looks in the wrong
            // field gives the wrong IDs.
            row.note = bodies[(i + 3) % bodies.size()];
            rows.append(row);
        }
        QVERIFY(fixture::writeBook(book, rows));
        const QByteArray before = checksum(book);

        // Goes through the rows in the order of their IDs, so its list can be compared directly
        // with the one from the book.
        auto reference = [&](bool inNotes) {
            QList<qint64> ids;
            for (const BookRow &row : rows) {
                const QString field = inNotes ? row.note.value_or(QString()) : row.body;
                // A star on either side asks whether the text stands anywhere in the field. A
                // missing note counts as empty text.
                if (referenceLike(QLatin1Char('*') + text + QLatin1Char('*'), field))
                    ids.append(row.ID);
            }
            return ids;
        };
        const QList<qint64> inBodies = reference(false);
        // The find box, the topic search and the query form each build their criteria in their own
        // way, so all three are held to the same expected list.
        QCOMPARE(idsFound(book, findCriteria(rewriteFindText(text, false))), inBodies);
        QCOMPARE(idsFound(book, feast::topicCriteria(text)), inBodies);
        QueryForm form;
        form.texts[0] = text;
        QCOMPARE(idsFound(book, queryCriteria(form)), inBodies);
        // Notes are searched as well and have an expected list of their own.
        QCOMPARE(idsFound(book, notesearch::criteria(text)), reference(true));
        // Accents match whichever way they were typed.
        if (text.contains(QStringLiteral("caf")))
            QCOMPARE(inBodies, (QList<qint64>{7, 8}));
        // The search texts that look like SQL must have stayed data: not a byte of the book has
        // changed.
        QCOMPARE(checksum(book), before);
    }

    void controlCharactersAreRemovedBeforeSearching_data()
    {
        QTest::addColumn<QString>("text");
        // The length is passed because the NUL in the middle would otherwise end the text after
        // "ca".
        QTest::addRow("NUL") << QString::fromUtf16(u"ca\u0000t", 4);
        QTest::addRow("tab and bell") << QStringLiteral("c\ta\at");
        QTest::addRow("DEL and C1") << QStringLiteral("c\u007Fa\u0085t");
    }

    void controlCharactersAreRemovedBeforeSearching()
    {
        QFETCH(QString, text);
        const QString book = path(QStringLiteral("controls.mdb"));
        QFile::remove(book);
        QVERIFY(fixture::writeBook(
            book, {fixture::row(1, 3, QStringLiteral("a dog")), fixture::row(2, 4, QStringLiteral("a cat"))}));
        // With its control characters gone each text is "cat", which is in the second row. The row
        // about a dog shows that the search did not simply shrink to one that matches everything.
        QCOMPARE(idsFound(book, findCriteria(rewriteFindText(text, false))), (QList<qint64>{2}));
        QCOMPARE(idsFound(book, feast::topicCriteria(text)), (QList<qint64>{2}));
        QueryForm form;
        form.texts[0] = text;
        QCOMPARE(idsFound(book, queryCriteria(form)), (QList<qint64>{2}));
    }

    // --- A very long note -----------------------------------------------------

    void tenMegabyteNoteSurvivesSaveReloadSearchAndExport()
    {
        const QString book = path(QStringLiteral("bignote.mdb"));
        QVERIFY(fixture::writeBook(book, smallBook(3)));
        QString note;
        note.reserve(10 * 1024 * 1024);
        // Stops at the first whole line that reaches 10485760 characters. The line numbers make
        // the lines differ, so a lost or repeated stretch would show.
        for (int line = 0; note.size() < 10 * 1024 * 1024; ++line)
            note += QStringLiteral("Line %1 of a very long note, with caf\u00E9 and \u00FC.\r\n").arg(line);
        // Stands once, at the very end, so finding it below proves that the note was neither cut
        // when saved nor read in part when searched.
        note += QStringLiteral("THE END");
        {
            // This connection ends with the block, so the note read next comes from the file and
            // not from anything the writer still holds.
            Book source;
            source.setDatabaseName(book);
            QVERIFY(source.writeNote(2, note));
        }
        fixture::OpenBook source;
        QVERIFY(source.open(book));
        QVERIFY(source.place.showAt(1, ReadingPlace::Move::Step));
        QCOMPARE(source.place.row().note, std::optional<QString>(note));
        // Typed in lower case, so it also shows that the search ignores case over the whole length
        // of the note.
        QCOMPARE(idsFound(book, notesearch::criteria(QStringLiteral("the end"))), (QList<qint64>{2}));

        const QString file = path(QStringLiteral("bignote.txt"));
        const QString text = pagetext::exportText(QStringLiteral("Caption"), QStringLiteral("Page"), note);
        QString reason;
        QVERIFY2(ansifile::save(file, ansifile::encode(text), &reason), qPrintable(reason));
        const QByteArray written = fixture::readFile(file);
        // The note must lie in the export as one unbroken run of encoded bytes, whatever caption
        // and page text stand around it.
        QVERIFY(written.contains(ansifile::encode(note)));
    }
};

// A core application is enough: the suite shows no windows, but the structure check needs an event
// loop to hand over what it finds.
QTEST_GUILESS_MAIN(tst_faults)
#include "tst_faults.moc"
