/*
 * Takes sections from a book into a reading place and searches them, with the place as the cursor
 * that one find leaves for the next.
 */
#include "support/openbook.h"

namespace fixture {

bool OpenBook::open(const QString &path, const Criteria &filter)
{
    book.setDatabaseName(path);
    const Answer<qsizetype> taken = filter.isEmpty() ? place.takeWholeBook() : place.takeQuery(filter);
    // With 0 sections taken there is nothing to show, and the open still succeeds.
    return taken && (*taken == 0 || place.showAt(0, ReadingPlace::Move::Start));
}

qint64 OpenBook::find(const Criteria &criteria, bool forward, bool beside)
{
    const Answer<std::optional<qint64>> found =
        book.find(criteria, place.filter(),
                  beside && place.hasCurrent() ? std::optional(place.current()) : std::nullopt, forward);
    if (!found)
        return -1;
    if (!*found.value)
        return 0;
    place.show(**found.value, ReadingPlace::Move::Jump);
    return **found.value;
}

QList<qint64> OpenBook::findWalk(const Criteria &criteria, bool forward)
{
    QList<qint64> seen;
    // Each later find starts beside the section just found; 0 and -1 both end the walk, and the
    // cap of 100 stops one that would circle.
    for (qint64 at = find(criteria, forward, false); at > 0 && seen.size() < 100; at = find(criteria, forward, true))
        seen.append(at);
    return seen;
}

} // namespace fixture
