// A process for the fault tests to kill or to hold the book: it saves notes or
// settings in a loop, holds the book locked, or dies inside a transaction.
// Each step is reported on stdout once it is committed.
#include "bookdb/recordsource.h"
#include "bookdb/sqlite.h"
#include "settings/settingsstore.h"

#include <QCoreApplication>
#include <QString>
#include <QThread>

#include <csignal>
#include <cstdio>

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
    RecordSource source;
    source.setDatabaseName(book);
    for (int n = 1;; ++n) {
        const int id = 1 + n % rows;
        report("begin", n);
        if (!source.writeNote(id, noteOfRound(n))) {
            std::fprintf(stderr, "%s\n", qPrintable(source.lastError()));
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
    if (!sqlite::execute(db, "PRAGMA journal_mode=DELETE; PRAGMA cache_size=1; BEGIN;"
                             "UPDATE tblMain SET note = printf('%.20000c', 'x');"))
        return 1;
    report("written", 0);
    std::raise(SIGKILL);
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
    if (mode == QLatin1String("settings"))
        return saveSettings(args[2]);
    if (mode == QLatin1String("lock") && args.size() == 4)
        return holdLocked(args[2], args[3].toInt());
    if (mode == QLatin1String("crash"))
        return dieInTransaction(args[2]);
    return 2;
}
