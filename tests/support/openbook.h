#pragma once

#include "bookdb/book.h"
#include "reader/readingplace.h"

#include <QList>
#include <QString>

/// \brief A book and the reading place on it, as the reader holds them, for
/// the tests that ask the book and move the place without a window.
namespace fixture {

struct OpenBook {
    Book book;
    ReadingPlace place{book};

    /// Opens the book at \a path on the sections that meet \a filter (the
    /// whole book when empty), at the first of them; false when it cannot be.
    bool open(const QString &path, const Criteria &filter = Criteria());
    /// The sections in reach.
    QList<qint64> ids() const { return place.sections().toList(); }
    /// \brief Where a find stops, from where the place is (first or last
    /// without \a beside), within the sections in reach: 0 for nothing, -1
    /// when the search could not be run. The place moves there, as the reader's find moves it.
    qint64 find(const Criteria &criteria, bool forward, bool beside);
    /// Every section a find reaches, walking forward from the start or back from the end.
    QList<qint64> findWalk(const Criteria &criteria, bool forward);
};

} // namespace fixture
