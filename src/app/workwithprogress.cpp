#include "app/workwithprogress.h"

#include "app/apptitle.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressDialog>

#include <atomic>
#include <thread>

namespace {

/// Runs work on a thread of its own under dialog, until it ends.
void runUnder(QProgressDialog &dialog, const std::function<void(const std::function<void(int)> &)> &work)
{
    std::atomic<bool> done = false;
    std::thread worker([&] {
        work([&dialog](int percent) {
            QMetaObject::invokeMethod(
                &dialog, [&dialog, percent] { dialog.setValue(percent); }, Qt::QueuedConnection);
        });
        done = true;
        // Wakes the window's thread, which waits for events.
        QMetaObject::invokeMethod(
            &dialog, [] {}, Qt::QueuedConnection);
    });
    // Events are served here rather than in an event loop of its own, which
    // would return at once once the program was asked to quit, and leave the
    // window unserved until the work is done.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    worker.join();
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
