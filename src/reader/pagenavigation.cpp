#include "reader/pagenavigation.h"

#include "app/programstate.h"
#include "bookdb/recordsource.h"


QString pageIndicatorCaption(int page)
{
    // The number keeps the blank of its sign position: two blanks after the word.
    return QStringLiteral("Page  ") + QString::number(page);
}

void findPageOrFollowing(RecordSource &source, qint64 page, bool searchPageItself)
{
    if (searchPageItself)
        source.FindFirst(Criteria::equals(BookField::Page, page));
    if (state().FindMatched)
        return;
    for (int k = 1; k <= FollowingPagesTried; ++k) {
        source.FindFirst(Criteria::equals(BookField::Page, page + k));
        if (state().FindMatched)
            return;
    }
}
