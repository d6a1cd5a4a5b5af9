/*
 * Follows the reading place's shown signal to remember places left by a jump, and answers Back and
 * Forward from them.
 */
#include "reader/readinghistory.h"

ReadingHistory::ReadingHistory(const ReadingPlace &place, std::function<int()> perPage, QObject *parent)
    : QObject(parent)
    , m_place(place)
    , m_perPage(std::move(perPage))
{
    connect(&m_place, &ReadingPlace::shown, this, &ReadingHistory::shown);
}

void ReadingHistory::shown(qint64 id, ReadingPlace::Move how)
{
    // A jump leaves the sections per page as they were: the place left is the section shown with them.
    if (how == ReadingPlace::Move::Jump && m_shownId && *m_shownId != id)
        m_history.jumped(current());
    // Set only after jumped has taken current(), which reads it: a jump from 40 to 90 must
    // remember 40.
    m_shownId = id;
    Q_EMIT changed();
}

std::optional<NavigationHistory::Place> ReadingHistory::back() { return along(true); }

std::optional<NavigationHistory::Place> ReadingHistory::forward() { return along(false); }

std::optional<NavigationHistory::Place> ReadingHistory::along(bool backwards)
{
    if (!m_shownId)
        return std::nullopt;
    // Places outside the sections now shown, as after a query, do not count as in reach.
    const auto inReach = [this](qint64 id) { return m_place.sections().indexOf(id) >= 0; };
    const std::optional<NavigationHistory::Place> place =
        backwards ? m_history.back(current(), inReach) : m_history.forward(current(), inReach);
    Q_EMIT changed();
    return place;
}
