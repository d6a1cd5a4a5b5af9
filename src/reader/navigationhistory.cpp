#include "reader/navigationhistory.h"

namespace {

/// A session of reading makes far fewer jumps; the oldest are let go beyond it.
constexpr qsizetype Remembered = 500;

} // namespace

void NavigationHistory::jumped(const Place &from)
{
    if (m_back.isEmpty() || m_back.constLast() != from)
        m_back.append(from);
    if (m_back.size() > Remembered)
        m_back.removeFirst();
    m_forward.clear();
}

std::optional<NavigationHistory::Place> NavigationHistory::take(QList<Place> &from, QList<Place> &to,
                                                                const Place &current,
                                                                const std::function<bool(qint64)> &shown)
{
    // Places whose section is not shown now are passed over, as several steps at once, and kept for the way back.
    for (qsizetype i = from.size() - 1; i >= 0; --i) {
        if (from[i] == current || !shown(from[i].id))
            continue;
        const Place place = from[i];
        if (to.isEmpty() || to.constLast() != current)
            to.append(current);
        for (qsizetype k = from.size() - 1; k > i; --k)
            to.append(from[k]);
        from.resize(i);
        return place;
    }
    return std::nullopt;
}

std::optional<NavigationHistory::Place> NavigationHistory::back(const Place &current,
                                                                const std::function<bool(qint64)> &shown)
{
    return take(m_back, m_forward, current, shown);
}

std::optional<NavigationHistory::Place> NavigationHistory::forward(const Place &current,
                                                                   const std::function<bool(qint64)> &shown)
{
    return take(m_forward, m_back, current, shown);
}
