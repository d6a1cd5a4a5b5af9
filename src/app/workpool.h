#pragma once

class QThreadPool;

/// \brief The thread pool the reader's own work off the window's thread runs
/// in, as QtConcurrent::run(workPool(), ...): Find All's searches, the
/// structure check, the two books an edition check reads side by side.
///
/// Not Qt's global pool: Qt's painting hands a large blended fill in parts to
/// that pool and waits for them on the window's thread, so a task of ours
/// there that reads a large book through or waits out another program's lock
/// would hold the window's painting as long; on a machine of one core, whose
/// global pool has one thread, at once. This pool has at least four threads,
/// whatever the cores, since its tasks wait on the disk or a lock as much as
/// they compute: a search does not queue behind a check waiting for a lock.
QThreadPool *workPool();
