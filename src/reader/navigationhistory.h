#pragma once

#include <QList>
#include <functional>
#include <optional>

/// \brief Where the reader was before each jump (go to page, the headers
/// index, a query, a bookmark, a note, a find), to return to as a web browser
/// returns: Back walks to earlier places, Forward to the ones left by Back.
/// It lives for the session. A place whose section is not shown (a query
/// shows other sections) is passed over, and kept for when it is shown again.
class NavigationHistory {
public:
    /// A place the reader was: the page's first section and the sections per page.
    struct Place {
        qint64 id = 0;
        int perPage = 0;

        friend bool operator==(const Place &, const Place &) = default;
    };

    /// The reader jumped away from \a from: it becomes the place Back returns to, and Forward is forgotten.
    void jumped(const Place &from);

    /// \brief The place Back returns to from \a current, skipping those whose
    /// section \a shown does not hold; \a current is kept for Forward. Nothing
    /// when there is no earlier place.
    std::optional<Place> back(const Place &current, const std::function<bool(qint64)> &shown);
    /// The same towards the places Back left.
    std::optional<Place> forward(const Place &current, const std::function<bool(qint64)> &shown);

    bool canGoBack() const { return !m_back.isEmpty(); }
    bool canGoForward() const { return !m_forward.isEmpty(); }

private:
    static std::optional<Place> take(QList<Place> &from, QList<Place> &to, const Place &current,
                                     const std::function<bool(qint64)> &shown);

    QList<Place> m_back;
    QList<Place> m_forward;
};
