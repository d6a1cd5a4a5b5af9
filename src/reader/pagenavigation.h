#pragma once

#include "app/leadingnumber.h"

#include <QString>

class RecordSource;

/// Page numbers the reader offers.
constexpr int FirstPage = 3;
constexpr int LastPage = 257;
/// How many following page numbers are tried when no section begins on a page.
constexpr int FollowingPagesTried = 10;

/// The page indicator's caption while the scroll bar is dragged: "Page  40".
QString pageIndicatorCaption(int page);

/// \brief Makes the first section of page current, or of the first of the
/// following pages that has one. Each find is silent (SilentFind is set by the
/// caller); FindMatched, set by the reposition handling, tells whether to go on.
/// With searchPageItself false only the following pages are tried, and only
/// when FindMatched is already clear.
void findPageOrFollowing(RecordSource &source, qint64 page, bool searchPageItself);
