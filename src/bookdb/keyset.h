#pragma once

#include <QList>
#include <QtGlobal>

/// \brief The IDs of sections, ascending: the whole book's, or those a query met.
///
/// A run of consecutive IDs, as a whole book numbered without gaps is, is held
/// by its first ID and length only: a book of any size opens without reading
/// one ID per section.
class Keyset {
public:
    void clear();
    /// count IDs from first on, each one more than the one before.
    void setRun(qint64 first, qsizetype count);
    /// IDs in ascending order.
    void setIds(QList<qint64> ids);

    qsizetype size() const { return m_ids.isEmpty() ? m_runLength : m_ids.size(); }
    bool isEmpty() const { return size() == 0; }
    /// The ID at index (0 <= index < size()).
    qint64 at(qsizetype index) const { return m_ids.isEmpty() ? m_runFirst + index : m_ids.at(index); }
    qint64 first() const { return at(0); }
    qint64 last() const { return at(size() - 1); }
    /// The index of id, or -1 when it is not in the set.
    qsizetype indexOf(qint64 id) const;
    QList<qint64> toList() const;
    /// True when the IDs are held as a run rather than one by one.
    bool isRun() const { return m_ids.isEmpty() && m_runLength > 0; }

private:
    QList<qint64> m_ids;
    qint64 m_runFirst = 0;
    qsizetype m_runLength = 0;
};
