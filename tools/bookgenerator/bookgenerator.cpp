/*
 * Builds an invented book as a list of rows, with fixed seeds so that a repeated call with the
 * same scale gives the same rows. generateBook() first lays sections out on pages, then gives each
 * a kind, then decides which ones carry a topic sentence, and writes the text last. SectionWriter
 * turns a kind into a Draft by asking Writer for sentences, and Writer expands templates which
 * Library has split once and shares. Each stage draws from its own generator, so an extra draw in
 * one does not shift the others, but within a stage adding, dropping or reordering draws changes
 * what follows.
 */
#include "bookgenerator/bookgenerator.h"

#include "bookdb/booksource.h"
#include "bookgenerator/wordlists.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <numeric>
#include <unordered_map>
#include <vector>

namespace {

using bookgenerator::RawList;
using bookgenerator::textLists;

// A 64-bit splitmix generator: fixed, fast, and the same on every platform.
class Random {
public:
    explicit Random(std::uint64_t seed)
        : m_state(seed)
    {
    }

    // The state advances by an odd constant and wraps at 64 bits, so it takes on all 2^64 values
    // before repeating. The shifts and multiplications scramble a copy; the state itself stays a
    // plain counter.
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    /// 0..n-1 (n > 0).
    int below(int n) { return int(next() % std::uint64_t(n)); }
    /// lo..hi inclusive.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    /// True with the given chance in percent.
    bool percent(int chance) { return below(100) < chance; }

private:
    std::uint64_t m_state;
};

// The values index Writer::cast, and VariableCount gives its size, so it has to stay last.
enum Variable { WorkerVar, VisitorVar, VisitorShortVar, VariableCount };

// One piece of a template: literal text, a slot for a list, or a slot for a cast member. At most
// one of list and variable is 0 or more, and a slot's text is empty.
struct Token {
    QString text;
    int list = -1;
    int variable = -1;
    bool capital = false;
};
using Template = std::vector<Token>;

/// All lists, with their templates split into literal text and slots once.
class Library {
public:
    // Two passes, because compile() looks names up in m_index and has to find the complete set.
    Library()
    {
        // Names first, so that templates can refer to lists defined after them.
        for (const RawList &raw : textLists()) {
            // The number is the list's position in m_lists. Should a name occur twice, it leads to
            // the later list, since insert() replaces the value.
            m_index.insert(QString::fromUtf8(raw.name), int(m_lists.size()));
            m_lists.emplace_back();
        }
        // Walks textLists() in the same order as the first pass, so i matches the numbers handed
        // out there.
        int i = 0;
        for (const RawList &raw : textLists()) {
            for (const char *entry : raw.entries)
                m_lists[i].push_back(compile(QString::fromUtf8(entry)));
            ++i;
        }
    }

    // Gives -1 for an unknown name, which Writer turns into a visible "{unknown list}" rather than
    // an error.
    int id(const char *name) const { return m_index.value(QString::fromUtf8(name), -1); }
    // Does no range check, so callers must have ruled out -1 first.
    const std::vector<Template> &list(int id) const { return m_lists[size_t(id)]; }
    /// The raw entries, for lists read as data rather than expanded (roles, visitors).
    QStringList words(const char *name) const
    {
        // Entries are returned as written, with no slot replaced. An unknown name gives an empty
        // list.
        QStringList result;
        for (const RawList &raw : textLists()) {
            if (qstrcmp(raw.name, name) == 0) {
                for (const char *entry : raw.entries)
                    result.append(QString::fromUtf8(entry));
            }
        }
        return result;
    }

private:
    // Splits "Go, {^R}!" into the literal "Go, ", a capitalised slot for WorkerVar and the literal
    // "!". The order of tokens is the order of the text.
    Template compile(const QString &text) const
    {
        Template result;
        QString literal;
        qsizetype pos = 0;
        while (pos < text.size()) {
            const qsizetype open = text.indexOf(u'{', pos);
            const qsizetype close = open < 0 ? -1 : text.indexOf(u'}', open);
            // Without a complete pair of braces ahead, the rest of the text is literal, including
            // a lone opening brace.
            if (close < 0) {
                literal += text.mid(pos);
                break;
            }
            literal += text.mid(pos, open - pos);
            QString name = text.mid(open + 1, close - open - 1);
            Token slot;
            if (name.startsWith(u'^')) {
                slot.capital = true;
                name.remove(0, 1);
            }
            if (name == u"R")
                slot.variable = WorkerVar;
            else if (name == u"V")
                slot.variable = VisitorVar;
            else if (name == u"Vs")
                slot.variable = VisitorShortVar;
            else
                slot.list = m_index.value(name, -1);
            if (slot.variable < 0 && slot.list < 0) {
                // An unknown name stays visible in the text, where the tests look for braces.
                literal += text.mid(open, close - open + 1);
            } else {
                // The text gathered so far has to go in ahead of the slot. Nothing is stored for
                // two slots that touch.
                if (!literal.isEmpty())
                    result.push_back(Token{literal});
                literal.clear();
                result.push_back(slot);
            }
            pos = close + 1;
        }
        if (!literal.isEmpty())
            result.push_back(Token{literal});
        return result;
    }

    std::vector<std::vector<Template>> m_lists;
    QHash<QString, int> m_index;
};

const Library &library()
{
    // Built on first use and kept until the program ends, so the references that Writer and
    // SectionWriter hold stay valid.
    static const Library instance;
    return instance;
}

/// Expands templates with one random generator and the current parable's cast.
class Writer {
public:
    // Keeps a reference to the generator, which must outlive it. SectionWriter passes in its own,
    // so both take their draws from one sequence.
    explicit Writer(Random &random)
        : m_random(random)
        , m_lib(library())
    {
    }

    // Set before a template that names the cast is expanded. Values stay until replaced: a tablet
    // sets WorkerVar alone and leaves the visitor of an earlier parable in place. A member not yet
    // set expands to nothing.
    std::array<QString, VariableCount> cast;

    /// A random entry of the named list, expanded; avoids entries already
    /// used since the last forgetUsed(), so a section does not repeat itself.
    QString any(int list)
    {
        if (list < 0)
            return QStringLiteral("{unknown list}");
        const auto &entries = m_lib.list(list);
        int index = m_random.below(int(entries.size()));
        // Tries six more times at most, so a short list that is used up gives a repeat instead of
        // an endless loop. With three of four entries used, all seven draws hit a used one in
        // about 13 percent of cases.
        for (int attempt = 0; attempt < 6 && isUsed(list, index); ++attempt)
            index = m_random.below(int(entries.size()));
        m_used.push_back(usedKey(list, index));
        QString out;
        expand(entries[size_t(index)], out, 1);
        return out;
    }
    void forgetUsed() { m_used.clear(); }
    /// A given entry of the named list, expanded (entries counted modulo the list's size).
    QString entry(int list, int index)
    {
        if (list < 0)
            return QStringLiteral("{unknown list}");
        QString out;
        const auto &entries = m_lib.list(list);
        // Index 7 in a list of five gives entry 2. The entry itself takes no draw and is not
        // marked as used, but slots inside it are still filled at random.
        expand(entries[size_t(index) % entries.size()], out, 0);
        return out;
    }

private:
    // Fills a slot with a random entry. These inner picks are not checked against m_used, so a
    // phrase inside a sentence may recur within a section.
    void expandList(int list, bool capital, QString &out, int depth)
    {
        const auto &entries = m_lib.list(list);
        const qsizetype start = out.size();
        expand(entries[size_t(m_random.below(int(entries.size())))], out, depth + 1);
        // The output already holds earlier text, so the capital goes to the first character added
        // here, if anything was added.
        if (capital && out.size() > start)
            out[start] = out.at(start).toUpper();
    }

    // The depth stops lists that refer to each other in a circle. At depth 8 a list slot falls
    // through to the last branch and adds its own text, which is empty. Starting at 1, any()
    // allows seven nested levels; entry() starts at 0 and allows eight.
    void expand(const Template &tmpl, QString &out, int depth)
    {
        for (const Token &token : tmpl) {
            if (token.variable >= 0) {
                const qsizetype start = out.size();
                out += cast[size_t(token.variable)];
                if (token.capital && out.size() > start)
                    out[start] = out.at(start).toUpper();
            } else if (token.list >= 0 && depth < 8) {
                expandList(token.list, token.capital, out, depth);
            } else {
                out += token.text;
            }
        }
    }

    // The list goes into the upper 32 bits and the index into the lower, so two different pairs
    // cannot give the same key. Neither may be negative.
    static qint64 usedKey(int list, int index) { return (qint64(list) << 32) | index; }
    bool isUsed(int list, int index) const
    {
        return std::find(m_used.begin(), m_used.end(), usedKey(list, index)) != m_used.end();
    }

    Random &m_random;
    const Library &m_lib;
    std::vector<qint64> m_used; // a few dozen entries per section: a scan beats hashing
};

// LongTablet is not among the kinds pickKind() can return; generateBook() assigns it in runs.
enum class Kind { Prayer, Meditation, Exhortation, Parable, Tablet, LongTablet, Verse };

/// A section's text before it is joined: an optional title line and paragraphs.
struct Draft {
    QString title;
    QStringList paragraphs;

    // Counts two characters of line break per paragraph. That matches body() when there is a title
    // and is two too many without one: a single untitled paragraph of 100 characters counts as
    // 102.
    qsizetype length() const
    {
        qsizetype total = title.size();
        for (const QString &p : paragraphs)
            total += p.size() + 2;
        return total;
    }
    QString body() const
    {
        QStringList lines;
        if (!title.isEmpty())
            lines.append(title);
        lines += paragraphs;
        return lines.join(QStringLiteral("\r\n"));
    }
};

/// Writes the sections of each kind from the list library.
class SectionWriter {
public:
    explicit SectionWriter(Random &random)
        : m_random(random)
        , m_writer(random)
        , m_lib(library())
    {
        // Roles and visitors are read raw because parable() puts them into the cast itself, and a
        // visitor entry still has to be split.
        m_roles = m_lib.words("role");
        m_visitors = m_lib.words("visitor");
    }

    // The ranges are target lengths in characters, not limits: the last sentence may run past
    // them. Repeats are avoided within one section, so the used entries are forgotten at the start
    // of the next.
    Draft write(Kind kind)
    {
        m_writer.forgetUsed();
        switch (kind) {
        case Kind::Prayer:
            return prayer(m_random.between(380, 2200));
        case Kind::Meditation:
            return meditation(m_random.between(400, 1900));
        case Kind::Exhortation:
            return exhortation(m_random.between(450, 2300));
        case Kind::Parable:
            return parable(m_random.between(700, 2300));
        case Kind::Tablet:
            return tablet(m_random.between(1200, 2300), false);
        case Kind::LongTablet:
            return tablet(m_random.between(3600, 5200), true);
        case Kind::Verse:
            return verse();
        }
        return {};
    }

    /// Appends the sentence to a random paragraph (never the title, never first in a paragraph).
    void addSentence(Draft &draft, const QString &sentence)
    {
        // Needs at least one paragraph, which every kind provides; a verse has exactly one.
        QString &paragraph = draft.paragraphs[m_random.below(int(draft.paragraphs.size()))];
        paragraph += u' ';
        paragraph += sentence;
    }

    QString topicSentence(const char *list, int index) { return m_writer.entry(m_lib.id(list), index); }

private:
    QString any(const char *list)
    {
        // Names are literals, so their addresses identify them without building a QString each time.
        auto known = m_ids.find(list);
        // The same literal at two addresses merely takes two entries with the same id. An unknown
        // name is remembered as -1 and gives the visible placeholder.
        if (known == m_ids.end())
            known = m_ids.emplace(list, m_lib.id(list)).first;
        return m_writer.any(known->second);
    }

    /// Fills paragraphs of 2..maxSentences sentences from pick() until the draft reaches target.
    template<typename Pick>
    void fill(Draft &draft, qsizetype target, int maxSentences, Pick pick)
    {
        // A paragraph ends early once the target is reached, so the last one may hold a single
        // sentence: at length 450 with target 500, one sentence of 100 characters is enough. A
        // draft already long enough gets nothing added.
        for (qsizetype length = draft.length(); length < target; length = draft.length()) {
            QString paragraph;
            const int sentences = m_random.between(2, maxSentences);
            for (int i = 0; i < sentences && length + paragraph.size() < target; ++i) {
                if (!paragraph.isEmpty())
                    paragraph += u' ';
                paragraph += pick();
            }
            draft.paragraphs.append(paragraph);
        }
    }

    Draft prayer(int target)
    {
        Draft d;
        if (m_random.percent(70))
            d.title = any("prayer_title");
        d.paragraphs.append(any("prayer_open"));
        // Leaves about 90 characters for the closing, which joins the last paragraph: a target of
        // 1000 is filled to 910 first. Without a closing the whole target is filled.
        const int close = m_random.percent(85) ? 90 : 0;
        fill(d, target - close, 4, [&] { return any("petition"); });
        if (close)
            d.paragraphs.last() += u' ' + any("prayer_close");
        return d;
    }

    Draft meditation(int target)
    {
        Draft d;
        if (m_random.percent(50))
            d.title = any("med_title");
        d.paragraphs.append(any("med_open") + u' ' + any("med_lesson"));
        fill(d, target, 4, [&] {
            // Cases 4 and 5 share the default, so general sentences come up twice as often as any
            // of the other four sorts.
            switch (m_random.below(6)) {
            case 0:
                return any("med_still");
            case 1:
                return any("med_dash");
            case 2:
                return any("med_finding");
            case 3:
                return any("med_lesson");
            default:
                return any("med_general");
            }
        });
        return d;
    }

    Draft exhortation(int target)
    {
        Draft d;
        if (m_random.percent(30))
            d.title = any("exhort_title");
        d.paragraphs.append(any("exhort_open"));
        // Holds back 80 characters for the closing paragraph added after it.
        fill(d, target - 80, 5, [&] { return any("exhortation"); });
        d.paragraphs.append(any("exhort_close"));
        return d;
    }

    Draft parable(int target)
    {
        // The cast has to stand before the first par_ template is expanded, so that the same
        // worker and visitor run through the whole story.
        m_writer.cast[WorkerVar] = m_roles.at(m_random.below(int(m_roles.size())));
        // An entry holds the visitor's full and short form with "|" between them. Without the bar
        // the short form is empty.
        const QStringList visitor = m_visitors.at(m_random.below(int(m_visitors.size()))).split(u'|');
        m_writer.cast[VisitorVar] = visitor.value(0);
        m_writer.cast[VisitorShortVar] = visitor.value(1);

        Draft d;
        if (m_random.percent(80)) {
            QString role = m_writer.cast[WorkerVar];
            role[0] = role.at(0).toUpper();
            d.title = QStringLiteral("The Parable of the ") + role;
        }
        d.paragraphs.append(any("par_open") + u' ' + any("par_work"));
        d.paragraphs.append(any("par_visit"));
        d.paragraphs.append(any("par_answer"));
        d.paragraphs.append(any("par_after"));
        d.paragraphs.append(any("par_moral"));
        // The five fixed parts above are written whatever their length, and this tops them up to
        // the target. The source is chosen anew for each sentence.
        fill(d, target, 3, [&] { return m_random.percent(50) ? any("med_general") : any("exhortation"); });
        return d;
    }

    Draft tablet(int target, bool withLetter)
    {
        // A tablet reuses the worker's place in the cast for the person it is addressed to.
        m_writer.cast[WorkerVar] = any("recipient");
        Draft d;
        if (m_random.percent(90))
            d.title = any("tab_title");
        d.paragraphs.append(any("tab_open"));
        // With withLetter set, the percent draw is skipped altogether.
        if (withLetter || m_random.percent(50))
            d.paragraphs.last() += u' ' + any("tab_letter");
        // Out of seven draws three go to the tablet's own sentences on average, two to
        // exhortation, and one each to general sentences and petitions. The 220 characters held
        // back are for the closing and the date. A long tablet thus reaches at least 3600 - 220 =
        // 3380 before these, so ten in a row come to 33,800 or more.
        fill(d, target - 220, 5, [&] {
            switch (m_random.below(7)) {
            case 0:
            case 1:
            case 2:
                return any("tab_body");
            case 3:
            case 4:
                return any("exhortation");
            case 5:
                return any("med_general");
            default:
                return any("petition");
            }
        });
        d.paragraphs.append(any("tab_close"));
        d.paragraphs.append(any("tab_date"));
        return d;
    }

    Draft verse()
    {
        Draft d;
        d.paragraphs.append(any("verse"));
        return d;
    }

    Random &m_random;
    Writer m_writer;
    const Library &m_lib;
    QStringList m_roles;
    QStringList m_visitors;
    std::unordered_map<const char *, int> m_ids;
};

// The book's layout at scale 1; a larger scale multiplies the sections per page.
constexpr int SectionsAtScaleOne = 1500;
constexpr int LongRunEvery = 750;
// Pages 120 to 133, both included, have no sections. Part Two begins on the first used page after
// them.
constexpr int EmptyRunFirst = 120;
constexpr int EmptyRunLast = 133;
const int ScatteredEmptyPages[] = {9, 47, 48, 86, 161, 199, 200, 201, 233};

// The count is multiplied by the scale, and the list supplies the sentences that name the topic.
struct Topic {
    const char *list;
    int sectionsAtScaleOne;
};
const Topic Topics[] = {
    {"topic_unity", 23},    {"topic_patience", 14},   {"topic_justice", 9},
    {"topic_radiance", 31}, {"topic_fellowship", 17}, {"orenvald", 8},
};

bool isEmptyPage(int page)
{
    if (page >= EmptyRunFirst && page <= EmptyRunLast)
        return true;
    for (int empty : ScatteredEmptyPages) {
        if (empty == page)
            return true;
    }
    return false;
}

/// Sections starting on each page at scale 1: each used page gets at least one,
/// the rest is shared out by random weights (largest remainder, integers only).
std::vector<int> sectionsPerPage(Random &random)
{
    std::vector<int> pages;
    std::vector<int> weights;
    for (int page = FirstBookPage; page <= LastBookPage; ++page) {
        if (isEmptyPage(page))
            continue;
        pages.push_back(page);
        // Mostly a handful per page, now and then a crowded one.
        weights.push_back(random.percent(12) ? random.between(10, 18) : random.between(1, 9));
    }
    // One section per used page is set aside first; what is left of the 1500 is shared out by
    // weight.
    const int spare = SectionsAtScaleOne - int(pages.size());
    const int weightSum = std::accumulate(weights.begin(), weights.end(), 0);
    std::vector<int> counts(size_t(LastBookPage + 1), 0);
    std::vector<std::pair<int, int>> remainders; // (remainder, page)
    int given = 0;
    for (size_t i = 0; i < pages.size(); ++i) {
        // Division rounds down. Sharing 10 by weights 1, 2 and 4 gives 1, 2 and 5 with remainders
        // 3, 6 and 5; the two left over go to the largest remainders, making 1, 3 and 6.
        const int share = spare * weights[i] / weightSum;
        counts[size_t(pages[i])] = 1 + share;
        given += share;
        remainders.emplace_back(spare * weights[i] % weightSum, pages[i]);
    }
    // Equal remainders keep their page order, so ties come out the same with every standard
    // library.
    std::stable_sort(remainders.begin(), remainders.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    // Fewer sections are left over than there are pages, because each page lost less than one
    // whole share, so the index stays in range.
    for (int i = 0; i < spare - given; ++i)
        ++counts[size_t(remainders[size_t(i)].second)];
    return counts;
}

Kind pickKind(Random &random, bool partTwo)
{
    // Part One leans to prayers and meditations, Part Two to counsel and letters.
    static const int PartOneWeights[] = {36, 25, 14, 12, 7, 6};
    // Both rows of weights add up to 100 and follow the order of Kinds. Changed weights must still
    // do so, or the rest of the rolls would fall through to Prayer.
    static const int PartTwoWeights[] = {16, 15, 27, 20, 16, 6};
    static const Kind Kinds[] = {Kind::Prayer,  Kind::Meditation, Kind::Exhortation,
                                 Kind::Parable, Kind::Tablet,     Kind::Verse};
    const int *weights = partTwo ? PartTwoWeights : PartOneWeights;
    // A roll of 40 in Part One passes 36, leaving 4, which is below 25: a meditation. In Part Two
    // it passes 16 and 15, leaving 9, which is below 27: an exhortation.
    int roll = random.below(100);
    for (int i = 0; i < 6; ++i) {
        if (roll < weights[i])
            return Kinds[i];
        roll -= weights[i];
    }
    return Kind::Prayer;
}

/// Picks count distinct indexes below total (partial Fisher-Yates).
std::vector<int> pickDistinct(Random &random, int total, int count)
{
    std::vector<int> order(static_cast<size_t>(total));
    std::iota(order.begin(), order.end(), 0);
    // More picks than there are indexes cannot be distinct, so the count is cut to the total.
    count = qMin(count, total);
    // Each step swaps a random element of the unpicked rest into place i, so no index comes twice.
    // The picks are in random order, not sorted.
    for (int i = 0; i < count; ++i)
        std::swap(order[size_t(i)], order[size_t(random.between(i, total - 1))]);
    order.resize(size_t(count));
    return order;
}

} // namespace

QList<BookRow> generateBook(int scale)
{
    if (scale < 1)
        return {};

    Random layoutRandom(0x7472'6576'6F6B'0001ULL);
    const std::vector<int> perPage = sectionsPerPage(layoutRandom);

    QList<BookRow> rows;
    rows.reserve(qsizetype(SectionsAtScaleOne) * scale);
    int partTwoIndex = -1;
    for (int page = FirstBookPage; page <= LastBookPage; ++page) {
        // Checked before the page's rows are added, so the current size is the index of the first
        // of them.
        if (page > EmptyRunLast && partTwoIndex < 0 && perPage[size_t(page)] > 0)
            partTwoIndex = int(rows.size());
        // A page with 4 sections at scale one gets 12 at scale 3. The page counts add up to 1500,
        // so the total is 1500 times the scale.
        for (int i = 0; i < perPage[size_t(page)] * scale; ++i) {
            BookRow row;
            // Numbers run from 1 without gaps: the row at index i has ID i + 1.
            row.ID = int(rows.size()) + 1;
            row.page = page;
            rows.append(std::move(row));
        }
    }
    const int total = int(rows.size());

    std::vector<Kind> kinds(static_cast<size_t>(total));
    Random kindRandom(0x7472'6576'6F6B'0002ULL);
    for (int i = 0; i < total; ++i)
        kinds[size_t(i)] = i == 0 ? Kind::Prayer : pickKind(kindRandom, i >= partTwoIndex);
    // Runs of long letters, one in every block of sections, so that ten
    // consecutive sections can run to well over 30,000 characters.
    for (int block = 0; block + LongRunEvery <= total; block += LongRunEvery) {
        const int length = kindRandom.between(11, 15);
        // A run begins at most 650 into its block and has at most 15 sections, so it ends well
        // before the next block. With at least 11 it has room for ten in a row.
        const int start = block + kindRandom.between(60, LongRunEvery - 100);
        for (int i = start; i < start + length; ++i)
            kinds[size_t(i)] = Kind::LongTablet;
    }

    // Which sections name a topic word, decided before any text is written.
    struct Placement {
        int section;
        const char *list;
        int serial; // selects the template, so that every form of the word occurs
    };
    std::vector<Placement> placements;
    Random topicRandom(0x7472'6576'6F6B'0004ULL);
    for (const Topic &topic : Topics) {
        // Sections are distinct within one topic, but two topics may choose the same one, which
        // then gets a sentence from each.
        const std::vector<int> chosen = pickDistinct(topicRandom, total, topic.sectionsAtScaleOne * scale);
        for (size_t n = 0; n < chosen.size(); ++n)
            placements.push_back(Placement{chosen[n], topic.list, int(n)});
    }
    // Sorted by section because the writing loop walks through the placements once, in step with
    // the rows. Those sharing a section keep the order of Topics.
    std::stable_sort(placements.begin(), placements.end(),
                     [](const Placement &a, const Placement &b) { return a.section < b.section; });

    Random textRandom(0x7472'6576'6F6B'0003ULL);
    Random romanRandom(0x7472'6576'6F6B'0005ULL);
    SectionWriter writer(textRandom);
    auto placement = placements.cbegin();
    for (int i = 0; i < total; ++i) {
        Draft draft = writer.write(kinds[size_t(i)]);
        // Takes all placements for this section and stops at the first for a later one. The
        // section has to be written beforehand, since the sentence goes into one of its
        // paragraphs.
        for (; placement != placements.cend() && placement->section == i; ++placement)
            writer.addSentence(draft, writer.topicSentence(placement->list, placement->serial));

        BookRow &row = rows[i];
        row.body = draft.body();
        // The two part headings come first in the chain, so their rows take no draw from
        // romanRandom.
        if (i == 0)
            row.roman = QStringLiteral("Part One");
        else if (i == partTwoIndex)
            row.roman = QStringLiteral("Part Two");
        else if (romanRandom.percent(7))
            row.roman = QString();
    }
    return rows;
}
