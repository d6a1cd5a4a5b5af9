#pragma once

#include "bookdb/bookhighlights.h"
#include "reader/pagecomposer.h"

#include <QColor>
#include <QList>
#include <optional>
#include <utility>

/// \brief The reader's highlights on a composed page: where they are drawn,
/// which one stands under the caret, and what a selection would highlight.
namespace pagehighlights {

/// A highlight as it stands in the page's text.
struct Shown {
    bookhighlights::Highlight highlight;
    /// Offset in the page's text.
    int start = 0;
    int length = 0;
};

/// \brief The page's highlights where their words now stand in it (see
/// bookhighlights::placeWords: a section changed by another tool still shows
/// a highlight whose words it holds); one whose words are gone is not drawn.
QList<Shown> shownOnPage(const ComposedPage &page);

/// \brief The highlight under a text offset (a caret, a click): the last made
/// of those that cover it.
std::optional<Shown> highlightAt(const QList<Shown> &shown, int offset);

/// \brief The highlights a selection of the page makes: one for each section
/// it touches, covering the selected part of that section's text without the
/// blanks and line breaks at either end of it. None for a selection of blanks only.
QList<bookhighlights::Highlight> forSelection(const ComposedPage &page, int selStart, int selLength,
                                              bookhighlights::Colour colour);

/// \brief What choosing a colour acts on: the highlight under \a offset (the
/// caret, a click) when nothing is selected, when the selection lies within
/// it, or when the click is outside the selection; nothing when the colour
/// is for a new highlight of the selection.
std::optional<Shown> colourTarget(const QList<Shown> &shown, int offset, int selStart, int selLength);

/// \brief A selection widened to whole words: a selection that begins or
/// ends inside a word takes all of it (a mouse drag's, which is seldom
/// exact). The start and the length.
std::pair<int, int> wholeWords(const QString &text, int selStart, int selLength);

} // namespace pagehighlights
