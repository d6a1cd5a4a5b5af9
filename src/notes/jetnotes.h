#pragma once

#include "bookdb/bookrow.h"
#include "notes/notescollection.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

/// \brief The notes of a book kept in a Jet database, as a notes file gives
/// them: each with the place of its text among its neighbours there, so that
/// they are placed by their text, as File > Import Notes places a file's.
namespace jetnotes {

/// \brief Every section of \a rows (in reading order) that has a note, but
/// those whose token (jetorigin::noteToken) is in \a taken.
notescollection::FileNotes notesOf(const QList<BookRow> &rows, const QSet<QString> &taken = {});

/// The tokens of the entries' notes, as the user's copy remembers them taken.
QStringList tokensOf(const QList<notescollection::Entry> &entries);

} // namespace jetnotes
