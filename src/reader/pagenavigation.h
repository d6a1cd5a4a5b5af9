#pragma once

#include "app/leadingnumber.h"

#include <QString>
#include <optional>

class RecordSource;

/// Page numbers the reader offers.
constexpr int FirstPage = 3;
constexpr int LastPage = 257;
/// How many following page numbers are tried when no section begins on a page.
constexpr int FollowingPagesTried = 10;

/// The page indicator's caption while the scroll bar is dragged: "Page  40".
QString pageIndicatorCaption(int page);

/// \brief Makes the first section of page current, or of the first of the
/// FollowingPagesTried pages after it that has one.
///
/// The caller sets SilentFind around it, so that the misses say nothing. With
/// searchPageItself false (a query is shown) the page itself is not looked
/// for, and the following ones only when the last find missed.
/// \return the page whose first section is now current; nothing when none of
/// them has a section, or the book could not be searched (nothing moved then).
std::optional<qint64> findPageOrFollowing(RecordSource &source, qint64 page, bool searchPageItself);
