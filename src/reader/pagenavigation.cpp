/*
 * Finds a section that begins on a page number, trying the number itself and then the ones after
 * it, nearest first. The answer has three outcomes that callers must tell apart: a failure with
 * its error and locked flag, a page with its section, or an empty value when nothing was found.
 */
#include "reader/pagenavigation.h"

#include "bookdb/book.h"

QString pageIndicatorCaption(int page)
{
    // The number keeps the blank of its sign position: two blanks after the word.
    return QStringLiteral("Page  ") + QString::number(page);
}

Answer<std::optional<PageFound>> findPageOrFollowing(Book &book, const Criteria &within, qint64 page,
                                                     bool searchPageItself, bool lastFindMatched)
{
    using Reached = Answer<std::optional<PageFound>>;
    const auto firstOf = [&](qint64 number) {
        return book.find(Criteria::equals(BookField::Page, number), within, std::nullopt, true);
    };
    if (searchPageItself) {
        const Answer<std::optional<qint64>> found = firstOf(page);
        if (!found)
            return Reached::failed(found.error, found.locked);
        if (*found.value)
            return Reached::of(PageFound{page, **found.value});
    } else if (lastFindMatched) {
        // Without the page itself to search, the following numbers are tried only after a find
        // that did not match.
        return Reached::of(std::nullopt);
    }
    for (int k = 1; k <= FollowingPagesTried; ++k) {
        const Answer<std::optional<qint64>> found = firstOf(page + k);
        if (!found)
            return Reached::failed(found.error, found.locked);
        // The number returned is the one that matched, not the one asked for: if 12 and 13 have no
        // section and 14 does, page 14 is reported.
        if (*found.value)
            return Reached::of(PageFound{page + k, **found.value});
    }
    return Reached::of(std::nullopt);
}
