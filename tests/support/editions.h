#pragma once

#include "bookdb/bookrow.h"

#include <QList>

/// \brief Two editions of a small book, as the book tools would build them
/// from two versions of its source text, and the notes a reader keeps in it.
namespace fixture {

/// The first edition, sections 1 to 6, with notes on 2, 3, 4 and 5 (and a cleared one on 6).
QList<BookRow> firstEdition();

/// The next edition: 1 and 2 as they were, 3 corrected, 4 rewritten beyond
/// recognition, 5 gone, 7 new.
QList<BookRow> secondEdition();

} // namespace fixture
