#include "bookdb/structurecheck.h"

#include "bookdb/sqlite.h"

#include <QMetaObject>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <mutex>

QString checkStructure(sqlite3 *db, bool *locked)
{
    sqlite::Statement check(db, QStringLiteral("PRAGMA quick_check(5)"));
    QStringList problems;
    while (check.step())
        problems.append(check.columnText(0));
    if (locked)
        *locked = sqlite::isLocked(db);
    if (!check.isValid() || !check.error().isEmpty())
        return sqlite::explainedError(db, check.error());
    if (problems == QStringList{QStringLiteral("ok")})
        return QString();
    return problems.join(QLatin1Char('\n'));
}

namespace {

/// The check waits for another program's lock, in tenths of a second, for up
/// to a minute, unless its owner stops it meanwhile.
int waitForTheLock(void *stopped, int attempts)
{
    if (static_cast<std::atomic<bool> *>(stopped)->load() || attempts >= 600)
        return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return 1;
}

/// Opens the book for reading only; the handle is null and *error set when that fails.
sqlite::DbHandle openForReading(const QString &path, std::atomic<bool> *stopped, QString *error)
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite::DbHandle handle(db);
    if (rc != SQLITE_OK) {
        *error = sqlite::explainedError(db, sqlite::errorText(db));
        handle.reset();
        return handle;
    }
    sqlite3_busy_handler(db, waitForTheLock, stopped);
    // The check reads every page once: a large cache would only hold memory.
    sqlite::execute(db, "PRAGMA cache_size=-256");
    return handle;
}

} // namespace

// What the checking thread and its owner share: the connection, so that stopping
// can interrupt the engine mid-check, and whether the owner still wants the result.
struct StructureCheck::Shared {
    std::mutex lock;
    sqlite3 *db = nullptr;
    std::atomic<bool> stopped{false};
};

StructureCheck::StructureCheck(const QString &path, QObject *receiver, Done done)
    : m_shared(std::make_shared<Shared>())
{
    m_thread = std::thread([shared = m_shared, path, receiver, done = std::move(done)]() mutable {
        QString problems;
        sqlite::DbHandle db = openForReading(path, &shared->stopped, &problems);
        bool locked = false;
        if (db) {
            {
                const std::lock_guard<std::mutex> guard(shared->lock);
                if (shared->stopped)
                    return;
                shared->db = db.get();
            }
            problems = checkStructure(db.get(), &locked);
            const std::lock_guard<std::mutex> guard(shared->lock);
            shared->db = nullptr;
        }
        // A book locked by another program all the while is not damaged: it is checked at another start.
        if (shared->stopped || locked)
            return;
        // Queued to the receiver, which outlives this object: if it is gone by the time the
        // event would run, Qt drops the event with it.
        QMetaObject::invokeMethod(
            receiver,
            [shared, done = std::move(done), problems] {
                if (!shared->stopped)
                    done(problems);
            },
            Qt::QueuedConnection);
    });
}

StructureCheck::~StructureCheck()
{
    {
        const std::lock_guard<std::mutex> guard(m_shared->lock);
        m_shared->stopped = true;
        if (m_shared->db)
            sqlite3_interrupt(m_shared->db);
    }
    if (m_thread.joinable())
        m_thread.join();
}
