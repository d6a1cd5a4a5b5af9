#include "app/workwithprogress.h"

#include "app/apptitle.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QProgressDialog>
#include <QThreadPool>
#include <QtConcurrentRun>

#include <atomic>

namespace {

/// Runs work in a pool of its own under dialog, until it ends.
void runUnder(QProgressDialog &dialog, const std::function<void(const std::function<void(int)> &)> &work)
{
    // Not the work pool: the work starts at once however busy that pool is
    // with searches and checks, and it may itself wait for tasks it starts there.
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    QFuture<void> done = QtConcurrent::run(&pool, [&work, &dialog] {
        // Each share as told: the future's own progress reports leave out one
        // that comes too soon after another, and the dialog would show the
        // older share as long as the work tells no further one.
        work([&dialog](int percent) {
            QMetaObject::invokeMethod(
                &dialog, [&dialog, percent] { dialog.setValue(percent); }, Qt::QueuedConnection);
        });
    });
    // The watcher's report that the work has finished wakes the loop below.
    QFutureWatcher<void> watcher;
    watcher.setFuture(done);
    // Events are served here rather than in an event loop of its own, which
    // would return at once once the program was asked to quit, and leave the
    // window unserved until the work is done.
    while (!done.isFinished())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // What the work threw, if anything, is thrown on here.
    done.waitForFinished();
}

void prepare(QProgressDialog &dialog)
{
    dialog.setWindowTitle(AppTitle);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setMinimumDuration(500);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    // Arms the dialog's own timer: it shows itself after the half second even
    // when the work cannot tell its share (a file that arrives through a pipe).
    dialog.setValue(0);
}

} // namespace

void workWithProgress(QWidget *parent, const QString &label,
                      const std::function<void(const std::function<void(int)> &)> &work)
{
    QProgressDialog dialog(label, QString(), 0, 100, parent);
    prepare(dialog);
    dialog.setCancelButton(nullptr);
    runUnder(dialog, work);
}

bool workWithProgressOrCancel(
    QWidget *parent, const QString &label,
    const std::function<void(const std::function<void(int)> &, const std::function<bool()> &)> &work)
{
    QProgressDialog dialog(label, QStringLiteral("Cancel"), 0, 100, parent);
    prepare(dialog);
    // The dialog belongs to the window's thread; the work asks a flag of its own.
    std::atomic<bool> cancelled = false;
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&cancelled] { cancelled = true; });
    runUnder(dialog, [&](const std::function<void(int)> &progress) {
        work(progress, [&cancelled] { return cancelled.load(); });
    });
    return !cancelled;
}
