/*
 * Holds ascending IDs as a list or as a first ID and length; a non-empty list wins, so each setter
 * clears both forms first.
 */
#include "bookdb/keyset.h"

#include <algorithm>
#include <numeric>

void Keyset::clear()
{
    m_ids.clear();
    m_runFirst = 0;
    m_runLength = 0;
}

void Keyset::setRun(qint64 first, qsizetype count)
{
    clear();
    m_runFirst = first;
    m_runLength = std::max<qsizetype>(count, 0);
}

void Keyset::setIds(QList<qint64> ids)
{
    // Without this, an empty list would leave an earlier run in force.
    clear();
    m_ids = std::move(ids);
}

qsizetype Keyset::indexOf(qint64 id) const
{
    // A run from 5 of length 3 gives 2 for ID 7 and -1 for ID 8.
    if (m_ids.isEmpty())
        return (id >= m_runFirst && id - m_runFirst < m_runLength) ? qsizetype(id - m_runFirst) : -1;
    const auto it = std::lower_bound(m_ids.cbegin(), m_ids.cend(), id);
    return (it != m_ids.cend() && *it == id) ? it - m_ids.cbegin() : -1;
}

QList<qint64> Keyset::toList() const
{
    if (!m_ids.isEmpty())
        return m_ids;
    QList<qint64> ids(m_runLength);
    std::iota(ids.begin(), ids.end(), m_runFirst);
    return ids;
}
