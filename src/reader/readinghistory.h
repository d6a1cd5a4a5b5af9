#pragma once

#include "reader/navigationhistory.h"
#include "reader/readingplace.h"

#include <QObject>
#include <functional>
#include <optional>

/// \brief Back and Forward: the places the reader jumped away from, as the
/// reading place tells them.
///
/// Only a jump is remembered (go to page, a find, the headers index, a query,
/// a bookmark, a note, a place of a list): a step of the record buttons, the
/// first page of a start and a return along the history are none. A place is
/// remembered with the sections per page it was shown with.
class ReadingHistory : public QObject {
    Q_OBJECT
public:
    /// \a perPage gives the sections per page the page is shown with now.
    ReadingHistory(const ReadingPlace &place, std::function<int()> perPage, QObject *parent = nullptr);

    /// The place Back (or Forward) returns to; nothing when there is none in reach.
    std::optional<NavigationHistory::Place> back();
    std::optional<NavigationHistory::Place> forward();
    bool canGoBack() const { return m_history.canGoBack(); }
    bool canGoForward() const { return m_history.canGoForward(); }

Q_SIGNALS:
    /// Back or Forward became possible, or no longer is.
    void changed();

private:
    void shown(qint64 id, ReadingPlace::Move how);
    NavigationHistory::Place current() const { return {m_shownId.value_or(0), m_perPage()}; }
    std::optional<NavigationHistory::Place> along(bool backwards);

    const ReadingPlace &m_place;
    std::function<int()> m_perPage;
    NavigationHistory m_history;
    /// The first section of the page shown, once one is shown.
    std::optional<qint64> m_shownId;
};
