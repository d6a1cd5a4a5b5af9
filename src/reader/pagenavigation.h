#pragma once

#include "app/leadingnumber.h"
#include "bookdb/answer.h"

#include <QString>
#include <optional>

class Book;
class Criteria;

/// Page numbers the reader offers.
constexpr int FirstPage = 3;
constexpr int LastPage = 257;
/// How many following page numbers are tried when no section begins on a page.
constexpr int FollowingPagesTried = 10;

/// The page indicator's caption while the scroll bar is dragged: "Page  40".
QString pageIndicatorCaption(int page);

/// A page a search reached: its first section.
struct PageFound {
    qint64 page = 0;
    qint64 section = 0;
};

/// \brief The first section of \a page, or of the first of the
/// FollowingPagesTried pages after it that has one, among the sections that
/// meet \a within.
///
/// With \a searchPageItself false (a query is shown) the page itself is not
/// looked for, and the following ones only when \a lastFindMatched is false
/// (the last place asked for was a page that has no section).
/// \return the page reached and its first section; nothing when none of the
/// pages has a section; the book's reason when it could not be searched.
Answer<std::optional<PageFound>> findPageOrFollowing(Book &book, const Criteria &within, qint64 page,
                                                     bool searchPageItself, bool lastFindMatched);
