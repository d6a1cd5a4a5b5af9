#pragma once

#include "bookdb/criteria.h"

#include <QString>

/// \brief The rules of the note search, apart from its window.
namespace notesearch {

/// \brief The criteria for sections whose note holds text anywhere.
///
/// The text is taken as typed, neither trimmed nor escaped, so the LIKE
/// wildcards in it keep their meaning; it is a bound value, never SQL. Only
/// notes of at least one character match.
Criteria criteria(const QString &text);

/// A stretch of text to select: zero-based start and length.
struct Selection {
    int start = 0;
    int length = 0;

    friend bool operator==(const Selection &, const Selection &) = default;
};

/// \brief What to select in a found note: the first occurrence of text
/// compared exactly (letter case included), or, when there is none (a match
/// in another case or through wildcards), from the note's first character;
/// always as many characters as text has.
Selection selection(const QString &note, const QString &text);

} // namespace notesearch
