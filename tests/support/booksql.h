#pragma once

#include "bookdb/bookhighlights.h"
#include "bookdb/bookrow.h"

#include <QList>
#include <QString>

/// \brief Changes to a fixture book made by another connection, as another
/// program working on the same file would make them.
namespace fixture {

/// Runs SQL on the book through a connection of its own; fails the calling test on error.
bool runSql(const QString &path, const QString &sql);

/// Every highlight of the book in reading order, read through a connection of
/// its own, without the row IDs the book happened to give them; fails the
/// calling test on error.
QList<bookhighlights::Highlight> readHighlights(const QString &path);

/// A highlight of a fixture row on the first occurrence of words in its text.
bookhighlights::Highlight highlightOn(const BookRow &row, const QString &words, bookhighlights::Colour colour,
                                      const QString &note = QString());

/// Makes the book refuse every change of a note with the engine error reason.
bool refuseNoteWrites(const QString &path, const QString &reason);
/// Lifts refuseNoteWrites.
bool allowNoteWrites(const QString &path);

} // namespace fixture
