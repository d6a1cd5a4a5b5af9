#include "bookdb/structurecheck.h"

#include "app/workpool.h"
#include "bookdb/sqlite.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QPromise>
#include <QStringList>
#include <QtConcurrentRun>
#include <chrono>
#include <mutex>
#include <thread>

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

using Promise = QPromise<QString>;

/// The check waits for another program's lock, in tenths of a second, for up
/// to a minute, unless its owner stops it meanwhile.
int waitForTheLock(void *promise, int attempts)
{
    if (static_cast<const Promise *>(promise)->isCanceled() || attempts >= 600)
        return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return 1;
}

/// Opens the book for reading only; the handle is null and *error set when that fails.
sqlite::DbHandle openForReading(const QString &path, Promise &promise, QString *error)
{
    sqlite::DbHandle handle = sqlite::openFile(path, SQLITE_OPEN_READONLY, 0, error);
    if (!handle)
        return handle;
    sqlite3_busy_handler(handle.get(), waitForTheLock, &promise);
    // The check reads every page once: a large cache would only hold memory.
    sqlite::execute(handle.get(), "PRAGMA cache_size=-256");
    return handle;
}

} // namespace

// What the check and its owner share: the connection, so that stopping can
// interrupt the engine mid-check.
struct StructureCheck::Shared {
    std::mutex lock;
    sqlite3 *db = nullptr;
};

StructureCheck::StructureCheck(const QString &path, QObject *receiver, Done done)
    : m_shared(std::make_shared<Shared>())
    , m_watcher(std::make_unique<QFutureWatcher<QString>>())
{
    m_check = QtConcurrent::run(workPool(), [shared = m_shared, path](Promise &promise) {
        QString problems;
        sqlite::DbHandle db = openForReading(path, promise, &problems);
        bool locked = false;
        if (db) {
            {
                // Stopping cancels first and then interrupts the connection it finds here.
                const std::lock_guard<std::mutex> guard(shared->lock);
                if (promise.isCanceled())
                    return;
                shared->db = db.get();
            }
            problems = checkStructure(db.get(), &locked);
            const std::lock_guard<std::mutex> guard(shared->lock);
            shared->db = nullptr;
        }
        // A book locked by another program all the while is not damaged: it is checked at another start.
        if (!locked)
            promise.addResult(problems);
    });
    // Queued, so that done may drop this check; a check dropped before the call
    // runs has taken its watcher along.
    QObject::connect(
        m_watcher.get(), &QFutureWatcherBase::resultReadyAt, receiver,
        [watcher = QPointer<QFutureWatcher<QString>>(m_watcher.get()), done = std::move(done)](int index) {
            if (watcher)
                done(watcher->resultAt(index));
        },
        Qt::QueuedConnection);
    m_watcher->setFuture(m_check);
}

StructureCheck::~StructureCheck()
{
    m_check.cancel();
    {
        const std::lock_guard<std::mutex> guard(m_shared->lock);
        if (m_shared->db)
            sqlite3_interrupt(m_shared->db);
    }
    m_check.waitForFinished();
}
