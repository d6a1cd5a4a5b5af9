#pragma once

#include "bookdb/criteria.h"

#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>
#include <sqlite3.h>

/// \brief The book's body index: every section's body, case-folded as the
/// LIKE matcher folds it, cut into trigrams (a contentless FTS5 table
/// tblMain_fts whose rowid is the section's ID).
///
/// The index only narrows a search: a LIKE on the body whose pattern holds a
/// run of three or more plain characters is matched against the sections
/// whose folded body holds every such run, and each of them is still checked
/// by the matcher itself, so results are exactly those of a plain scan.
///
/// Triggers on tblMain mark the index stale (in the one-row table
/// tblMain_fts_state) when a section is added or removed or its body or ID
/// changes; they call no function of the program's, so any SQLite tool can
/// still edit the book. A stale index is rebuilt when the book is opened.
/// Notes are not indexed: storing one leaves the index untouched.
namespace bodyindex {

/// Called while the index is built with the sections done so far and their number.
using Progress = std::function<void(qint64 done, qint64 total)>;

/// True when the book has an index that matches its text.
bool isCurrent(sqlite3 *db);

/// Builds the index anew (with its state table and triggers), merged into
/// one segment, inside a savepoint, so it may run inside a caller's transaction. False and the
/// engine's message in *error on failure; the book is then left as it was.
bool build(sqlite3 *db, const Progress &progress = {}, QString *error = nullptr);

/// True when the index is there and matches the book's text now (another
/// program may have changed the text since the book was opened).
bool isFresh(sqlite3 *db);

/// True when \a criteria are only body patterns of the form "*text*" with
/// three or more characters: the index alone then decides them exactly.
bool decidesExactly(const Criteria &criteria);

/// The FTS5 query that every section meeting \a criteria matches, or an empty
/// text when some OR group has no body pattern with a run of three or more
/// plain characters (a plain scan is needed then).
QString matchExpression(const Criteria &criteria);

/// \brief A SELECT of the IDs of the sections that meet all of \a filters, in
/// ID order, narrowed by the index when \a useIndex and the filters allow.
///
/// \a idBound adds "ID > ?" (ascending) or "ID < ?" (descending); \a limit
/// of 0 means no limit. The values to bind come out in \a values, in order.
/// Without filters, bound or limit the IDs come in no set order.
QString selectIds(const QList<const Criteria *> &filters, bool useIndex, bool ascending,
                  const std::optional<qint64> &idBound, int limit, QVariantList *values);

} // namespace bodyindex
