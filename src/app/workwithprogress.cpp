#include "app/workwithprogress.h"

#include "app/programstate.h"

#include <QEventLoop>
#include <QProgressDialog>

#include <thread>

void workWithProgress(QWidget *parent, const QString &label,
                      const std::function<void(const std::function<void(int)> &)> &work)
{
    QProgressDialog dialog(label, QString(), 0, 100, parent);
    dialog.setWindowTitle(AppTitle);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setMinimumDuration(500);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setCancelButton(nullptr);
    QEventLoop loop;
    std::thread worker([&] {
        work([&dialog](int percent) {
            QMetaObject::invokeMethod(
                &dialog, [&dialog, percent] { dialog.setValue(percent); }, Qt::QueuedConnection);
        });
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
}
