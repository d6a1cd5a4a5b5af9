// trevok_bench <build folder>: times the reader's actions on the shipped book
// and on a generated book a hundred times larger, beside two baselines over
// the same text, and the whole program's start-up, under X11 and offscreen,
// beside a bare Qt window.
#include "app/platform.h"
#include "app/textbox.h"
#include "bookdb/book.h"
#include "bookdb/booksource.h"
#include "bookdb/bookwriter.h"
#include "bookdb/jetbook.h"
#include "bookdb/sectionalignment.h"
#include "bookdb/sqlite.h"
#include "bookgenerator/bookgenerator.h"
#include "booklocation/bookplacement.h"
#include "booklocation/editionupgrade.h"
#include "booklocation/jetcopy.h"
#include "feast/feastwritings.h"
#include "notes/frmmynotes.h"
#include "notes/notescollection.h"
#include "notes/notesmodel.h"
#include "reader/frmmain.h"
#include "reader/pagecomposer.h"
#include "reader/pagehighlights.h"
#include "reader/readingplace.h"
#include "search/findtext.h"
#include "search/frmfindall.h"
#include "search/headerswalk.h"
#include "search/querybuilder.h"
#include "settings/readersettings.h"
#include "settings/settingsio.h"
#include "settings/settingsstore.h"
#include "support/jetwriter.h"
#include "support/mainwindowparts.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QThread>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Repetitions = 21;
constexpr int StartupRuns = 15;
/// Words for Find All with thousands and with tens of thousands of places in the 100x book.
const QStringList FindAllWords = {QStringLiteral("radiance"), QStringLiteral("hearts")};
/// Under a real X server the reader's first page may take at most this many
/// times the bare window's first paint.
constexpr double X11StartupTarget = 1.3;

struct Stats {
    double median = 0, min = 0, max = 0;
};

Stats summarize(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples.front(), samples.back()};
}

Stats measure(int repetitions, const std::function<void()> &action)
{
    action(); // warm-up: caches as a user who has just opened the book has them
    std::vector<double> samples;
    for (int i = 0; i < repetitions; ++i) {
        QElapsedTimer timer;
        timer.start();
        action();
        samples.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return summarize(samples);
}

void printHeader(const QString &title)
{
    std::printf("\n%s\n", qPrintable(title));
    std::printf("%-46s %10s %10s %10s %9s %9s\n", "operation", "median ms", "min ms", "max ms", "x memmem",
                "x sqlLIKE");
}

struct Baselines {
    Stats memmem;
    Stats sqliteLike;
};

void printRow(const char *name, const Stats &s, const Baselines &b)
{
    std::printf("%-46s %10.3f %10.3f %10.3f %9.3f %9.3f\n", name, s.median, s.min, s.max, s.median / b.memmem.median,
                s.median / b.sqliteLike.median);
    std::fflush(stdout);
}

QString ensureLargeBook(const QString &buildDir)
{
    const QString path = QDir(buildDir).filePath(QStringLiteral("bench-100x.mdb"));
    if (QFileInfo::exists(path))
        return path;
    std::printf("Generating the 100x book at %s (once)...\n", qPrintable(path));
    std::fflush(stdout);
    QElapsedTimer timer;
    timer.start();
    QString error;
    if (!writeBook(path, generateBook(100), &error)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(error));
        std::exit(1);
    }
    std::printf("  done in %.1f s\n", double(timer.elapsed()) / 1000);
    return path;
}

Baselines measureBaselines(const QString &path, const QByteArray &word, qint64 *textBytes)
{
    Baselines b;
    std::vector<std::string> bodies;
    {
        sqlite3 *raw = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
        sqlite::DbHandle db(raw);
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(raw, "SELECT body FROM tblMain ORDER BY ID", -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            bodies.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)),
                                size_t(sqlite3_column_bytes(stmt, 0)));
        sqlite3_finalize(stmt);
    }
    *textBytes = 0;
    for (const auto &body : bodies)
        *textBytes += qint64(body.size());
    // The floor: every body searched in memory for the word's bytes.
    volatile int hits = 0;
    b.memmem = measure(Repetitions, [&] {
        int found = 0;
        for (const auto &body : bodies)
            if (memmem(body.data(), body.size(), word.constData(), size_t(word.size())))
                ++found;
        hits = found;
    });
    (void)hits;
    // A naive port: the engine's own LIKE (ASCII case only), no index, no like() of ours.
    {
        sqlite3 *raw = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
        sqlite::DbHandle db(raw);
        sqlite::Statement select(raw, QStringLiteral("SELECT ID FROM tblMain WHERE body LIKE ? ORDER BY ID LIMIT 1"));
        const QString pattern = QLatin1Char('%') + QString::fromUtf8(word) + QLatin1Char('%');
        b.sqliteLike = measure(Repetitions, [&] {
            select.reset();
            select.bindText(1, pattern);
            while (select.step()) { }
        });
    }
    return b;
}

// A word of five letters or more in the body of a section: a find for it
// from a few sections earlier has its hit close by.
QString wordIn(const QString &body)
{
    for (const QString &word : body.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool letters = word.size() >= 6;
        for (const QChar c : word)
            letters = letters && c.isLetter();
        if (letters)
            return word;
    }
    return QStringLiteral("the");
}

void benchBook(const QString &title, const QString &path)
{
    const QString nowhere = QStringLiteral("zqxjvw");
    const QString accented = QStringLiteral("ÉVANGÉLÎQUÈ");
    qint64 textBytes = 0;
    const Baselines b = measureBaselines(path, nowhere.toUtf8(), &textBytes);

    Book book;
    book.setDatabaseName(path);
    ReadingPlace place(book);
    place.takeWholeBook();
    printHeader(QStringLiteral("%1: %2 sections, %3 MB of text, body index %4")
                    .arg(title)
                    .arg(place.sections().size())
                    .arg(double(textBytes) / 1e6, 0, 'f', 1)
                    .arg(book.usesBodyIndex() ? QStringLiteral("in use") : QStringLiteral("NOT in use")));
    printRow("baseline: memmem scan of all bodies", b.memmem, b);
    printRow("baseline: SQLite LIKE '%word%', no index", b.sqliteLike, b);

    printRow("open the book and compose the first page",
             measure(Repetitions,
                     [&] {
                         Book fresh;
                         fresh.setDatabaseName(path);
                         ReadingPlace start(fresh);
                         start.takeWholeBook();
                         start.showAt(0, ReadingPlace::Move::Start);
                         composePage(fresh, start, 4);
                     }),
             b);

    const qsizetype middlePosition = place.sections().size() / 2;
    const qint64 middle = place.sections().at(middlePosition);
    place.show(middle, ReadingPlace::Move::Jump);
    printRow("compose a page of 4 sections", measure(Repetitions, [&] { composePage(book, place, 4); }), b);
    printRow("compose a page of 10 sections", measure(Repetitions, [&] { composePage(book, place, 10); }), b);

    const QString near = wordIn(book.sectionBody(place.sections().at(middlePosition + 3)).value_or(QString()));
    const Criteria nearFind = findCriteria(near);
    const Criteria wholeBook;
    // A find as the reader runs it: the book answers where it stops, and the place moves there.
    const auto findFrom = [&](const Criteria &criteria, std::optional<qint64> beside, bool forward) {
        const Answer<std::optional<qint64>> found = book.find(criteria, wholeBook, beside, forward);
        if (found && *found.value)
            place.show(**found.value, ReadingPlace::Move::Jump);
    };
    printRow(qPrintable(QStringLiteral("FindNext, hit close by (%1)").arg(near)),
             measure(Repetitions, [&] { findFrom(nearFind, middle, true); }), b);

    for (const QString &word : {nowhere, accented}) {
        const Criteria missing = findCriteria(word);
        const QString label =
            word == nowhere ? QStringLiteral("word nowhere") : QStringLiteral("accented word nowhere");
        printRow(qPrintable(QStringLiteral("FindFirst, %1").arg(label)),
                 measure(Repetitions, [&] { findFrom(missing, std::nullopt, true); }), b);
        printRow(qPrintable(QStringLiteral("FindNext, %1").arg(label)),
                 measure(Repetitions, [&] { findFrom(missing, middle, true); }), b);
        printRow(qPrintable(QStringLiteral("FindLast, %1").arg(label)),
                 measure(Repetitions, [&] { findFrom(missing, std::nullopt, false); }), b);
    }

    auto query = [&](const QStringList &terms, Connector connector) {
        QueryForm form;
        for (int i = 0; i < terms.size(); ++i)
            form.texts[size_t(i)] = terms[i];
        form.connectors.fill(connector);
        Book results;
        results.setDatabaseName(path);
        ReadingPlace inQuery(results);
        inQuery.takeWholeBook();
        qsizetype count = 0;
        const Stats stats = measure(Repetitions, [&] { count = inQuery.takeQuery(queryCriteria(form)).value_or(0); });
        return std::make_pair(stats, count);
    };
    const auto one = query({QStringLiteral("patience")}, Connector::And);
    printRow(qPrintable(QStringLiteral("query, one term, count (%1 found)").arg(one.second)), one.first, b);
    const auto all = query({QStringLiteral("lamp"), QStringLiteral("the"), QStringLiteral("of"), QStringLiteral("and"),
                            QStringLiteral("unity"), QStringLiteral("hearts"), QStringLiteral("know")},
                           Connector::And);
    printRow(qPrintable(QStringLiteral("query, seven terms AND, count (%1 found)").arg(all.second)), all.first, b);
    const auto any = query({QStringLiteral("unity"), QStringLiteral("patience"), QStringLiteral("justice"),
                            QStringLiteral("radiance"), QStringLiteral("fellowship"), QStringLiteral("Örenvald"),
                            QStringLiteral("mountain")},
                           Connector::Or);
    printRow(qPrintable(QStringLiteral("query, seven terms OR, count (%1 found)").arg(any.second)), any.first, b);

    place.show(middle, ReadingPlace::Move::Jump);
    int listed = 0;
    printRow(
        "headers walk of 500 sections",
        measure(Repetitions,
                [&] { listed = int(walkHeaders(book, place.sections(), place.position(), place.row()).items.size()); }),
        b);
    if (listed != HeaderLimit)
        std::printf("  (the walk listed %d sections)\n", listed);

    Book feastBook;
    feastBook.setDatabaseName(path);
    qsizetype topicCount = 0;
    printRow(
        "feast topic search (justice)",
        measure(Repetitions,
                [&] {
                    topicCount =
                        feastBook.sectionIds(feast::topicCriteria(QStringLiteral("justice"))).value_or(Keyset()).size();
                }),
        b);

    int serial = 0;
    printRow("note save, durable commit",
             measure(Repetitions,
                     [&] {
                         const Done saved = book.writeNote(
                             middle, QStringLiteral("A note written by the benchmark, %1.").arg(++serial));
                         if (!saved)
                             std::printf("  the note could not be saved: %s\n", qPrintable(saved.error));
                     }),
             b);
    book.writeNote(middle, QString());
}

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

struct StartupRun {
    double ms = 0;
    double peakMb = 0;
};

// An X server of the benchmark's own (Xvfb), for start-up as a desktop user
// sees it: the window is mapped and painted through a real display connection.
class XServer {
public:
    ~XServer()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            m_server.waitForFinished(5000);
        }
    }

    /// Starts the server; the display's name (":N"), or empty when it cannot run here.
    QString start()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            return QString();
        // The server picks a free display and tells its number on stdout; it
        // must not reset between the runs, each of which is its only client.
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp"), QStringLiteral("-noreset")});
        QElapsedTimer timer;
        timer.start();
        while (m_server.waitForStarted() && !m_server.canReadLine() && timer.elapsed() < 15000)
            m_server.waitForReadyRead(200);
        if (!m_server.canReadLine())
            return QString();
        return QStringLiteral(":") + QString::fromLatin1(m_server.readLine()).trimmed();
    }

private:
    QProcess m_server;
};

// A fresh session for one start: a home and XDG folders of its own, with the
// book linked as trevok.mdb in the home, which is the working folder. The
// runtime folder is in memory where /dev/shm is there, as a desktop session's
// /run/user/<uid> is. Without a display it runs offscreen.
struct FreshSession {
    QTemporaryDir home;
    QTemporaryDir runtime{QDir(QStringLiteral("/dev/shm")).exists()
                              ? QStringLiteral("/dev/shm/trevok-bench-XXXXXX")
                              : QDir::tempPath() + QStringLiteral("/trevok-bench-XXXXXX")};

    explicit FreshSession(const QString &book)
    {
        if (!book.isEmpty())
            QFile::link(book, home.filePath(QStringLiteral("trevok.mdb")));
    }

    void prepare(QProcess &process, const QString &display = QString()) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (display.isEmpty()) {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        } else {
            env.remove(QStringLiteral("QT_QPA_PLATFORM"));
            env.insert(QStringLiteral("DISPLAY"), display);
            // No session bus: the programs must not start one only to look for
            // an accessibility bus, which would be timed with them.
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=/nonexistent/trevok-bench-bus"));
        }
        env.insert(QStringLiteral("HOME"), home.path());
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            env.insert(QString::fromLatin1(name), home.filePath(QString::fromLatin1(name)));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(home.path());
    }
};

// Starts a probe in a fresh session (offscreen without a display); the probe
// reports its first paint.
std::optional<StartupRun> runProbe(const QString &program, const QString &book, const QString &display = QString())
{
    const FreshSession session(book);
    QProcess process;
    session.prepare(process, display);
    const qint64 started = monotonicNs();
    process.start(program, {QString::number(started)});
    if (!process.waitForFinished(120000))
        return std::nullopt;
    const QList<QByteArray> fields = process.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 2)
        return std::nullopt;
    return StartupRun{fields[0].toDouble(), fields[1].toDouble() / 1024};
}

/// Waits until the process holds the book open: the time since timer started, or -1.
double waitUntilBookOpen(const QProcess &process, const QString &book, const QElapsedTimer &timer)
{
    const QString target = QFileInfo(book).canonicalFilePath();
    const QString fds = QStringLiteral("/proc/%1/fd").arg(process.processId());
    while (timer.elapsed() < 20000 && process.state() == QProcess::Running) {
        for (const QString &fd : QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            char link[4096];
            const ssize_t length = ::readlink(qPrintable(fds + QLatin1Char('/') + fd), link, sizeof link);
            if (length > 0 && QString::fromLocal8Bit(link, length) == target)
                return double(timer.nsecsElapsed()) / 1e6;
        }
        QThread::usleep(200);
    }
    return -1;
}

// The real program: from start until it has the book open, and until it has
// exited after a SIGTERM sent at that moment (a cross-check of the probe).
std::optional<std::pair<double, double>> runReal(const QString &program, const QString &book)
{
    const FreshSession session(book);
    QProcess process;
    session.prepare(process);
    QElapsedTimer timer;
    timer.start();
    process.start(program, {});
    if (!process.waitForStarted())
        return std::nullopt;
    const double opened = waitUntilBookOpen(process, book, timer);
    if (opened < 0) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    ::kill(pid_t(process.processId()), SIGTERM);
    if (!process.waitForFinished(60000))
        return std::nullopt;
    return std::make_pair(opened, double(timer.nsecsElapsed()) / 1e6);
}

/// A second start on a book a running reader holds, from its start until it
/// has handed over and ended, on the given display (offscreen when empty).
void benchHandOver(const QString &program, const QString &book, const QString &display)
{
    const FreshSession session(book);
    QProcess first;
    session.prepare(first, display);
    QElapsedTimer sinceStart;
    sinceStart.start();
    first.start(program, {});
    if (!first.waitForStarted() || waitUntilBookOpen(first, book, sinceStart) < 0) {
        std::printf("  hand-over: the first program did not open the book\n");
        first.kill();
        first.waitForFinished();
        return;
    }
    QThread::msleep(500);
    std::vector<double> handedOver;
    bool allHandedOver = true;
    for (int run = 0; run <= StartupRuns; ++run) {
        QProcess second;
        session.prepare(second, display);
        QElapsedTimer timer;
        timer.start();
        second.start(program, {});
        second.waitForFinished(30000);
        allHandedOver = allHandedOver && second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0;
        if (run > 0)
            handedOver.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    ::kill(pid_t(first.processId()), SIGTERM);
    first.waitForFinished(60000);
    const Stats h = summarize(handedOver);
    std::printf("  %-14s second start, until it handed over and ended: median %.1f ms (%.1f..%.1f)%s\n",
                display.isEmpty() ? "offscreen" : "X11 (Xvfb)", h.median, h.min, h.max,
                allHandedOver ? "" : "  (SOME DID NOT HAND OVER)");
    std::fflush(stdout);
}

// The bare window and the reader on both books, taking turns run after run,
// so that whatever else the machine does in the meantime weighs on all of them
// alike. Offscreen without a display. Returns the reader's worst ratio to the
// bare window.
double startupTable(const char *where, const QString &display, const QString &bare, const QString &probe,
                    const QString &shipped, const QString &large)
{
    const std::vector<std::function<std::optional<StartupRun>()>> programs{
        [&] { return runProbe(bare, QString(), display); },
        [&] { return runProbe(probe, shipped, display); },
        [&] { return runProbe(probe, large, display); },
    };
    for (const auto &run : programs)
        run(); // warm-up: the libraries and books in the page cache
    std::vector<std::vector<double>> ms(programs.size()), mb(programs.size());
    for (int i = 0; i < StartupRuns; ++i) {
        for (size_t p = 0; p < programs.size(); ++p) {
            if (const auto r = programs[p]()) {
                ms[p].push_back(r->ms);
                mb[p].push_back(r->peakMb);
            }
        }
    }
    auto stats = [&](size_t p) {
        return std::make_pair(ms[p].empty() ? Stats{} : summarize(ms[p]), mb[p].empty() ? Stats{} : summarize(mb[p]));
    };

    std::printf("\nWhole-program start-up, %s, %d runs each, taking turns (start to first page painted)\n", where,
                StartupRuns);
    std::printf("%-46s %10s %10s %10s %9s %9s %9s\n", "program", "median ms", "min ms", "max ms", "x bare", "peak MB",
                "x bare");
    const auto floor = stats(0);
    auto row = [&](const char *name, const std::pair<Stats, Stats> &r) {
        const double ratio = r.first.median / floor.first.median;
        std::printf("%-46s %10.1f %10.1f %10.1f %9.2f %9.1f %9.2f\n", name, r.first.median, r.first.min, r.first.max,
                    ratio, r.second.median, r.second.median / floor.second.median);
        std::fflush(stdout);
        return ratio;
    };
    row("bare Qt window with a text box (floor)", floor);
    const double shippedRatio = row("trevok start-up, shipped book", stats(1));
    const double largeRatio = row("trevok start-up, 100x book", stats(2));
    return std::max(shippedRatio, largeRatio);
}

/// \brief A book made once beside the 100x book from a copy of it changed by
/// \a sql, for the benchmarks that need one: reused while it exists.
QString derivedBook(const QString &buildDir, const QString &large, const QString &name, const char *sql)
{
    const QString path = QDir(buildDir).filePath(name);
    if (QFileInfo::exists(path))
        return path;
    const QString building = path + QStringLiteral(".building");
    QFile::remove(building);
    QFile::copy(large, building);
    QFile::setPermissions(building, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    sqlite3 *raw = nullptr;
    sqlite3_open_v2(building.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    sqlite::DbHandle db(raw);
    QString error;
    if (!sqlite::execute(raw, sql, &error)) {
        std::fprintf(stderr, "cannot make %s: %s\n", qPrintable(building), qPrintable(error));
        std::exit(1);
    }
    db.reset();
    QFile::rename(building, path);
    return path;
}

/// The 100x book with a note on every tenth section, made once beside it.
QString ensureNotesBook(const QString &buildDir, const QString &large)
{
    return derivedBook(buildDir, large, QStringLiteral("bench-100x-notes.mdb"),
                       "UPDATE tblMain SET note = 'A note of the reader on section ' || ID || "
                       "', written while reading, of a line or two.' WHERE ID % 10 = 0");
}

/// The 100x book with 15,000 highlights (one on every tenth section, its first
/// words), made once beside it.
QString ensureHighlightsBook(const QString &buildDir, const QString &large)
{
    const QString path = derivedBook(buildDir, large, QStringLiteral("bench-100x-highlights.mdb"), "SELECT 1");
    sqlite3 *raw = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    sqlite::DbHandle db(raw);
    if (bookhighlights::all(raw).highlights.isEmpty()) {
        QString error;
        if (!bookhighlights::ensureTable(raw, &error)
            || !sqlite::execute(raw,
                                "INSERT INTO tblHighlights(SectionID, Start, Length, Colour, Words, Note) "
                                "SELECT ID, 0, length(substr(body, 1, 24)), 'Yellow', substr(body, 1, 24), '' "
                                "FROM tblMain WHERE ID % 10 = 0",
                                &error)) {
            std::fprintf(stderr, "cannot highlight %s: %s\n", qPrintable(path), qPrintable(error));
            std::exit(1);
        }
    }
    return path;
}

/// Composing a page of 10 sections, as the window draws it, without and with 15,000 highlights in the book.
void benchHighlights(const QString &large, const QString &highlighted)
{
    std::printf("\nA page of 10 sections in the middle of the 100x book, composed and its highlights placed\n");
    std::printf("%-46s %10s %10s %10s %9s\n", "book", "median ms", "min ms", "max ms", "shown");
    Stats without;
    for (const QString &path : {large, highlighted}) {
        Book book;
        book.setDatabaseName(path);
        ReadingPlace place(book);
        place.takeWholeBook();
        place.showAt(place.sections().size() / 2, ReadingPlace::Move::Jump);
        qsizetype shown = 0;
        const Stats s = measure(Repetitions, [&] {
            const ComposedPage page = composePage(book, place, 10);
            shown = pagehighlights::shownOnPage(page).size();
        });
        std::printf("%-46s %10.3f %10.3f %10.3f %9lld\n",
                    path == large ? "without highlights" : "with 15,000 highlights", s.median, s.min, s.max,
                    static_cast<long long>(shown));
        if (path == large)
            without = s;
        else
            std::printf("ratio (target at most 2): %.2f\n", s.median / without.median);
    }
    std::fflush(stdout);
}

/// The main window's book, opened on the whole of it at its first section.
Book *openWhole(frmMain &main, const QString &path)
{
    Book *book = main.book();
    book->setDatabaseName(path);
    main.place()->takeWholeBook();
    main.place()->showAt(0, ReadingPlace::Move::Start);
    return book;
}

/// Opening the My Notes window, until it has painted, on a book full of notes.
void benchMyNotes(const QString &book)
{
    ReaderSettings settings;
    frmMain main(settings);
    Book *source = openWhole(main, book);
    int listed = 0;
    const Stats opened = measure(Repetitions, [&] {
        frmMyNotes window(*source, SectionScope(), &main);
        window.show();
        QCoreApplication::processEvents();
        listed = window.notes->rowCount();
    });

    // The open window follows a note written and then cleared again (the book
    // is left as it was), on a section that had none.
    frmMyNotes window(*source, SectionScope(), &main);
    window.show();
    QCoreApplication::processEvents();
    const int before = window.notes->rowCount();
    bool written = false;
    const Stats followed = measure(Repetitions, [&] {
        written = !written;
        source->writeNote(1, written ? QStringLiteral("A note written while the list is open.") : QString());
        const int expected = before + (written ? 1 : 0);
        while (window.notes->rowCount() != expected)
            QCoreApplication::processEvents();
        window.repaint();
    });
    if (written)
        source->writeNote(1, QString());

    // The filter typed a key at a time, timed from its last key until the list
    // holds what it matches and has painted: a word in some sections' texts,
    // and one that no note holds; and a word pasted whole, which reads every
    // note and its section's text.
    struct Filtered {
        QString word;
        bool pasted = false;
        Stats stats;
        int shown = 0;
    };
    QList<Filtered> filters{{QStringLiteral("radiance"), false, {}, 0},
                            {QStringLiteral("qqzx"), false, {}, 0},
                            {QStringLiteral("radiance"), true, {}, 0}};
    for (Filtered &filter : filters) {
        std::vector<double> samples;
        for (int run = 0; run <= Repetitions; ++run) {
            window.txtFilter->clear();
            const QString typedFirst = filter.pasted ? QString() : filter.word.chopped(1);
            for (const QChar c : typedFirst) {
                window.txtFilter->insert(QString(c));
                QCoreApplication::processEvents();
            }
            QElapsedTimer timer;
            timer.start();
            window.txtFilter->insert(filter.word.mid(typedFirst.size()));
            window.repaint();
            if (run > 0) // the first run warms up
                samples.push_back(double(timer.nsecsElapsed()) / 1e6);
            filter.shown = window.notes->rowCount();
        }
        filter.stats = summarize(samples);
    }
    window.txtFilter->clear();

    printHeader(QStringLiteral("My Notes on the 100x book with a note on every tenth section (%1 notes)").arg(listed));
    std::printf("%-46s %10.3f %10.3f %10.3f   target 100 ms: %s\n", "open the My Notes window, until painted",
                opened.median, opened.min, opened.max, opened.median <= 100 ? "met" : "NOT MET");
    std::printf("%-46s %10.3f %10.3f %10.3f   target 100 ms: %s\n", "a note written or cleared, until listed",
                followed.median, followed.min, followed.max, followed.median <= 100 ? "met" : "NOT MET");
    for (const Filtered &filter : std::as_const(filters))
        std::printf("%-46s %10.3f %10.3f %10.3f   target 100 ms: %s\n",
                    qPrintable(QStringLiteral("filter \u201C%1\u201D %2, until painted (%3 rows)")
                                   .arg(filter.word, filter.pasted ? QStringLiteral("pasted") : QStringLiteral("typed"))
                                   .arg(filter.shown)),
                    filter.stats.median, filter.stats.min, filter.stats.max,
                    filter.stats.median <= 100 ? "met" : "NOT MET");
    std::fflush(stdout);
}

/// Find All on the 100x book: a word typed a key at a time into the open
/// window, timed from its last key until the list's first screen of places
/// has painted, and until the count is complete.
void benchFindAll(const QString &book, const QString &word)
{
    ReaderSettings settings;
    frmMain main(settings);
    Book *source = openWhole(main, book);
    frmFindAll window(*source, SectionScope(), &main);
    window.show();
    QCoreApplication::processEvents();
    const auto waitUntil = [](const std::function<bool()> &done) {
        while (!done())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    // How many rows the list shows at once.
    window.txtFind->setText(word);
    waitUntil([&] { return window.isSearchDone(); });
    const int rowHeight = std::max(1, window.lstPlaces->sizeHintForRow(0));
    const qsizetype screen = std::max(1, window.lstPlaces->viewport()->height() / rowHeight);
    const QString count = window.lblCount->text();

    std::vector<double> firstScreen, whole;
    for (int run = 0; run <= Repetitions; ++run) {
        window.txtFind->clear();
        for (const QChar c : word.chopped(1)) {
            window.txtFind->insert(QString(c));
            QCoreApplication::processEvents();
        }
        QElapsedTimer timer;
        timer.start();
        window.txtFind->insert(word.right(1));
        waitUntil([&] { return window.places().size() >= screen || window.isSearchDone(); });
        window.repaint();
        const double shown = double(timer.nsecsElapsed()) / 1e6;
        waitUntil([&] { return window.isSearchDone(); });
        const double done = double(timer.nsecsElapsed()) / 1e6;
        if (run > 0) { // the first run warms up
            firstScreen.push_back(shown);
            whole.push_back(done);
        }
    }
    const Stats s = summarize(firstScreen), w = summarize(whole);
    printHeader(QStringLiteral("Find All on the 100x book, \u201C%1\u201D typed a key at a time: %2, %3 rows a screen")
                    .arg(word, count)
                    .arg(screen));
    std::printf("%-46s %10.3f %10.3f %10.3f   target 100 ms: %s\n", "last key until the first screen painted", s.median,
                s.min, s.max, s.median <= 100 ? "met" : "NOT MET");
    std::printf("%-46s %10.3f %10.3f %10.3f\n", "last key until the count is complete", w.median, w.min, w.max);
    std::fflush(stdout);
}

/// \brief A new edition of the 100x book as the book tool would number it: a
/// section inserted near the start (every later ID shifts by one), one removed
/// further on, a word corrected in a noted section; made once beside it.
QString ensureNewEdition(const QString &buildDir, const QString &large)
{
    return derivedBook(buildDir, large, QStringLiteral("bench-100x-edition2.mdb"),
                       "BEGIN; DELETE FROM tblMain WHERE ID = 90000;"
                       "UPDATE tblMain SET ID = -ID WHERE ID > 5;"
                       "UPDATE tblMain SET ID = 1 - ID WHERE ID < 0;"
                       "INSERT INTO tblMain(ID, page, body) VALUES(6, 3, 'A section added in this edition.');"
                       "UPDATE tblMain SET body = 'Corrected: ' || body WHERE ID = 50001;"
                       "DELETE FROM tblEdition; COMMIT");
}

/// The peak of this process's resident memory (VmHWM), in MB; 0 when unknown.
double peakMemoryMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

/// Starts the peak of resident memory afresh from what is resident now.
void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

/// \brief A notes file of about 100 MB for the shipped book, as File > Export
/// All Notes as Text writes it: a long note of many lines on every section;
/// written a few sections at a time, made once beside the book.
QString ensureHugeNotesFile(const QString &buildDir, const QString &book)
{
    const QString path = QDir(buildDir).filePath(QStringLiteral("bench-notes-100mb.txt"));
    if (QFileInfo::exists(path))
        return path;
    sqlite3 *raw = nullptr;
    sqlite3_open_v2(book.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    sqlite::DbHandle db(raw);
    QList<qint64> ids;
    QList<int> pages;
    QStringList bodies;
    sqlite::Statement select(raw, QStringLiteral("SELECT ID, page, body FROM tblMain ORDER BY ID"));
    while (select.step()) {
        ids.append(select.columnInt(0));
        pages.append(int(select.columnInt(1)));
        bodies.append(select.columnText(2));
    }
    const qint64 target = 100LL * 1000 * 1000;
    const qint64 perNote = target / std::max<qsizetype>(1, ids.size());
    QString note;
    for (int line = 0; note.size() < perNote; ++line)
        note +=
            QStringLiteral("Line %1 of a long note, written while reading, with a thought or two on it.\r\n").arg(line);
    note.chop(2);
    const QString building = path + QStringLiteral(".building");
    QFile out(building);
    if (!out.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(building));
        std::exit(1);
    }
    const auto key = [&bodies](qsizetype i) {
        return i < 0 || i >= bodies.size() ? std::nullopt
                                           : std::optional<quint64>(sectionalignment::textKey(bodies[i]));
    };
    const QDate today = QDate::currentDate();
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const notescollection::Entry entry{ids[i],
                                           pages[i],
                                           sectionBeginning(bodies[i]),
                                           note,
                                           notescollection::TextPlace{*key(i), key(i - 1), key(i + 1)},
                                           QString()};
        QByteArray text = notescollection::notesText({entry}, today).toUtf8();
        // One heading for the whole file.
        if (i > 0)
            text.remove(0, text.indexOf('\n') + 1);
        out.write(text);
    }
    out.close();
    QFile::rename(building, path);
    return path;
}

/// Answers the import's file dialog with one file and keeps its message.
class ImportPlatform : public Platform {
public:
    explicit ImportPlatform(QString file)
        : m_file(std::move(file))
    {
    }
    int MsgBox(const QString &text, int, const QString &) override
    {
        message = text;
        return MsgAnswer::No;
    }
    void Beep() override { }
    std::optional<QString> saveFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    bool printerDialog(QWidget *, QPrinter *) override { return false; }
    void printPreview(QWidget *, QPrinter *, const std::function<void(QPrinter *)> &,
                      const std::function<bool(QWidget *)> &) override
    {
    }
    std::optional<QString> openFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return m_file;
    }
    void openFolder(const QString &) override { }
    std::optional<QFont> fontDialog(QWidget *, const QFont &) override { return std::nullopt; }
    std::optional<QColor> colorDialog(QWidget *, const QColor &) override { return std::nullopt; }
    std::optional<QString> inputText(QWidget *, const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }

    QString message;

private:
    QString m_file;
};

/// The longest the window's thread goes without serving its events while
/// something runs: a timer ticks every few milliseconds while it is free.
class StallWatch {
public:
    StallWatch()
    {
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            m_longestNs = std::max(m_longestNs, m_sinceTick.nsecsElapsed());
            m_sinceTick.restart();
        });
    }
    /// Starts watching, with a tick every tickMs milliseconds.
    void start(int tickMs)
    {
        m_longestNs = 0;
        m_sinceTick.start();
        m_tick.start(tickMs);
    }
    /// Stops watching; the longest stall since start, in ms.
    double longestMs()
    {
        m_longestNs = std::max(m_longestNs, m_sinceTick.nsecsElapsed());
        m_tick.stop();
        return double(m_longestNs) / 1e6;
    }
    /// Serves the events for ms milliseconds; the longest stall in them, in ms.
    double serveFor(int ms)
    {
        start(2);
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return longestMs();
    }

private:
    QTimer m_tick;
    QElapsedTimer m_sinceTick;
    qint64 m_longestNs = 0;
};

/// File > Import Notes of a 100 MB notes file into a copy of the shipped book
/// without notes: its time, the longest the window went without serving its
/// events, and the memory it took at its peak.
void benchImport(const QString &buildDir, const QString &shipped)
{
    const QString notes = ensureHugeNotesFile(buildDir, shipped);
    QTemporaryDir folder;
    const QString book = folder.filePath(QStringLiteral("trevok.mdb"));
    QFile::copy(shipped, book);
    QFile::setPermissions(book, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ImportPlatform answers(notes);
    setPlatform(&answers);
    {
        ReaderSettings settings;
        frmMain main(settings);
        openWhole(main, book);
        main.show();
        QCoreApplication::processEvents();
        QAction *importNotes = parts::mnuFileImportNotes(&main);
        StallWatch stalls;
        resetPeakMemory();
        const double residentBefore = peakMemoryMb();
        stalls.start(5);
        QElapsedTimer timer;
        timer.start();
        importNotes->trigger();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        const double longestPauseMs = stalls.longestMs();
        const double peak = peakMemoryMb();
        std::printf("\nImport of a %.1f MB notes file into the shipped book (once)\n",
                    double(QFileInfo(notes).size()) / 1e6);
        std::printf("%-46s %10.1f ms\n", "import, until its message", ms);
        std::printf("%-46s %10.1f ms\n", "longest the window served no event", longestPauseMs);
        std::printf("%-46s %10.1f MB (%.1f MB before it)\n", "peak resident memory (VmHWM)", peak, residentBefore);
        std::printf("told: %s\n",
                    qPrintable(answers.message.left(200).replace(QStringLiteral("\r\n"), QStringLiteral(" | "))));
        std::fflush(stdout);
        main.hide();
    }
    setPlatform(nullptr);
}

/// A note of megabytes without a blank (a pasted file, a key held down), on
/// the real window under X: how long showing it takes, and the longest the
/// window stalls while the caret rests in it and while keys are typed at its end.
void benchHugeNote(const QString &buildDir, const QString &shipped)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        // Measured where users run it: this mode again, in a process of its own under Xvfb.
        XServer x;
        const QString display = x.start();
        if (display.isEmpty()) {
            std::printf("\nA huge note: skipped, Xvfb cannot run here\n");
            return;
        }
        QProcess self;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        self.setProcessEnvironment(env);
        self.setProcessChannelMode(QProcess::ForwardedChannels);
        self.start(QCoreApplication::applicationFilePath(), {buildDir, QStringLiteral("hugenote")});
        self.waitForFinished(-1);
        return;
    }
    std::printf(
        "\nA note without a blank in the shipped book, under X11 (Xvfb): the longest the window stalls, in ms\n");
    std::printf("%-8s %10s %12s %14s %24s %10s\n", "note", "show it", "leave it", "caret rests",
                "7 keys, then its save", "all kept");
    for (const int megabytes : {1, 6}) {
        QTemporaryDir folder;
        const QString book = folder.filePath(QStringLiteral("trevok.mdb"));
        QFile::copy(shipped, book);
        QFile::setPermissions(book, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        {
            sqlite3 *raw = nullptr;
            sqlite3_open_v2(book.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
            sqlite::DbHandle db(raw);
            QString error;
            const QByteArray sql = "UPDATE tblMain SET note = replace(hex(zeroblob("
                + QByteArray::number(megabytes * 1000 * 1000)
                + ")), '00', 'x') WHERE ID = (SELECT min(ID) FROM tblMain)";
            if (!sqlite::execute(raw, sql.constData(), &error)) {
                std::fprintf(stderr, "cannot write the note: %s\n", qPrintable(error));
                return;
            }
        }
        ReaderSettings settings;
        frmMain main(settings);
        openWhole(main, book);
        ReadingPlace *place = main.place();
        main.show();
        // The window has the keyboard, so the caret blinks as a user sees it.
        main.activateWindow();
        StallWatch watch;
        watch.serveFor(300);
        TextBox *note = parts::txtNote(&main);
        // Showing it: from the second section back to the first, until the note pane has painted.
        place->showAt(1, ReadingPlace::Move::Step);
        watch.serveFor(300);
        QElapsedTimer timer;
        timer.start();
        place->showAt(0, ReadingPlace::Move::Step);
        note->viewport()->repaint();
        const double shown = double(timer.nsecsElapsed()) / 1e6;
        watch.serveFor(300);
        note->setFocus();
        QTextCursor end = note->textCursor();
        end.movePosition(QTextCursor::End);
        note->setTextCursor(end);
        if (!main.isActiveWindow())
            std::printf("(the window did not get the keyboard: the caret does not blink)\n");
        const double resting = watch.serveFor(5000);
        // Seven keys, one every 150 ms, as a quick typist types.
        timer.restart();
        for (int key = 0; key < 7; ++key)
            QTimer::singleShot(150 * key, note, [note] {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
                QCoreApplication::sendEvent(note, &press);
                QCoreApplication::sendEvent(note, &release);
            });
        // The note is stored a pause's length after the first key: within these three seconds.
        const double typing = watch.serveFor(3000);
        // Leaving it for the next section, until the note pane has painted.
        timer.restart();
        place->showAt(1, ReadingPlace::Move::Step);
        note->viewport()->repaint();
        const double left = double(timer.nsecsElapsed()) / 1e6;
        place->showAt(0, ReadingPlace::Move::Step);
        const bool kept = note->text().size() == megabytes * 1000 * 1000 + 7;
        std::printf("%-8s %10.1f %12.1f %14.1f %24.1f %10s\n", qPrintable(QStringLiteral("%1 MB").arg(megabytes)),
                    shown, left, resting, typing, kept ? "yes" : "NO");
        std::fflush(stdout);
        main.hide();
    }
}

/// A start's look for a new edition when none came, and taking a new edition into a copy full of notes.
void benchEditions(const QString &buildDir, const QString &large, const QString &notesBook)
{
    const QString edition = ensureNewEdition(buildDir, large);
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("trevok.mdb"));
    const auto freshCopy = [&] {
        QFile::remove(copy);
        for (const QString &name : QDir(folder.path()).entryList(QDir::Files))
            QFile::remove(folder.filePath(name));
        QFile::copy(notesBook, copy);
        QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    };
    freshCopy();
    printHeader(QStringLiteral("New editions on the 100x book (15,000 notes in the copy)"));
    editionupgrade::rememberOrigin(large, copy);
    const Stats look = measure(Repetitions, [&] { editionupgrade::unchangedSinceLastLook(large, copy); });
    std::printf("%-46s %10.3f %10.3f %10.3f\n", "start: look for a new edition, none came", look.median, look.min,
                look.max);
    std::vector<double> compared;
    std::vector<double> upgraded;
    editionupgrade::Result result;
    for (int run = 0; run < 3; ++run) {
        freshCopy();
        QElapsedTimer timer;
        timer.start();
        editionupgrade::check(edition, copy);
        compared.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        result = editionupgrade::upgrade(edition, copy, {}, QDate::currentDate());
        upgraded.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const Stats c = summarize(compared), u = summarize(upgraded);
    std::printf("%-46s %10.3f %10.3f %10.3f\n", "compare the texts (installed file changed)", c.median, c.min, c.max);
    std::printf("%-46s %10.3f %10.3f %10.3f   %d stay, %d corrected, %d set aside%s\n",
                "take a renumbered edition into the copy", u.median, u.min, u.max, result.unchanged,
                int(result.correctedPages.size()), result.setAside,
                result.upgraded ? "" : qPrintable(QStringLiteral(" (FAILED: %1)").arg(result.error)));
    std::fflush(stdout);
}

/// \brief A Jet 4 book of these sections, with a note on every tenth, at
/// build/bench-jet-<name>.mdb, written once.
QString ensureJetBook(const QString &buildDir, const QString &name, const std::function<QList<BookRow>()> &rows)
{
    const QString path = QDir(buildDir).filePath(QStringLiteral("bench-jet-%1.mdb").arg(name));
    if (QFileInfo::exists(path))
        return path;
    QList<BookRow> sections = rows();
    for (qsizetype i = 0; i < sections.size(); i += 10)
        sections[i].note = QStringLiteral("A note of the reader's on section %1, written in the Jet book.").arg(i + 1);
    if (!jet::writeFile(path, {jet::bookTable(sections)}, {})) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    return path;
}

/// \brief The first start on a Jet book, as a user makes it (the copy made, the
/// window loaded and the first page composed, offscreen), and a later one.
void benchJet(const QString &buildDir)
{
    QList<BookRow> shippedRows;
    BookSourceError error;
    if (!readBookSourceFile(QStringLiteral(TREVOK_SOURCE_TEXT), &shippedRows, &error)) {
        std::fprintf(stderr, "cannot read %s: %s\n", TREVOK_SOURCE_TEXT, qPrintable(error.message()));
        std::exit(1);
    }
    const QList<std::pair<QString, QString>> books{
        {QStringLiteral("the shipped book's sections"),
         ensureJetBook(buildDir, QStringLiteral("1x"), [&] { return shippedRows; })},
        {QStringLiteral("10 times larger"),
         ensureJetBook(buildDir, QStringLiteral("10x"), [] { return generateBook(10); })},
    };
    constexpr int Runs = 5;
    std::printf("\nA Jet 4 book taken into the user's copy, a note on every tenth section; %d runs each\n", Runs);
    std::printf("%-46s %10s %10s %10s\n", "step", "median ms", "min ms", "max ms");
    for (const auto &[name, jet] : books) {
        std::printf("%s: %s, %.1f MB\n", qPrintable(name), qPrintable(QFileInfo(jet).fileName()),
                    double(QFileInfo(jet).size()) / 1e6);
        std::vector<double> read, readHere, made, started, later;
        int sections = 0;
        for (int run = 0; run <= Runs; ++run) {
            QTemporaryDir home;
            qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
            qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
            QElapsedTimer timer;
            timer.start();
            sections = int(jetbook::read(jet).rows.size());
            const double reading = double(timer.nsecsElapsed()) / 1e6;
            timer.restart();
            jetbook::readHere(jet);
            const double readingHere = double(timer.nsecsElapsed()) / 1e6;
            const QString copy = home.filePath(QStringLiteral("alone/trevok.mdb"));
            QDir().mkpath(QFileInfo(copy).path());
            timer.restart();
            jetcopy::makeCopy(jet, copy);
            const double making = double(timer.nsecsElapsed()) / 1e6;
            ReaderSettings settings;
            LoadSettings(SettingsStore(home.filePath(QStringLiteral("config/trevok.conf"))), settings);
            double first = 0;
            {
                timer.restart();
                frmMain main(settings);
                if (!main.Load(placeNamedBook(jet, currentBookPlaces())) || !main.OpenBook()) {
                    std::printf("  the start FAILED\n");
                    return;
                }
                first = double(timer.nsecsElapsed()) / 1e6;
            }
            timer.restart();
            double again = 0;
            {
                frmMain main(settings);
                if (!main.Load(placeNamedBook(jet, currentBookPlaces())) || !main.OpenBook()
                    || main.place()->sections().size() != sections) {
                    std::printf("  the later start FAILED\n");
                    return;
                }
                main.checkBookAfterFirstPage();
                again = double(timer.nsecsElapsed()) / 1e6;
            }
            // The first run warms the caches.
            if (run == 0)
                continue;
            read.push_back(reading);
            readHere.push_back(readingHere);
            made.push_back(making);
            started.push_back(first);
            later.push_back(again);
        }
        const auto row = [](const char *step, const std::vector<double> &samples) {
            const Stats s = summarize(samples);
            std::printf("  %-44s %10.1f %10.1f %10.1f\n", step, s.median, s.min, s.max);
        };
        std::printf("  %d sections\n", sections);
        row("reading it (libmdb, in a process of its own)", read);
        row("  the same, in the program's own process", readHere);
        row("making the copy (read, written, remembered)", made);
        row("first start, until the first page", started);
        row("a later start on it, its look included", later);
        std::fflush(stdout);
    }
}

void benchStartup(const QString &buildDir, const QString &shipped, const QString &large)
{
    const QString probe = QDir(buildDir).filePath(QStringLiteral("bench/trevok_startupprobe"));
    const QString bare = QDir(buildDir).filePath(QStringLiteral("bench/trevok_barewindow"));
    const QString real = QDir(buildDir).filePath(QStringLiteral("trevok"));

    // What a user sees: a real X server.
    XServer x;
    const QString display = x.start();
    if (display.isEmpty()) {
        std::printf("\nWhole-program start-up under X11: skipped, Xvfb cannot run here (scripts/install-deps.sh "
                    "installs it)\n");
    } else {
        const double worst = startupTable("X11 (Xvfb)", display, bare, probe, shipped, large);
        std::printf("  target: the first page within %.2fx the bare window's first paint: %s\n", X11StartupTarget,
                    worst <= X11StartupTarget ? "met" : "NOT MET");
        std::printf("\nA second start on the shipped book while a reader has it open\n");
        benchHandOver(real, shipped, display);
    }
    startupTable("offscreen", QString(), bare, probe, shipped, large);

    std::printf(
        "\nCross-check, the real trevok binary: start until the book is open / until exit after SIGTERM sent then\n");
    for (const auto &[name, book] : {std::pair{"shipped book", shipped}, std::pair{"100x book", large}}) {
        std::vector<double> opened, exited;
        runReal(real, book);
        for (int i = 0; i < StartupRuns; ++i) {
            if (const auto r = runReal(real, book)) {
                opened.push_back(r->first);
                exited.push_back(r->second);
            }
        }
        if (opened.empty()) {
            std::printf("  %s: the program did not run\n", name);
            continue;
        }
        const Stats o = summarize(opened), e = summarize(exited);
        std::printf("  %-14s book open: median %.1f ms (%.1f..%.1f); exited: median %.1f ms (%.1f..%.1f)\n", name,
                    o.median, o.min, o.max, e.median, e.min, e.max);
        std::fflush(stdout);
    }
}

/// The benchmark's measures, each of which a second argument runs alone.
const std::pair<const char *, const char *> Modes[] = {
    {"startup", "start-up to the first page, under Xvfb and offscreen, against a bare window"},
    {"handover", "a second start on a book a reader has open, until it has handed over"},
    {"editions", "a start's look for a new edition, and taking one into a copy with 15,000 notes"},
    {"mynotes", "the My Notes window opened, and following a note written"},
    {"highlights", "a page composed with 15,000 highlights in the book"},
    {"findall", "Find All's first screen and full count, typing a word a key at a time"},
    {"hugenote", "a note of 1 and 6 MB without a blank under X: showing it, and the window's longest stall"},
    {"import", "Import Notes of a large notes file: its time, the window's longest stall, peak memory"},
    {"jet", "the first start on a Jet book of the shipped book's size and of ten times that, and a later one"},
};

void printUsage(std::FILE *to)
{
    std::fprintf(to,
                 "Usage: trevok_bench [BUILD_DIR] [MODE]\n"
                 "Times the reader's actions on the shipped book (BUILD_DIR/trevok.mdb, measured in a copy)\n"
                 "and on a book a hundred times larger, generated into BUILD_DIR the first time.\n"
                 "BUILD_DIR is the build folder (by default the one above this program); with no MODE\n"
                 "every measure runs: the reader's actions, then each mode below.\n\nModes:\n");
    for (const auto &[mode, what] : Modes)
        std::fprintf(to, "  %-11s %s\n", mode, what);
    std::fprintf(to, "\n  -h, --help  show this help and exit\n");
}

/// Help, or a refusal of arguments the benchmark cannot follow; empty when it is to run.
std::optional<int> answerArguments(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "-h") == 0 || qstrcmp(argv[i], "--help") == 0) {
            printUsage(stdout);
            return 0;
        }
    }
    const auto refuse = [](const QString &why) {
        std::fprintf(stderr, "trevok_bench: %s\nTry 'trevok_bench --help' for the modes.\n", qPrintable(why));
        return 2;
    };
    if (argc > 3)
        return refuse(QStringLiteral("too many arguments"));
    if (argc > 1 && argv[1][0] == '-')
        return refuse(QStringLiteral("unknown option '%1'").arg(QString::fromLocal8Bit(argv[1])));
    if (argc > 2 && std::none_of(std::begin(Modes), std::end(Modes), [&](const auto &mode) {
            return qstrcmp(argv[2], mode.first) == 0;
        }))
        return refuse(QStringLiteral("unknown mode '%1'").arg(QString::fromLocal8Bit(argv[2])));
    return std::nullopt;
}

} // namespace

int main(int argc, char *argv[])
{
    if (const std::optional<int> answered = answerArguments(argc, argv))
        return *answered;
    // The My Notes window is measured offscreen; start-up runs set their own platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Absolute: the start-up runs work in folders of their own.
    const QString buildDir = QDir(argc > 1 ? QString::fromLocal8Bit(argv[1])
                                           : QCoreApplication::applicationDirPath() + QStringLiteral("/.."))
                                 .absolutePath();
    const QString shipped = QDir(buildDir).filePath(QStringLiteral("trevok.mdb"));
    if (!QFileInfo::exists(shipped)) {
        std::fprintf(stderr, "no book at %s: build the project first\n", qPrintable(shipped));
        return 1;
    }
    // Note saves write to the books measured, so the shipped one is measured in a copy.
    const QString shippedCopy = QDir(buildDir).filePath(QStringLiteral("bench-1x.mdb"));
    QFile::remove(shippedCopy);
    QFile::copy(shipped, shippedCopy);
    QFile::setPermissions(shippedCopy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A mode as a second argument measures that alone (Modes).
    const QByteArray only = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    // The import needs only the shipped book, and a process of its own for its peak memory.
    if (only == "import") {
        benchImport(buildDir, shippedCopy);
        return 0;
    }
    // Jet books are made of the source text and the generator, not of the large book.
    if (only == "jet") {
        benchJet(buildDir);
        return 0;
    }
    const QString large = ensureLargeBook(buildDir);

    std::printf("trevok benchmark: %d repetitions per operation after one warm-up; times in ms\n", Repetitions);
    if (only == "editions") {
        benchEditions(buildDir, large, ensureNotesBook(buildDir, large));
        return 0;
    }
    if (only == "handover") {
        XServer x;
        std::printf("A second start on the shipped book while a reader has it open\n");
        benchHandOver(QDir(buildDir).filePath(QStringLiteral("trevok")), shippedCopy, x.start());
        return 0;
    }
    if (only == "highlights") {
        benchHighlights(large, ensureHighlightsBook(buildDir, large));
        return 0;
    }
    if (only == "mynotes") {
        benchMyNotes(ensureNotesBook(buildDir, large));
        return 0;
    }
    if (only == "hugenote") {
        benchHugeNote(buildDir, shippedCopy);
        return 0;
    }
    if (only == "findall") {
        for (const QString &word : FindAllWords)
            benchFindAll(large, word);
        return 0;
    }
    if (only != "startup") {
        benchBook(QStringLiteral("shipped book"), shippedCopy);
        benchBook(QStringLiteral("100x book"), large);
        benchMyNotes(ensureNotesBook(buildDir, large));
        benchHighlights(large, ensureHighlightsBook(buildDir, large));
        for (const QString &word : FindAllWords)
            benchFindAll(large, word);
        benchEditions(buildDir, large, ensureNotesBook(buildDir, large));
        benchJet(buildDir);
    }
    benchStartup(buildDir, shippedCopy, large);
    return 0;
}
