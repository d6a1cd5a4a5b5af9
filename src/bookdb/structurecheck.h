#pragma once

#include <QFuture>
#include <QString>
#include <functional>
#include <memory>

class QObject;
template<typename T>
class QFutureWatcher;
struct sqlite3;

/// The engine's quick structure check on an open connection: empty when the
/// file is sound, else the first problems it lists, one per line. *locked
/// tells a check that could not run because another program held the book.
QString checkStructure(sqlite3 *db, bool *locked = nullptr);

/// \brief Checks a book file's structure in the work pool (workPool()), on a connection of its own.
///
/// Reading a large book through takes a while; the reader stays usable meanwhile.
/// The result is handed to the receiver's thread through its event loop; the
/// check is made and dropped on that thread.
class StructureCheck {
public:
    using Done = std::function<void(const QString &problems)>;

    /// Starts at once; `done` is called later on the receiver's thread, with an
    /// empty text for a sound file, unless the check is stopped first or the
    /// book stays locked by another program for a minute. The receiver must
    /// outlive this object.
    StructureCheck(const QString &path, QObject *receiver, Done done);
    /// Stops an unfinished check without reporting it and waits until it has stopped.
    ~StructureCheck();
    StructureCheck(const StructureCheck &) = delete;
    StructureCheck &operator=(const StructureCheck &) = delete;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    /// Holds the problems found, none when the check was stopped or the book stayed locked.
    QFuture<QString> m_check;
    std::unique_ptr<QFutureWatcher<QString>> m_watcher;
};
