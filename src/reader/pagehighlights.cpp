/*
 * Converts between highlights, stored relative to a section's body, and offsets in the composed
 * page's text. shownOnPage places the stored highlights in the page, and highlightAt and
 * colourTarget then search its result; forSelection goes the other way and makes new highlights
 * from page offsets. Section offsets come from the uncut text, so both directions clip them with
 * textEnd before reading characters.
 */
#include "reader/pagehighlights.h"

#include <algorithm>

namespace pagehighlights {

namespace {

/// Where the book's text ends in the page: a page cut short ends in a warning, which is no section's.
int textEnd(const ComposedPage &page)
{
    return page.text.size() > PageTextLimit ? PageTextLimit : int(page.text.size());
}

// A QChar is one UTF-16 unit, so half of a surrogate pair cannot be classified alone. Counting it
// as a letter keeps widening from stopping inside a pair.
bool isLetter(QChar c) { return c.isLetterOrNumber() || c.isMark() || c.isSurrogate(); }

/// A character of a word: a letter, or an apostrophe or hyphen between two ("don't", "well-digger").
bool inWord(const QString &text, int at)
{
    const QChar c = text.at(at);
    if (isLetter(c))
        return true;
    const bool joins = c == u'\'' || c == u'\u2019' || c == u'-';
    return joins && at > 0 && at + 1 < text.size() && isLetter(text.at(at - 1)) && isLetter(text.at(at + 1));
}

} // namespace

QList<Shown> shownOnPage(const ComposedPage &page)
{
    QList<Shown> shown;
    for (const bookhighlights::Highlight &highlight : page.highlights) {
        const auto section = std::find_if(page.sections.cbegin(), page.sections.cend(),
                                          [&highlight](const PageSection &s) { return s.id == highlight.sectionId; });
        if (section == page.sections.cend() || section->offset >= textEnd(page))
            continue;
        // Only the part before the cut is searched: a section at 31000 with length 900 gives 500
        // characters.
        const QString body = page.text.mid(section->offset, std::min(section->length, textEnd(page) - section->offset));
        const std::optional<bookhighlights::Span> span =
            bookhighlights::placeWords(body, highlight.words, highlight.start);
        if (span)
            shown.append({highlight, section->offset + span->start, span->length});
    }
    return shown;
}

std::optional<Shown> highlightAt(const QList<Shown> &shown, int offset)
{
    std::optional<Shown> found;
    // The end is exclusive: a highlight at 10 with length 5 covers offsets 10 to 14. Where several
    // overlap, the highest rowId wins, whatever the list's order.
    for (const Shown &one : shown)
        if (offset >= one.start && offset < one.start + one.length
            && (!found || one.highlight.rowId > found->highlight.rowId))
            found = one;
    return found;
}

QList<bookhighlights::Highlight> forSelection(const ComposedPage &page, int selStart, int selLength,
                                              bookhighlights::Colour colour)
{
    QList<bookhighlights::Highlight> made;
    const int selEnd = selStart + selLength;
    // A selection from 90 to 120 over sections at 0 to 100 and 104 to 154 makes two highlights, 90
    // to 100 and 104 to 120; the second has start 0 and length 16 in its section. A section the
    // selection misses ends with from >= to and is skipped.
    for (const PageSection &section : page.sections) {
        int from = std::max(selStart, section.offset);
        int to = std::min(selEnd, section.offset + section.length);
        // The page may be cut short of a section's end.
        to = std::min(to, textEnd(page));
        while (from < to && page.text.at(from).isSpace())
            ++from;
        while (to > from && page.text.at(to - 1).isSpace())
            --to;
        if (from >= to)
            continue;
        bookhighlights::Highlight highlight;
        highlight.sectionId = section.id;
        highlight.start = from - section.offset;
        highlight.length = to - from;
        highlight.colour = colour;
        highlight.words = page.text.mid(from, to - from);
        made.append(highlight);
    }
    return made;
}

std::optional<Shown> colourTarget(const QList<Shown> &shown, int offset, int selStart, int selLength)
{
    const std::optional<Shown> under = highlightAt(shown, offset);
    if (!under || selLength <= 0)
        return under;
    const int selEnd = selStart + selLength;
    // With a highlight from 10 to 20 and a click at 12, a selection from 12 to 15 acts on that
    // highlight, while one from 5 to 25 reaches past it and returns nothing.
    const bool withinIt = selStart >= under->start && selEnd <= under->start + under->length;
    const bool outsideSelection = offset < selStart || offset >= selEnd;
    return withinIt || outsideSelection ? under : std::nullopt;
}

std::pair<int, int> wholeWords(const QString &text, int selStart, int selLength)
{
    const int size = int(text.size());
    int from = std::clamp(selStart, 0, size);
    int to = std::clamp(selStart + selLength, from, size);
    if (from == to)
        return {from, 0};
    // An end moves only while the characters on both sides of it belong to a word, so one already
    // at a blank stays put. In "a well-digger", start 8 and length 2 become start 2 and length 11.
    while (from > 0 && inWord(text, from) && inWord(text, from - 1))
        --from;
    while (to < size && inWord(text, to - 1) && inWord(text, to))
        ++to;
    return {from, to - from};
}

} // namespace pagehighlights
