#pragma once

#include "bookdb/bodyindex.h"
#include "bookdb/criteria.h"
#include "bookdb/keyset.h"

#include <QList>
#include <QString>
#include <optional>
#include <sqlite3.h>

/// \brief How one open book is searched: through its body index while the
/// index matches the book's text, by reading the book itself otherwise. The
/// results are the same either way.
class IndexedSearch {
public:
    /// Takes an open connection. An index that is missing or does not match the
    /// text is built now, reporting progress, when the book can be written.
    void attach(sqlite3 *db, bool indexCurrent, const bodyindex::Progress &progress);
    void detach();
    /// Whether searches use the index.
    bool usesIndex() const { return m_useIndex; }

    /// What a search found.
    struct Found {
        bool ok = false;
        QList<qint64> ids;
        QString error;
        /// Only the index failed: the search read the book itself, and every later one will.
        bool indexDamaged = false;
    };
    /// \brief The IDs of the sections that meet all of \a filters, in ID order
    /// (see bodyindex::selectIds for the bound and the limit).
    Found selectIds(const QList<const Criteria *> &filters, bool ascending, std::optional<qint64> bound, int limit);

    /// The whole book's IDs, held as a run, when the index's state row tells
    /// that the book is numbered without gaps; nothing otherwise.
    std::optional<Keyset> wholeBookAsRun() const;

    /// Builds the index anew; false when that failed (searches go on reading the book).
    bool rebuild(const bodyindex::Progress &progress);

private:
    /// The index is used while it matches the text: another program may change
    /// the text while the book is open, and its triggers mark the index stale.
    bool usable() const;

    sqlite3 *m_db = nullptr;
    bool m_useIndex = false;
};
