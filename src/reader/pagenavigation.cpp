/*
 * Finds the section to show for a page number by exact searches on the source, page after page.
 */
#include "reader/pagenavigation.h"

#include "bookdb/recordsource.h"

QString pageIndicatorCaption(int page)
{
    // The number keeps the blank of its sign position: two blanks after the word.
    return QStringLiteral("Page  ") + QString::number(page);
}

std::optional<qint64> findPageOrFollowing(RecordSource &source, qint64 page, bool searchPageItself)
{
    if (searchPageItself) {
        // A false return means the search itself failed and ends everything; a mere miss shows in
        // NoMatch and lets the next page be tried.
        if (!source.FindFirst(Criteria::equals(BookField::Page, page)))
            return std::nullopt;
        if (!source.NoMatch())
            return page;
    } else if (!source.NoMatch()) {
        return std::nullopt;
    }
    // For page 40 this tries 41 to 50.
    for (int k = 1; k <= FollowingPagesTried; ++k) {
        if (!source.FindFirst(Criteria::equals(BookField::Page, page + k)))
            return std::nullopt;
        if (!source.NoMatch())
            return page + k;
    }
    return std::nullopt;
}
