#include "app/workpool.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace {

struct WorkPool : QThreadPool {
    WorkPool() { setMaxThreadCount(std::max(4, QThread::idealThreadCount())); }
};

} // namespace

QThreadPool *workPool()
{
    // Made on first use. Its threads end after a while without work, as those
    // of Qt's own pool do; at the program's end it waits for the last.
    static WorkPool pool;
    return &pool;
}
