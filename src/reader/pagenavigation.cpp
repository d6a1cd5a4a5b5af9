#include "reader/pagenavigation.h"

#include "app/programstate.h"
#include "bookdb/recordsource.h"

#include <limits>

QString pageIndicatorCaption(int page)
{
    // The number keeps the blank of its sign position: two blanks after the word.
    return QStringLiteral("Page  ") + QString::number(page);
}

qint64 leadingNumber(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    constexpr qint64 limit = std::numeric_limits<int>::max();
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        value = value * 10 + (text[i].unicode() - '0');
        if (value > limit)
            value = limit;
    }
    return negative ? -value : value;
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
