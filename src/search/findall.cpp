#include "search/findall.h"

#include "app/trimblanks.h"
#include "search/findtext.h"

#include <algorithm>

namespace findall {

namespace {

const QString Ellipsis = QStringLiteral("\u2026");

/// Where the words before \a end begin, counting back \a words of them.
qsizetype wordsBack(const QString &body, qsizetype end, int words)
{
    qsizetype i = end;
    for (int taken = 0; taken < words && i > 0; ++taken) {
        while (i > 0 && body.at(i - 1).isSpace())
            --i;
        while (i > 0 && !body.at(i - 1).isSpace())
            --i;
    }
    return i;
}

/// Where the words after \a start end, counting on \a words of them.
qsizetype wordsOn(const QString &body, qsizetype start, int words)
{
    qsizetype i = start;
    for (int taken = 0; taken < words && i < body.size(); ++taken) {
        while (i < body.size() && body.at(i).isSpace())
            ++i;
        while (i < body.size() && !body.at(i).isSpace())
            ++i;
    }
    return i;
}

/// The composed length of each prefix of a body only grows with the prefix:
/// the first prefix whose composed form is at least \a composed long.
qsizetype firstPrefixReaching(const QString &body, qsizetype composed)
{
    qsizetype low = 0, high = body.size();
    while (low < high) {
        const qsizetype mid = (low + high) / 2;
        if (LikePattern::composedForMatching(QStringView(body).left(mid)).size() >= composed)
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

/// The last prefix whose composed form is at most \a composed long.
qsizetype lastPrefixWithin(const QString &body, qsizetype composed)
{
    qsizetype low = 0, high = body.size();
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (LikePattern::composedForMatching(QStringView(body).left(mid)).size() <= composed)
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

/// The pattern's places in each line of \a text on its own: no place spans a
/// line break, not even one that a wildcard could match.
std::vector<LikePattern::Span> occurrencesInLines(const LikePattern &pattern, QStringView text)
{
    std::vector<LikePattern::Span> spans;
    qsizetype from = 0;
    while (from <= text.size()) {
        qsizetype to = from;
        while (to < text.size() && text[to] != u'\r' && text[to] != u'\n')
            ++to;
        if (to > from)
            for (LikePattern::Span span : pattern.occurrences(text.mid(from, to - from))) {
                span.start += from;
                spans.push_back(span);
            }
        from = to + 1;
    }
    return spans;
}

QString plural(qsizetype count, const char *one, const char *many)
{
    return QString::number(count) + QLatin1Char(' ') + QLatin1String(count == 1 ? one : many);
}

} // namespace

QString findText(const QString &boxText, bool wholeWord)
{
    if (isEmptyFindText(boxText))
        return QString();
    return rewriteFindText(boxText, wholeWord);
}

std::vector<LikePattern::Span> spansInBody(const LikePattern &pattern, const QString &body)
{
    // Stars alone: the find stops at every section, and selects nothing in it.
    if (pattern.matchesEverything())
        return {LikePattern::Span{0, 0}};
    if (!LikePattern::mayNeedComposing(body))
        return occurrencesInLines(pattern, body);
    const QString composed = LikePattern::composedForMatching(body);
    std::vector<LikePattern::Span> spans = occurrencesInLines(pattern, composed);
    if (composed == body)
        return spans;
    // The matcher compared the composed text: each place is taken back to the
    // body as stored, a character with its combining marks kept whole.
    for (LikePattern::Span &span : spans) {
        const qsizetype start = firstPrefixReaching(body, span.start);
        const qsizetype end = std::max(start, lastPrefixWithin(body, span.start + span.length));
        span = {start, end - start};
    }
    return spans;
}

Place place(qint64 id, int page, const QString &body, const LikePattern::Span &span)
{
    Place found;
    found.id = id;
    found.page = page;
    found.start = span.start;
    found.length = span.length;
    // A whole word's blanks belong to its context in the list.
    qsizetype first = span.start;
    qsizetype end = span.start + span.length;
    while (first < end && body.at(first) == QLatin1Char(' '))
        ++first;
    while (end > first && body.at(end - 1) == QLatin1Char(' '))
        --end;
    found.match = oneLine(QStringView(body).mid(first, end - first));
    const qsizetype from = wordsBack(body, first, ContextWords);
    const qsizetype to = wordsOn(body, end, ContextWords);
    found.before = (from > 0 ? Ellipsis : QString()) + oneLine(QStringView(body).mid(from, first - from));
    found.after = oneLine(QStringView(body).mid(end, to - end)) + (to < body.size() ? Ellipsis : QString());
    return found;
}

QString countText(qsizetype places, qsizetype sections)
{
    return plural(places, "place", "places") + QStringLiteral(" in ") + plural(sections, "section", "sections");
}

QString listText(const Summary &summary, const QList<Place> &places)
{
    const QString crlf = QStringLiteral("\r\n");
    QString text = QStringLiteral("Find All: \u201C") + trimBlanks(summary.boxText) + QStringLiteral("\u201D");
    if (summary.wholeWord)
        text += QStringLiteral(", whole word");
    text +=
        summary.queryOnly ? QStringLiteral(", in the query's sections only") : QStringLiteral(", in the whole book");
    text += crlf + countText(summary.places, summary.sections);
    if (places.size() < summary.places)
        text += QStringLiteral(" (the first %1 listed)").arg(places.size());
    text += crlf + crlf;
    for (const Place &place : places)
        text += QStringLiteral("p. %1\t").arg(place.page) + place.before + QStringLiteral("\u00AB") + place.match
            + QStringLiteral("\u00BB") + place.after + crlf;
    return text;
}

} // namespace findall
