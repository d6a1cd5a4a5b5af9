#include "bookdb/indexedsearch.h"

#include "bookdb/sqlite.h"

void IndexedSearch::attach(sqlite3 *db, bool indexCurrent, const bodyindex::Progress &progress)
{
    m_db = db;
    m_useIndex = indexCurrent;
    // A book that cannot be written (or an engine without the index's module)
    // is searched by reading it; the results are the same.
    if (!m_useIndex && !sqlite3_db_readonly(m_db, "main"))
        m_useIndex = bodyindex::build(m_db, progress);
}

void IndexedSearch::detach()
{
    m_db = nullptr;
    m_useIndex = false;
}

bool IndexedSearch::usable() const { return m_useIndex && bodyindex::isFresh(m_db); }

IndexedSearch::Found IndexedSearch::selectIds(const QList<const Criteria *> &filters, bool ascending,
                                              std::optional<qint64> bound, int limit)
{
    Found found;
    const auto run = [&](bool useIndex) {
        QVariantList values;
        sqlite::Statement select(m_db, bodyindex::selectIds(filters, useIndex, ascending, bound, limit, &values));
        for (int i = 0; i < values.size(); ++i)
            select.bind(i + 1, values[i]);
        found.ids.clear();
        while (select.step())
            found.ids.append(select.columnInt(0));
        found.ok = select.isValid() && select.error().isEmpty();
        found.error = found.ok ? QString() : sqlite::explainedError(m_db, select.error());
    };
    const bool useIndex = usable();
    run(useIndex);
    if (found.ok || !useIndex || sqlite::isLocked(m_db))
        return found;
    // The index may be what is damaged: the same search reads the book itself.
    run(false);
    if (found.ok) {
        m_useIndex = false;
        found.indexDamaged = true;
    }
    return found;
}

std::optional<Keyset> IndexedSearch::wholeBookAsRun() const
{
    // The index's state row counts the sections, exactly while the index is
    // fresh; with the lowest and highest ID it tells a book numbered without gaps.
    if (!m_useIndex)
        return std::nullopt;
    sqlite::Statement ends(m_db,
                           QStringLiteral("SELECT stale, rows, (SELECT min(ID) FROM tblMain), "
                                          "(SELECT max(ID) FROM tblMain) FROM tblMain_fts_state"));
    if (!ends.step() || ends.columnInt(0) != 0 || ends.columnIsNull(1) || ends.columnIsNull(2))
        return std::nullopt;
    const qint64 rows = ends.columnInt(1);
    const qint64 first = ends.columnInt(2);
    if (ends.columnInt(3) - first + 1 != rows)
        return std::nullopt;
    Keyset run;
    run.setRun(first, qsizetype(rows));
    return run;
}

bool IndexedSearch::rebuild(const bodyindex::Progress &progress)
{
    m_useIndex = m_db && bodyindex::build(m_db, progress);
    return m_useIndex;
}
