#include "bookdb/likepattern.h"

#include <QChar>
#include <algorithm>
#include <bit>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Most book text is ASCII, so skip the table lookup for it.
inline char32_t foldCodePoint(char32_t c)
{
    if (c < 0x80)
        return (c - U'A' < 26u) ? c + 0x20 : c;
    return QChar::toCaseFolded(c);
}

inline bool isHigh(char16_t u) { return QChar::isHighSurrogate(u); }
inline bool isLow(char16_t u) { return QChar::isLowSurrogate(u); }

// Reads the code point at pos and moves past it. A surrogate without its
// partner stands for itself, so no text is ever rejected as malformed.
inline char32_t nextCodePoint(const char16_t *text, qsizetype size, qsizetype &pos)
{
    const char16_t unit = text[pos++];
    if (isHigh(unit) && pos < size && isLow(text[pos]))
        return QChar::surrogateToUcs4(unit, text[pos++]);
    return unit;
}

// True when pos falls between the two halves of a surrogate pair.
inline bool splitsPair(const char16_t *text, qsizetype size, qsizetype pos)
{
    return pos > 0 && pos < size && isLow(text[pos]) && isHigh(text[pos - 1]);
}

// Start of the last `count` code points of text[begin, end), or -1 when
// there are fewer.
qsizetype startOfLastCodePoints(const char16_t *text, qsizetype begin, qsizetype end, qsizetype count)
{
    while (count-- > 0) {
        if (end <= begin)
            return -1;
        --end;
        if (end > begin && isLow(text[end]) && isHigh(text[end - 1]))
            --end;
    }
    return end;
}

std::vector<char32_t> codePointsOf(QStringView text)
{
    std::vector<char32_t> points;
    points.reserve(size_t(text.size()));
    const char16_t *units = text.utf16();
    qsizetype pos = 0;
    while (pos < text.size())
        points.push_back(nextCodePoint(units, text.size(), pos));
    return points;
}

// Every non-ASCII BMP character that folds to something other than itself,
// keyed by what it folds to. Built once per process.
const std::vector<std::pair<char16_t, char16_t>> &foldedToOriginals()
{
    static const std::vector<std::pair<char16_t, char16_t>> table = [] {
        std::vector<std::pair<char16_t, char16_t>> pairs;
        for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
            if (QChar::isSurrogate(c))
                continue;
            const char32_t folded = QChar::toCaseFolded(c);
            if (folded != c)
                pairs.emplace_back(char16_t(folded), char16_t(c));
        }
        std::sort(pairs.begin(), pairs.end());
        return pairs;
    }();
    return table;
}

// A folded BMP character and every unit folding to it (at most four in
// Unicode), padded with repeats.
std::array<char16_t, 4> unitsFoldingTo(char16_t folded)
{
    std::array<char16_t, 4> units;
    units.fill(folded);
    size_t count = 1;
    if (unsigned(folded) - u'a' < 26u)
        units[count++] = char16_t(folded - 0x20);
    const auto &table = foldedToOriginals();
    auto it = std::lower_bound(table.begin(), table.end(), std::make_pair(folded, char16_t(0)));
    for (; it != table.end() && it->first == folded && count < units.size(); ++it)
        units[count++] = it->second;
    return units;
}

inline bool isOneOf(char16_t unit, const std::array<char16_t, 4> &units)
{
    return unit == units[0] || unit == units[1] || unit == units[2] || unit == units[3];
}

#if defined(__SSE2__)
inline __m128i equalsAnyOf(const char16_t *at, const __m128i (&units)[4])
{
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
    return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(block, units[0]), _mm_cmpeq_epi16(block, units[1])),
                        _mm_or_si128(_mm_cmpeq_epi16(block, units[2]), _mm_cmpeq_epi16(block, units[3])));
}

inline void broadcast(const std::array<char16_t, 4> &units, __m128i (&out)[4])
{
    for (size_t i = 0; i < 4; ++i)
        out[i] = _mm_set1_epi16(short(units[i]));
}
#endif

// First pos in [from, last] where text[pos + offsetA] is one of unitsA and
// text[pos + offsetB] one of unitsB, or -1. Eight positions at a time where
// the CPU allows: this loop is where a search over the whole book spends
// its time.
qsizetype nextCandidate(const char16_t *text, qsizetype size, qsizetype from, qsizetype last, qsizetype offsetA,
                        const std::array<char16_t, 4> &unitsA, qsizetype offsetB, const std::array<char16_t, 4> &unitsB)
{
    qsizetype pos = from;
#if defined(__SSE2__)
    const qsizetype reach = std::max(offsetA, offsetB) + 8;
    if (pos <= last && pos + reach <= size) {
        __m128i a[4];
        __m128i b[4];
        broadcast(unitsA, a);
        broadcast(unitsB, b);
        for (; pos <= last && pos + reach <= size; pos += 8) {
            const __m128i hits =
                _mm_and_si128(equalsAnyOf(text + pos + offsetA, a), equalsAnyOf(text + pos + offsetB, b));
            const unsigned mask = unsigned(_mm_movemask_epi8(hits));
            if (mask) {
                const qsizetype hit = pos + std::countr_zero(mask) / 2;
                return hit <= last ? hit : -1;
            }
        }
    }
#endif
    for (; pos <= last; ++pos) {
        if (isOneOf(text[pos + offsetA], unitsA) && isOneOf(text[pos + offsetB], unitsB))
            return pos;
    }
    return -1;
}

} // namespace

bool LikePattern::mayNeedComposing(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x300)
            continue;
        // Combining marks, characters with a canonical decomposition (which
        // covers the singletons composition replaces), conjoining Hangul jamo,
        // and anything beyond the BMP, where the per-unit look-up cannot tell.
        if (c.isMark() || c.isSurrogate() || c.decompositionTag() == QChar::Canonical || (u >= 0x1100 && u <= 0x11FF))
            return true;
    }
    return false;
}

QString LikePattern::composedForMatching(QStringView text)
{
    if (!mayNeedComposing(text))
        return text.toString();
    return text.toString().normalized(QString::NormalizationForm_C);
}

LikePattern::LikePattern(QStringView pattern)
    : m_pattern(pattern.toString())
{
    const QString composed = composedForMatching(pattern);
    const std::vector<char32_t> points = codePointsOf(composed);
    m_segments.emplace_back();

    for (size_t i = 0; i < points.size();) {
        switch (points[i]) {
        case U'*':
            m_hasStar = true;
            // A run of stars is one star.
            if (m_segments.size() == 1 || m_segments.back().tokenCount > 0) {
                Segment next;
                next.firstToken = qsizetype(m_tokens.size());
                m_segments.push_back(next);
            }
            ++i;
            break;
        case U'?':
            addToken({TokenKind::AnyChar, 0});
            ++i;
            break;
        case U'#':
            addToken({TokenKind::Digit, 0});
            ++i;
            break;
        case U'[':
            if (const size_t next = addBracket(points, i); next != i) {
                i = next;
                break;
            }
            // No closing bracket: the '[' is an ordinary character.
            [[fallthrough]];
        default:
            addToken({TokenKind::Literal, foldCodePoint(points[i])});
            ++i;
            break;
        }
    }

    for (Segment &segment : m_segments)
        prepareSearch(segment);
}

size_t LikePattern::addBracket(const std::vector<char32_t> &points, size_t open)
{
    const auto close = std::find(points.begin() + qsizetype(open) + 1, points.end(), U']');
    if (close == points.end())
        return open;
    const size_t end = size_t(close - points.begin());

    CharSet set;
    size_t i = open + 1;
    if (i < end && points[i] == U'!') {
        set.negated = true;
        ++i;
    }
    while (i < end) {
        if (i + 2 < end && points[i + 1] == U'-') {
            char32_t low = points[i];
            char32_t high = points[i + 2];
            if (low > high)
                std::swap(low, high);
            set.ranges.push_back({low, high, foldCodePoint(low), foldCodePoint(high)});
            i += 3;
        } else {
            set.foldedChars.push_back(foldCodePoint(points[i]));
            ++i;
        }
    }

    if (set.foldedChars.empty() && set.ranges.empty()) {
        // "[]" consumes nothing; "[!]" is any one character.
        if (set.negated)
            addToken({TokenKind::AnyChar, 0});
    } else if (!set.negated && set.ranges.empty() && set.foldedChars.size() == 1) {
        // "[*]" and friends are plain characters; keeping them literal keeps
        // the fast search.
        addToken({TokenKind::Literal, set.foldedChars.front()});
    } else {
        m_sets.push_back(std::move(set));
        addToken({TokenKind::Set, char32_t(m_sets.size() - 1)});
    }
    return end + 1;
}

void LikePattern::addToken(Token token)
{
    m_tokens.push_back(token);
    Segment &segment = m_segments.back();
    ++segment.tokenCount;
    if (token.kind != TokenKind::Literal)
        segment.literalOnly = false;
}

// Picks the units a match must show, so that searching can skip ahead
// without folding the text.
void LikePattern::prepareSearch(Segment &segment) const
{
    auto isBmpCharacter = [](char32_t c) { return !QChar::requiresSurrogates(c) && !QChar::isSurrogate(c); };
    // Folding keeps each character's UTF-16 length, so a literal run has a
    // fixed length in the text and each of its characters a fixed offset.
    qsizetype offset = 0;
    for (qsizetype t = 0; t < segment.tokenCount; ++t) {
        const Token &token = m_tokens[size_t(segment.firstToken + t)];
        if (segment.anchorToken < 0 && token.kind == TokenKind::Literal && isBmpCharacter(token.value)) {
            segment.anchorToken = t;
            segment.anchor.units = unitsFoldingTo(char16_t(token.value));
            if (segment.literalOnly)
                segment.anchor.offset = offset;
        }
        offset += (token.kind == TokenKind::Literal && QChar::requiresSurrogates(token.value)) ? 2 : 1;
    }
    segment.minUnits = offset;

    if (segment.literalOnly && segment.tokenCount > 1) {
        const char32_t last = m_tokens[size_t(segment.firstToken + segment.tokenCount - 1)].value;
        if (isBmpCharacter(last)) {
            segment.lastAnchor.offset = offset - 1;
            segment.lastAnchor.units = unitsFoldingTo(char16_t(last));
        }
    }
}

QString foldCase(QStringView original)
{
    // The form every match compares: composed first, then folded.
    const QString composed = LikePattern::composedForMatching(original);
    const QStringView text(composed);
    QString folded;
    folded.reserve(text.size());
    const char16_t *units = text.utf16();
    qsizetype pos = 0;
    while (pos < text.size()) {
        const char32_t c = foldCodePoint(nextCodePoint(units, text.size(), pos));
        if (QChar::requiresSurrogates(c)) {
            folded.append(QChar(QChar::highSurrogate(c)));
            folded.append(QChar(QChar::lowSurrogate(c)));
        } else {
            folded.append(QChar(char16_t(c)));
        }
    }
    return folded;
}

std::vector<QString> LikePattern::literalRuns(qsizetype minLength) const
{
    std::vector<QString> runs;
    for (const Segment &segment : m_segments) {
        QString run;
        qsizetype length = 0;
        auto endRun = [&] {
            if (length >= minLength)
                runs.push_back(run);
            run.clear();
            length = 0;
        };
        for (qsizetype t = 0; t < segment.tokenCount; ++t) {
            const Token &token = m_tokens[size_t(segment.firstToken + t)];
            // A NUL cannot travel inside a query text and a lone surrogate
            // has no UTF-8 form, so either ends a run.
            if (token.kind != TokenKind::Literal || token.value == 0 || QChar::isSurrogate(token.value)) {
                endRun();
                continue;
            }
            if (QChar::requiresSurrogates(token.value)) {
                run.append(QChar(QChar::highSurrogate(token.value)));
                run.append(QChar(QChar::lowSurrogate(token.value)));
            } else {
                run.append(QChar(char16_t(token.value)));
            }
            ++length;
        }
        endRun();
    }
    return runs;
}

QString LikePattern::containedText() const
{
    if (!m_hasStar || m_segments.size() != 3 || m_segments.front().tokenCount != 0 || m_segments.back().tokenCount != 0
        || !m_segments[1].literalOnly)
        return QString();
    const std::vector<QString> runs = literalRuns(1);
    // A run cut by a character the index cannot hold as it is (NUL, a lone
    // surrogate, which the index keeps as a replacement character) is no
    // longer the whole pattern.
    if (runs.size() != 1 || runs.front().contains(QChar::ReplacementCharacter)
        || runs.front().size() < m_segments[1].minUnits)
        return QString();
    return runs.front();
}

bool LikePattern::matchesEverything() const { return m_hasStar && m_tokens.empty(); }

bool LikePattern::CharSet::contains(char32_t c, char32_t folded) const
{
    bool found = std::find(foldedChars.begin(), foldedChars.end(), folded) != foldedChars.end();
    if (!found && !ranges.empty()) {
        const char32_t lower = QChar::toLower(c);
        const char32_t upper = QChar::toUpper(c);
        for (const CharRange &range : ranges) {
            auto within = [&](char32_t x) { return range.low <= x && x <= range.high; };
            if (within(c) || within(folded) || within(lower) || within(upper)
                || (range.foldedLow <= folded && folded <= range.foldedHigh)) {
                found = true;
                break;
            }
        }
    }
    return found != negated;
}

bool LikePattern::tokenMatches(const Token &token, char32_t c) const
{
    switch (token.kind) {
    case TokenKind::Literal:
        return foldCodePoint(c) == token.value;
    case TokenKind::AnyChar:
        return true;
    case TokenKind::Digit:
        return QChar::isDigit(c);
    case TokenKind::Set:
        return m_sets[token.value].contains(c, foldCodePoint(c));
    }
    return false;
}

// Matches the segment at pos without passing limit; returns where it ends,
// or -1.
qsizetype LikePattern::matchAt(const Segment &segment, const char16_t *text, qsizetype size, qsizetype pos,
                               qsizetype limit) const
{
    const Token *token = m_tokens.data() + segment.firstToken;
    const Token *end = token + segment.tokenCount;
    for (; token != end; ++token) {
        if (pos >= limit)
            return -1;
        const char32_t c = nextCodePoint(text, size, pos);
        if (pos > limit || !tokenMatches(*token, c))
            return -1;
    }
    return pos;
}

// Leftmost occurrence of the segment in [pos, limit); returns where it ends,
// or -1. Taking the leftmost one is always right between stars, because
// every segment spans a fixed number of characters.
qsizetype LikePattern::findIn(const Segment &segment, const char16_t *text, qsizetype size, qsizetype pos,
                              qsizetype limit) const
{
    const UnitAnchor *a = segment.anchor.offset >= 0 ? &segment.anchor : &segment.lastAnchor;
    const UnitAnchor *b = segment.lastAnchor.offset >= 0 ? &segment.lastAnchor : a;
    if (a->offset >= 0) {
        // A literal run: candidates are start positions.
        const qsizetype lastStart = limit - segment.minUnits;
        for (qsizetype from = pos;;) {
            const qsizetype start =
                nextCandidate(text, size, from, lastStart, a->offset, a->units, b->offset, b->units);
            if (start < 0)
                return -1;
            // A start found from a later unit may fall inside a surrogate pair.
            if (!splitsPair(text, size, start)) {
                const qsizetype end = matchAt(segment, text, size, start, limit);
                if (end >= 0)
                    return end;
            }
            from = start + 1;
        }
    }

    if (segment.anchorToken >= 0) {
        // Find the plain character, then step back over the tokens before
        // it: a start is a fixed number of characters, not units, earlier.
        const qsizetype before = segment.anchorToken;
        const qsizetype lastAt = limit - (segment.tokenCount - before);
        for (qsizetype from = pos + before;;) {
            const qsizetype at =
                nextCandidate(text, size, from, lastAt, 0, segment.anchor.units, 0, segment.anchor.units);
            if (at < 0)
                return -1;
            const qsizetype start = startOfLastCodePoints(text, pos, at, before);
            if (start >= 0) {
                const qsizetype end = matchAt(segment, text, size, start, limit);
                if (end >= 0)
                    return end;
            }
            from = at + 1;
        }
    }

    // Nothing to skip ahead with: try every character position.
    while (limit - pos >= segment.minUnits) {
        const qsizetype end = matchAt(segment, text, size, pos, limit);
        if (end >= 0)
            return end;
        nextCodePoint(text, size, pos);
    }
    return -1;
}

bool LikePattern::matches(QStringView text) const
{
    // Only the rare text that composition changes costs a copy.
    if (mayNeedComposing(text))
        return matchesComposed(text.toString().normalized(QString::NormalizationForm_C));
    return matchesComposed(text);
}

bool LikePattern::matchesComposed(QStringView text) const
{
    const char16_t *units = text.utf16();
    const qsizetype size = text.size();
    if (size < qsizetype(m_tokens.size()))
        return false; // every token needs at least one unit

    if (!m_hasStar)
        return matchAt(m_segments.front(), units, size, 0, size) == size;

    const Segment &prefix = m_segments.front();
    const Segment &suffix = m_segments.back();
    qsizetype pos = matchAt(prefix, units, size, 0, size);
    if (pos < 0)
        return false;
    const qsizetype suffixStart = startOfLastCodePoints(units, pos, size, suffix.tokenCount);
    if (suffixStart < 0)
        return false;
    for (size_t s = 1; s + 1 < m_segments.size(); ++s) {
        pos = findIn(m_segments[s], units, size, pos, suffixStart);
        if (pos < 0)
            return false;
    }
    return matchAt(suffix, units, size, suffixStart, size) == size;
}

std::vector<LikePattern::Span> LikePattern::occurrences(QStringView composedText) const
{
    std::vector<Span> found;
    // The runs of tokens between stars, those at either end included only when they hold any.
    std::vector<const Segment *> runs;
    for (const Segment &segment : m_segments)
        if (segment.tokenCount > 0)
            runs.push_back(&segment);
    if (runs.empty())
        return found;
    const char16_t *units = composedText.utf16();
    const qsizetype size = composedText.size();
    for (qsizetype from = 0; from < size;) {
        // The first run at its leftmost place, then each later one as early
        // as it stands after the one before: the shortest match from there.
        qsizetype end = findIn(*runs.front(), units, size, from, size);
        if (end < 0)
            break;
        const qsizetype start = startOfLastCodePoints(units, from, end, runs.front()->tokenCount);
        for (size_t r = 1; r < runs.size() && end >= 0; ++r)
            end = findIn(*runs[r], units, size, end, size);
        // No later start can do better: every run would stand at least as late.
        if (end < 0)
            break;
        found.push_back({start, end - start});
        qsizetype next = start;
        nextCodePoint(units, size, next);
        const qsizetype last = startOfLastCodePoints(units, start, end, 1);
        from = std::max(next, last);
    }
    return found;
}
