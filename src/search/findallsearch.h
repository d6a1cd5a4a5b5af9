#pragma once

#include "bookdb/keyset.h"
#include "search/findall.h"

#include <QObject>
#include <memory>
#include <optional>

/// \brief Find All's search, run on a thread of its own with a read-only
/// connection to the book, so the window goes on painting and taking keys.
///
/// Each start() drops the search before it: its thread stops it at the next
/// section or step of the engine, and whatever it still sends is thrown away
/// here, so a stale result never reaches the window. A search reports in
/// batches, the first as soon as a screenful of places is found, then about
/// every tenth of a second, and once more when it is done.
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
    /// Places of the latest search only.
    void batchFound(const FindAllSearch::Batch &batch);

private:
    struct Shared;
    void deliver(quint64 serial, Batch batch);

    std::shared_ptr<Shared> m_shared;
    quint64 m_serial = 0;
    bool m_running = false;
};
