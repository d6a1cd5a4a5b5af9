#pragma once

#include "bookdb/criteria.h"

#include <QString>

/// \brief The text a find leaves in the find box.
///
/// The box's text trimmed of blanks; for a whole-word find it is then wrapped
/// in one blank on each side, so that only a word standing between blanks
/// matches. The box keeps this text, and the next find trims it again.
QString rewriteFindText(const QString &boxText, bool wholeWord);

/// \brief True when a find text holds nothing but blanks.
bool isEmptyFindText(const QString &findText);

/// \brief The record search of a find: sections whose body contains the text.
///
/// The text is a bound value inside a "*text*" pattern: quotes in it are plain
/// characters and the pattern's wildcards keep their meaning.
Criteria findCriteria(const QString &findText);

/// \brief Where the next occurrence of \a locate stands in the page, after the
/// selection that starts at \a selStart; -1 when there is none.
///
/// The page is searched without regard to case, from the last character of an
/// occurrence selected at \a selStart, so an occurrence sharing one character
/// with it (the blank between two equal whole words) is found. With the caret
/// at the very start of the page (\a selStart 0) the page is not searched.
/// Offsets count a CR LF pair as two characters.
qsizetype nextOccurrenceInPage(const QString &pageText, int selStart, const QString &locate);

/// \brief Offset of the first occurrence of \a findText in the page, ignoring
/// case; -1 when there is none. Any length of find text counts.
qsizetype firstOccurrence(const QString &pageText, const QString &findText);
