/*
 * Reads matching sections in two stages over a connection of its own: the indexed search picks a
 * batch of IDs, then one prepared statement fetches page and body for each. To go on, a caller
 * passes the last ID it received as afterId. The engine reaches the stop question by the address
 * of m_stop, so it may be set before or after open().
 */
#include "bookdb/sectionscan.h"

#include "bookdb/booktiming.h"
#include "bookdb/indexedsearch.h"
#include "bookdb/sqlite.h"
#include "bookdb/sqlitelike.h"

struct SectionScan::Open {
    sqlite::DbHandle db;
    IndexedSearch search;
    sqlite::Statement readSection;
};

namespace {

// A nonzero answer makes the engine break off the running statement with an error, which next()
// reports; with no question set, reading goes on.
int askToStop(void *stop)
{
    const auto &asked = *static_cast<const std::function<bool()> *>(stop);
    return asked && asked() ? 1 : 0;
}

} // namespace

SectionScan::SectionScan() = default;
SectionScan::~SectionScan() = default;

bool SectionScan::open(const QString &path, QString *error)
{
    close();
    // The window's connection has judged the book already. A note being stored
    // holds the book for a moment: the read waits for it.
    sqlite::DbHandle db = sqlite::openFile(path, SQLITE_OPEN_READONLY, bookTiming().openWaitMs, error);
    if (!db)
        return false;
    sqlite3 *raw = db.get();
    if (!registerLikeFunction(raw)) {
        *error = sqlite::explainedError(raw, sqlite::errorText(raw));
        return false;
    }
    sqlite::execute(raw, "PRAGMA cache_size=-8192");
    // The engine asks every few thousand steps whether to go on.
    sqlite3_progress_handler(raw, 4000, askToStop, &m_stop);
    auto opened = std::make_unique<Open>();
    opened->search.attach(raw, bodyindex::isFresh(raw), {});
    opened->readSection = sqlite::Statement(raw, QStringLiteral("SELECT page, body FROM tblMain WHERE ID = ?"));
    if (!opened->readSection.isValid()) {
        *error = sqlite::explainedError(raw, opened->readSection.error());
        return false;
    }
    // Moved in last: on the early returns above, opened is destroyed before db, so its statement
    // is finalised while the connection is still open.
    opened->db = std::move(db);
    m_open = std::move(opened);
    return true;
}

void SectionScan::close()
{
    if (m_open)
        m_open->search.detach();
    m_open.reset();
}

bool SectionScan::isOpen() const { return m_open != nullptr; }

void SectionScan::setStopWhen(std::function<bool()> stop) { m_stop = std::move(stop); }

SectionScan::Batch SectionScan::next(const Criteria &criteria, std::optional<qint64> afterId, int limit)
{
    Batch batch;
    if (!m_open) {
        batch.error = sqlite::NotOpenMessage;
        return batch;
    }
    const IndexedSearch::Found found = m_open->search.selectIds({&criteria}, true, afterId, limit);
    if (!found.ok) {
        batch.error = found.error;
        return batch;
    }
    sqlite::Statement &read = m_open->readSection;
    batch.sections.reserve(found.ids.size());
    for (const qint64 id : found.ids) {
        read.reset();
        read.bindInt(1, id);
        // No row can mean a section gone or a failed read; error() tells them apart.
        if (!read.step()) {
            if (!read.error().isEmpty()) {
                batch.error = sqlite::explainedError(m_open->db.get(), read.error());
                return batch;
            }
            continue; // removed since the IDs were read
        }
        batch.sections.append({id, int(read.columnInt(0)), read.columnText(1)});
    }
    // Left on its last row, the statement would keep its read lock on the book between batches.
    read.reset();
    batch.ok = true;
    return batch;
}
