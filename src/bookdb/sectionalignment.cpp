#include "bookdb/sectionalignment.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace sectionalignment {

namespace {

/// Above this many cells a table of two ranges is not worth its memory and
/// time; the alignment then takes a cheaper route that may match less.
constexpr qint64 TableLimit = 4'000'000;
/// A gap of changed sections is searched for corrections only up to this many
/// pairs: beyond it the gap is a rewritten stretch, not a corrected section.
constexpr qint64 GapLimit = 400;
/// Share of words, in order, that two texts must have in common to count as one text.
constexpr double SameTextShare = 0.75;

QStringList wordsOf(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[^\\w]+"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    return text.toCaseFolded().split(separators, Qt::SkipEmptyParts);
}

/// The length of the longest common subsequence of two lists, by one row of a table.
template<typename T>
qsizetype commonSubsequenceLength(const QList<T> &a, const QList<T> &b)
{
    std::vector<qsizetype> row(size_t(b.size()) + 1, 0);
    for (qsizetype i = 0; i < a.size(); ++i) {
        qsizetype diagonal = 0;
        for (qsizetype j = 0; j < b.size(); ++j) {
            const qsizetype above = row[size_t(j) + 1];
            row[size_t(j) + 1] = a[i] == b[j] ? diagonal + 1 : std::max(above, row[size_t(j)]);
            diagonal = above;
        }
    }
    return row.back();
}

/// Words the two lists share, counted with repeats: the measure for texts too long for a table.
qsizetype commonWordCount(const QStringList &a, const QStringList &b)
{
    QHash<QString, qsizetype> counts;
    for (const QString &word : a)
        ++counts[word];
    qsizetype common = 0;
    for (const QString &word : b) {
        auto found = counts.find(word);
        if (found != counts.end() && *found > 0) {
            --*found;
            ++common;
        }
    }
    return common;
}

/// Matches old sections to new ones by equal keys, keeping the reading order.
class ExactMatcher {
public:
    ExactMatcher(const QList<quint64> &a, const QList<quint64> &b, QList<int> &to)
        : m_a(a)
        , m_b(b)
        , m_to(to)
    {
    }

    void match(int aLo, int aHi, int bLo, int bHi)
    {
        while (aLo < aHi && bLo < bHi && m_a[aLo] == m_b[bLo])
            m_to[aLo++] = bLo++;
        while (aLo < aHi && bLo < bHi && m_a[aHi - 1] == m_b[bHi - 1])
            m_to[--aHi] = --bHi;
        if (aLo == aHi || bLo == bHi)
            return;
        const std::vector<std::pair<int, int>> anchors = uniqueAnchors(aLo, aHi, bLo, bHi);
        if (!anchors.empty()) {
            // Texts found once on each side fix the alignment; the stretches between them are aligned in turn.
            int a = aLo;
            int b = bLo;
            for (const auto &[i, j] : anchors) {
                match(a, i, b, j);
                m_to[i] = j;
                a = i + 1;
                b = j + 1;
            }
            match(a, aHi, b, bHi);
        } else if (qint64(aHi - aLo) * (bHi - bLo) <= TableLimit) {
            longestCommon(aLo, aHi, bLo, bHi);
        } else {
            inOrder(aLo, aHi, bLo, bHi);
        }
    }

private:
    /// The pairs of texts that stand once in each range, the longest run of them in the same order on both sides.
    std::vector<std::pair<int, int>> uniqueAnchors(int aLo, int aHi, int bLo, int bHi) const
    {
        struct Seen {
            int inA = 0;
            int inB = 0;
            int whereA = -1;
            int whereB = -1;
        };
        QHash<quint64, Seen> seen;
        for (int i = aLo; i < aHi; ++i) {
            Seen &s = seen[m_a[i]];
            ++s.inA;
            s.whereA = i;
        }
        for (int j = bLo; j < bHi; ++j) {
            auto found = seen.find(m_b[j]);
            if (found != seen.end()) {
                ++found->inB;
                found->whereB = j;
            }
        }
        std::vector<std::pair<int, int>> pairs;
        for (const Seen &s : std::as_const(seen))
            if (s.inA == 1 && s.inB == 1)
                pairs.emplace_back(s.whereA, s.whereB);
        std::sort(pairs.begin(), pairs.end());
        // Longest increasing run of new positions (patience sorting).
        std::vector<int> tails;
        std::vector<int> tailIndex;
        std::vector<int> previous(pairs.size(), -1);
        for (size_t k = 0; k < pairs.size(); ++k) {
            const int j = pairs[k].second;
            const auto at = std::lower_bound(tails.begin(), tails.end(), j);
            const size_t length = size_t(at - tails.begin());
            if (length > 0)
                previous[k] = tailIndex[length - 1];
            if (at == tails.end()) {
                tails.push_back(j);
                tailIndex.push_back(int(k));
            } else {
                *at = j;
                tailIndex[length] = int(k);
            }
        }
        std::vector<std::pair<int, int>> run;
        for (int k = tailIndex.empty() ? -1 : tailIndex.back(); k >= 0; k = previous[size_t(k)])
            run.push_back(pairs[size_t(k)]);
        std::reverse(run.begin(), run.end());
        return run;
    }

    /// A longest common subsequence, where repeated texts leave nothing unique to hold on to.
    void longestCommon(int aLo, int aHi, int bLo, int bHi)
    {
        const int rows = aHi - aLo;
        const int columns = bHi - bLo;
        std::vector<quint32> table(size_t(rows + 1) * size_t(columns + 1), 0);
        const auto cell = [&](int i, int j) -> quint32 & { return table[size_t(i) * size_t(columns + 1) + size_t(j)]; };
        for (int i = rows - 1; i >= 0; --i)
            for (int j = columns - 1; j >= 0; --j)
                cell(i, j) =
                    m_a[aLo + i] == m_b[bLo + j] ? cell(i + 1, j + 1) + 1 : std::max(cell(i + 1, j), cell(i, j + 1));
        // Read forwards, taking a match as early as the table allows: the first of equal texts pairs with the first.
        for (int i = 0, j = 0; i < rows && j < columns;) {
            if (m_a[aLo + i] == m_b[bLo + j]) {
                m_to[aLo + i] = bLo + j;
                ++i;
                ++j;
            } else if (cell(i + 1, j) >= cell(i, j + 1)) {
                ++i;
            } else {
                ++j;
            }
        }
    }

    /// For ranges too large for a table: each old section takes the next new one with its text.
    void inOrder(int aLo, int aHi, int bLo, int bHi)
    {
        QHash<quint64, std::vector<int>> where;
        for (int j = bLo; j < bHi; ++j)
            where[m_b[j]].push_back(j);
        int next = bLo;
        for (int i = aLo; i < aHi; ++i) {
            const auto found = where.constFind(m_a[i]);
            if (found == where.cend())
                continue;
            const auto at = std::lower_bound(found->begin(), found->end(), next);
            if (at != found->end()) {
                m_to[i] = *at;
                next = *at + 1;
            }
        }
    }

    const QList<quint64> &m_a;
    const QList<quint64> &m_b;
    QList<int> &m_to;
};

/// Pairs the changed sections of one gap between unchanged neighbours, in order,
/// as many as are still recognisable.
void pairGap(const std::vector<int> &olds, const std::vector<int> &news,
             const std::function<bool(int, int)> &recognisable, QList<Match> &result)
{
    if (olds.empty() || news.empty())
        return;
    const qint64 cells = qint64(olds.size()) * qint64(news.size());
    if (cells > GapLimit) {
        // A long rewritten stretch: only sections standing at the same place in it are compared.
        if (olds.size() == news.size())
            for (size_t k = 0; k < olds.size(); ++k)
                if (recognisable(olds[k], news[k]))
                    result[olds[k]] = {news[k], true};
        return;
    }
    const size_t rows = olds.size();
    const size_t columns = news.size();
    std::vector<int> best((rows + 1) * (columns + 1), 0);
    std::vector<char> same(rows * columns, 0);
    const auto at = [&](size_t i, size_t j) -> int & { return best[i * (columns + 1) + j]; };
    for (size_t i = rows; i-- > 0;)
        for (size_t j = columns; j-- > 0;) {
            same[i * columns + j] = recognisable(olds[i], news[j]) ? 1 : 0;
            at(i, j) = std::max({at(i + 1, j), at(i, j + 1), same[i * columns + j] ? at(i + 1, j + 1) + 1 : 0});
        }
    for (size_t i = 0, j = 0; i < rows && j < columns;) {
        if (same[i * columns + j] && at(i, j) == at(i + 1, j + 1) + 1) {
            result[olds[i]] = {news[j], true};
            ++i;
            ++j;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            ++i;
        } else {
            ++j;
        }
    }
}

} // namespace

quint64 textKey(QByteArrayView utf8)
{
    // Read once for every section of two editions: no copy of the text but the one with its blanks collapsed.
    thread_local QByteArray collapsed;
    collapsed.resize(utf8.size());
    qsizetype length = 0;
    bool blank = false;
    for (const char c : utf8) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
            blank = length > 0;
            continue;
        }
        if (blank)
            collapsed[length++] = ' ';
        blank = false;
        collapsed[length++] = c;
    }
    const QByteArray digest =
        QCryptographicHash::hash(QByteArrayView(collapsed.constData(), length), QCryptographicHash::Sha1);
    quint64 key = 0;
    for (int i = 0; i < 8; ++i)
        key = (key << 8) | quint8(digest[i]);
    return key;
}

quint64 textKey(const QString &body) { return textKey(QByteArrayView(body.toUtf8())); }

QString keyText(quint64 key) { return QStringLiteral("%1").arg(key, 16, 16, QLatin1Char('0')); }

std::optional<quint64> keyFromText(QStringView text)
{
    if (text.size() != 16)
        return std::nullopt;
    for (QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return std::nullopt;
    bool ok = false;
    const quint64 key = text.toULongLong(&ok, 16);
    return ok ? std::optional<quint64>(key) : std::nullopt;
}

bool stillRecognisable(const QString &before, const QString &after)
{
    const QStringList a = wordsOf(before);
    const QStringList b = wordsOf(after);
    if (a.isEmpty() || b.isEmpty())
        return a == b;
    const qsizetype common =
        qint64(a.size()) * b.size() <= TableLimit ? commonSubsequenceLength(a, b) : commonWordCount(a, b);
    return 2.0 * double(common) >= SameTextShare * double(a.size() + b.size());
}

QList<Match> align(const QList<quint64> &before, const QList<quint64> &after,
                   const std::function<bool(int, int)> &recognisable)
{
    QList<int> to(before.size(), -1);
    ExactMatcher(before, after, to).match(0, int(before.size()), 0, int(after.size()));

    QList<Match> result(before.size());
    std::vector<bool> taken(size_t(after.size()), false);
    for (qsizetype i = 0; i < before.size(); ++i)
        if (to[i] >= 0) {
            result[i].to = to[i];
            taken[size_t(to[i])] = true;
        }

    // A section that moved out of the reading order keeps its text all the same:
    // the ones left over on both sides with equal text are paired, in order.
    QHash<quint64, std::vector<int>> leftNew;
    for (qsizetype j = after.size(); j-- > 0;)
        if (!taken[size_t(j)])
            leftNew[after[j]].push_back(int(j));
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (result[i].to >= 0)
            continue;
        auto found = leftNew.find(before[i]);
        if (found == leftNew.end() || found->empty())
            continue;
        result[i].to = found->back();
        found->pop_back();
        taken[size_t(result[i].to)] = true;
    }

    // The changed sections between two sections kept in order.
    int lastOld = -1;
    int lastNew = -1;
    const auto gapUpTo = [&](int oldEnd, int newEnd) {
        std::vector<int> olds;
        std::vector<int> news;
        for (int i = lastOld + 1; i < oldEnd; ++i)
            if (result[i].to < 0)
                olds.push_back(i);
        for (int j = lastNew + 1; j < newEnd; ++j)
            if (!taken[size_t(j)])
                news.push_back(j);
        pairGap(olds, news, recognisable, result);
    };
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (to[i] < 0)
            continue;
        gapUpTo(int(i), to[i]);
        lastOld = int(i);
        lastNew = to[i];
    }
    gapUpTo(int(before.size()), int(after.size()));
    return result;
}

} // namespace sectionalignment
