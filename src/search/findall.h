#pragma once

#include "bookdb/likepattern.h"

#include <QList>
#include <QString>
#include <vector>

/// \brief Find All: every place in the book (or in a query's sections) where
/// the find's text stands, under the find's own matching rules.
///
/// The text is what the find would look for: the box's text trimmed of
/// blanks, and for a whole word wrapped in one blank on each side
/// (rewriteFindText), so a word at the very start or end of a section, or
/// before punctuation, is no whole word here either. Case is ignored as the
/// LIKE matcher folds it, accents typed as combining marks included.
///
/// Wildcards: the find hands its text to the LIKE matcher inside "*text*",
/// so `*`, `?`, `#` and `[..]` typed in the box keep their meaning, and Find
/// All keeps it too. A section is listed when the find stops at it within
/// one of its lines (below); each place listed is the shortest text there that matches (for "l?ght",
/// every "light" and "lught"), with stars at either end of the text meaning
/// nothing. For a text without those characters, which is nearly every text,
/// the places are the very ones the find selects one after another: it steps
/// on from the last character of the place before, and so does Find All.
/// (With a wildcard the find stops at the same sections but selects nothing
/// there, since it looks for the typed text itself in the page.)
///
/// Lines of a section are joined with CR LF: a phrase typed with a blank is
/// not found across a line break, by the find nor here, and no place listed
/// spans one, whatever wildcard could match it: a section the find stops at
/// only for a match across lines (l*z, the l and the z on two lines) lists no
/// place. A text of stars alone, which the find stops at in every section,
/// lists every section once, at its start.
namespace findall {

/// The longest a list grows: the places beyond it are counted, not listed.
constexpr qsizetype ListLimit = 10000;
/// Words of context on either side of a place.
constexpr int ContextWords = 8;

/// \brief The text looked for, from the box and the Whole Word option; empty
/// when the box holds nothing but blanks.
QString findText(const QString &boxText, bool wholeWord);

/// \brief One place found, as the list shows it.
struct Place {
    qint64 id = 0;
    int page = 0;
    /// Where it stands in its section's body (UTF-16 units), the blanks of a
    /// whole word included: what the page selects, as the find selects it.
    qsizetype start = 0;
    qsizetype length = 0;
    /// About ContextWords words before and after it, on one line ("…" where
    /// the section goes on), and the text itself without a whole word's blanks.
    QString before;
    QString match;
    QString after;
    friend bool operator==(const Place &, const Place &) = default;
};

/// \brief Where \a pattern (compiled from findText()) stands in \a body, in
/// the body's own offsets, whatever composition the matcher compares in.
std::vector<LikePattern::Span> spansInBody(const LikePattern &pattern, const QString &body);

/// \brief The list's row for the place \a span of a section.
Place place(qint64 id, int page, const QString &body, const LikePattern::Span &span);

/// \brief "214 places in 131 sections", "1 place in 1 section".
QString countText(qsizetype places, qsizetype sections);

/// \brief What a finished search found, for the window's counts and the list's file.
struct Summary {
    QString boxText;
    bool wholeWord = false;
    /// Only a query's sections were searched.
    bool queryOnly = false;
    qsizetype places = 0;
    qsizetype sections = 0;
};

/// \brief The list as a text (for a file or a printed sheet): what was looked
/// for and where, the count, then one line per place with its page, its
/// context and the place itself between « and ». Lines end with CR LF.
QString listText(const Summary &summary, const QList<Place> &places);

} // namespace findall
