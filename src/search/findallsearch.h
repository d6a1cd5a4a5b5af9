#pragma once

#include "bookdb/keyset.h"
#include "search/findall.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <memory>
#include <optional>

/// \brief Find All's search, run in the work pool (workPool()) with a read-only
/// connection to the book, so the window goes on painting and taking keys.
///
/// Each start() cancels the search before it: the engine stops it at its next
/// section or step, and whatever it still reports is thrown away, so a stale
/// result never reaches the window. A search reports in batches, the first as
/// soon as a screenful of places is found, then about every tenth of a second,
/// and once more when it is done. The connection stays open from one search
/// to the next; one search at a time reads through it.
class FindAllSearch : public QObject {
    Q_OBJECT
public:
    explicit FindAllSearch(QObject *parent = nullptr);
    ~FindAllSearch() override;

    /// What a batch brings.
    struct Batch {
        /// The places found since the last batch that are listed (up to findall::ListLimit in all).
        QList<findall::Place> places;
        /// The places and sections found so far.
        qsizetype placeCount = 0;
        qsizetype sectionCount = 0;
        bool finished = false;
        /// Why the book could not be searched (the search then ends).
        QString error;
    };

    /// \brief Looks for \a findText (see findall::findText) in the book at
    /// \a path: in the sections of \a scope only when one is given (a query's),
    /// in the whole book otherwise. An empty text searches nothing and
    /// reports an empty, finished batch.
    void start(const QString &path, const QString &findText, const std::optional<Keyset> &scope);
    /// The book at the path may be another file now (a new edition taken in):
    /// the next search opens it anew.
    void reopenBook();
    /// Drops the search under way, if any.
    void cancel();
    /// A search is under way.
    bool isRunning() const { return m_running; }

Q_SIGNALS:
    /// Places of the latest search only. A slot may start or cancel a search;
    /// to drop this object it calls deleteLater().
    void batchFound(const FindAllSearch::Batch &batch);

private:
    struct Shared;
    /// Cancels the latest search and keeps it until it has stopped.
    void dropSearch();
    void takeBatches(int begin, int end);

    std::shared_ptr<Shared> m_shared;
    /// The latest search, whose batches the watcher hands on.
    QFuture<Batch> m_search;
    QFutureWatcher<Batch> m_watcher;
    /// Searches cancelled that may not have stopped yet: the destructor waits for them.
    QList<QFuture<Batch>> m_stopping;
    /// Counts the searches dropped: once a slot taking a batch has started or
    /// cancelled a search, the older search's batches are handed on no more.
    quint64 m_serial = 0;
    bool m_running = false;
};
