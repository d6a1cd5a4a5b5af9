// A process for the fault tests to kill or to hold the book: it saves notes or
// settings in a loop, holds the book locked, or dies inside a transaction.
// Each step is reported on stdout once it is committed.
#include "bookdb/book.h"
#include "bookdb/sqlite.h"
#include "booklocation/editionupgrade.h"
#include "settings/settingsstore.h"

#include <QCoreApplication>
#include <QDate>
#include <QString>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

/// The note saved in round n: its length and letters vary, so a partial write shows.
QString noteOfRound(int n)
{
    return QStringLiteral("round %1 ").arg(n) + QString(500 + (n * 7919) % 20000, QChar(u'a' + n % 26));
}

void report(const char *what, int n)
{
    std::printf("%s %d\n", what, n);
    std::fflush(stdout);
}

int saveNotes(const QString &book, int rows)
{
    Book source;
    source.setDatabaseName(book);
    for (int n = 1;; ++n) {
        const int id = 1 + n % rows;
        report("begin", n);
        if (const Done written = source.writeNote(id, noteOfRound(n)); !written) {
            std::fprintf(stderr, "%s\n", qPrintable(written.error));
            return 1;
        }
        report("done", n);
    }
}

/// Highlights a section in each round, its words naming the run and the round.
int saveHighlights(const QString &book, int rows, const QString &run)
{
    Book source;
    source.setDatabaseName(book);
    for (int n = 1;; ++n) {
        bookhighlights::Highlight highlight;
        highlight.sectionId = 1 + n % rows;
        highlight.words = QStringLiteral("%1 %2").arg(run).arg(n);
        highlight.length = int(highlight.words.size());
        highlight.note = noteOfRound(n);
        report("begin", n);
        if (const Answer<qint64> added = source.addHighlight(highlight); !added) {
            std::fprintf(stderr, "%s\n", qPrintable(added.error));
            return 1;
        }
        report("done", n);
    }
}

int saveSettings(const QString &file)
{
    for (int n = 1;; ++n) {
        report("begin", n);
        SettingsStore store(file);
        store.write(QStringLiteral("Round"), QString::number(n));
        store.write(QStringLiteral("Payload"), noteOfRound(n));
        if (!store.sync()) {
            std::fprintf(stderr, "settings not saved to %s\n", qPrintable(store.fileName()));
            return 1;
        }
        report("done", n);
    }
}

int holdLocked(const QString &book, int milliseconds)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(book.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
    sqlite::DbHandle handle(db);
    if (!sqlite::execute(db, "BEGIN EXCLUSIVE"))
        return 1;
    report("locked", 0);
    QThread::msleep(milliseconds);
    sqlite::execute(db, "COMMIT");
    report("released", 0);
    return 0;
}

int dieInTransaction(const QString &book)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(book.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
    // A tiny cache makes the engine write changed pages into the file before
    // the commit, so the journal is all that can restore it.
    if (!sqlite::execute(db,
                         "PRAGMA journal_mode=DELETE; PRAGMA cache_size=1; BEGIN;"
                         "UPDATE tblMain SET note = printf('%.20000c', 'x');"))
        return 1;
    report("written", 0);
    std::raise(SIGKILL);
    return 1;
}

// A file layer over the system's that kills the process at one chosen moment
// of a commit: after the book's header was written with the new page count,
// before the pages that extend the file are. What a power cut at that moment
// leaves: a header ahead of the file, and the journal that undoes it.
namespace killafterheader {

sqlite3_vfs *g_system = nullptr;
sqlite3_vfs g_layer;

struct File {
    sqlite3_file base;
    sqlite3_file *real;
    bool isBook;
    bool headerWritten;
};

sqlite3_file *real(sqlite3_file *file) { return reinterpret_cast<File *>(file)->real; }

int close(sqlite3_file *file)
{
    const int rc = real(file)->pMethods ? real(file)->pMethods->xClose(real(file)) : SQLITE_OK;
    return rc;
}
int read(sqlite3_file *f, void *buffer, int amount, sqlite3_int64 offset)
{
    return real(f)->pMethods->xRead(real(f), buffer, amount, offset);
}
int write(sqlite3_file *f, const void *buffer, int amount, sqlite3_int64 offset)
{
    File *file = reinterpret_cast<File *>(f);
    if (file->isBook) {
        sqlite3_int64 size = 0;
        real(f)->pMethods->xFileSize(real(f), &size);
        if (file->headerWritten && offset >= size)
            std::raise(SIGKILL);
        if (offset == 0)
            file->headerWritten = true;
    }
    return real(f)->pMethods->xWrite(real(f), buffer, amount, offset);
}
int truncate(sqlite3_file *f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); }
int sync(sqlite3_file *f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
int fileSize(sqlite3_file *f, sqlite3_int64 *size) { return real(f)->pMethods->xFileSize(real(f), size); }
int lock(sqlite3_file *f, int level) { return real(f)->pMethods->xLock(real(f), level); }
int unlock(sqlite3_file *f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
int checkReserved(sqlite3_file *f, int *out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int fileControl(sqlite3_file *f, int op, void *arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int sectorSize(sqlite3_file *f) { return real(f)->pMethods->xSectorSize(real(f)); }
int device(sqlite3_file *f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }

// Version 1: no shared memory and no memory mapping, which a book in rollback mode does not use.
const sqlite3_io_methods g_methods = {1,       close,   read,          write,       truncate,   sync,   fileSize,
                                      lock,    unlock,  checkReserved, fileControl, sectorSize, device, nullptr,
                                      nullptr, nullptr, nullptr,       nullptr,     nullptr};

int open(sqlite3_vfs *, const char *name, sqlite3_file *f, int flags, int *outFlags)
{
    File *file = reinterpret_cast<File *>(f);
    file->real = reinterpret_cast<sqlite3_file *>(file + 1);
    file->isBook = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    file->headerWritten = false;
    const int rc = g_system->xOpen(g_system, name, file->real, flags, outFlags);
    file->base.pMethods = file->real->pMethods ? &g_methods : nullptr;
    return rc;
}

/// Makes the layer the default file layer of the engine.
void install()
{
    g_system = sqlite3_vfs_find(nullptr);
    g_layer = *g_system;
    g_layer.iVersion = 1;
    g_layer.szOsFile = int(sizeof(File)) + g_system->szOsFile;
    g_layer.zName = "killafterheader";
    g_layer.pNext = nullptr;
    g_layer.xOpen = open;
    sqlite3_vfs_register(&g_layer, 1);
}

} // namespace killafterheader

/// Takes a new edition into a user's copy and dies after the given step of it.
int dieUpgrading(const QString &installed, const QString &userCopy, int lastStep)
{
    editionupgrade::upgrade(installed, userCopy, {}, QDate(2026, 12, 14), {}, [lastStep](editionupgrade::Step step) {
        report("step", int(step));
        if (int(step) == lastStep)
            std::raise(SIGKILL);
    });
    return 0;
}

/// Commits a note of a megabyte and dies while the commit extends the file.
int dieExtendingTheFile(const QString &book)
{
    killafterheader::install();
    Book source;
    source.setDatabaseName(book);
    if (!source.open())
        return 1;
    report("opened", 0);
    source.writeNote(2, QString(1 << 20, u'n'));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const QString &mode = args[1];
    if (mode == QLatin1String("notes") && args.size() == 4)
        return saveNotes(args[2], args[3].toInt());
    if (mode == QLatin1String("highlights") && args.size() == 5)
        return saveHighlights(args[2], args[3].toInt(), args[4]);
    if (mode == QLatin1String("settings"))
        return saveSettings(args[2]);
    if (mode == QLatin1String("lock") && args.size() == 4)
        return holdLocked(args[2], args[3].toInt());
    if (mode == QLatin1String("crash"))
        return dieInTransaction(args[2]);
    if (mode == QLatin1String("crash-extending"))
        return dieExtendingTheFile(args[2]);
    if (mode == QLatin1String("crash-upgrading") && args.size() == 5)
        return dieUpgrading(args[2], args[3], args[4].toInt());
    return 2;
}
