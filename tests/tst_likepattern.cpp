/*
 * Checks the wildcard matching of the reader's LIKE, first on LikePattern alone and then through
 * SQLite. A table of cases fixes the rules, and generated patterns are compared with a slow but
 * simple matcher that shares no code with the real one. A test on long text guards against run
 * time that explodes with the number of stars. The SQL tests fill an in-memory database, put the
 * reader's like() in place and count matching rows, in UTF-8 and, except for patterns taken from a
 * table, UTF-16 as well.
 */
#include "bookdb/likepattern.h"
#include "bookdb/sqlitelike.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QTest>
#include <optional>
#include <sqlite3.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A deliberately simple matcher for '*', '?', '[..]', '[!..]' and plain
// characters, to cross-check the fast paths on generated cases.
class ReferenceMatcher {
public:
    // Follows all possible matches at once, one token at a time, so it never backtracks. For "a*c"
    // on "abc" the reachable lengths are {0}, then {1} after the a, {1, 2, 3} after the star and
    // {3} after the c. That is the whole text, so it matches.
    static bool matches(const QString &pattern, const QString &text)
    {
        const std::vector<Token> tokens = parse(codePoints(pattern));
        const std::vector<char32_t> chars = codePoints(text);
        // reachable[j]: the tokens seen so far can consume exactly chars[0, j).
        std::vector<bool> reachable(chars.size() + 1, false);
        // No tokens consume no characters. An empty pattern therefore matches the empty text and
        // nothing else.
        reachable[0] = true;
        for (const Token &token : tokens) {
            std::vector<bool> next(chars.size() + 1, false);
            for (size_t j = 0; j <= chars.size(); ++j) {
                // A star either takes nothing, keeping j, or takes one more character than it did
                // for j - 1. The second case reads the row being filled, so j has to run upwards.
                if (token.kind == Token::Star)
                    next[j] = reachable[j] || (j > 0 && next[j - 1]);
                else
                    next[j] = j > 0 && reachable[j - 1] && token.accepts(chars[j - 1]);
            }
            reachable = std::move(next);
        }
        // Only the entry for the full length counts, which anchors the pattern at both ends of the
        // text.
        return reachable.back();
    }

private:
    // A plain character is stored as a Set with one member, so case folding is done in one place.
    struct Token {
        enum Kind { Star, Any, Set } kind;
        std::vector<char32_t> chars;
        bool negated = false;
        // Not called for a Star, which matches() handles itself.
        bool accepts(char32_t c) const
        {
            if (kind == Any)
                return true;
            bool found = false;
            // Both sides are folded, so U+017F, the long s, equals "s", and U+10400 equals
            // U+10428.
            for (char32_t member : chars)
                found = found || QChar::toCaseFolded(member) == QChar::toCaseFolded(c);
            return found != negated;
        }
    };

    // Joins each surrogate pair into one character and keeps a lone surrogate as a character of
    // its own: D83D DE00 gives the single value 1F600, D83D alone stays D83D.
    static std::vector<char32_t> codePoints(const QString &text)
    {
        std::vector<char32_t> points;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar unit = text.at(i);
            if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                points.push_back(QChar::surrogateToUcs4(unit, text.at(i + 1)));
                // Steps over the low half, which would otherwise be added a second time.
                ++i;
            } else {
                points.push_back(unit.unicode());
            }
        }
        return points;
    }

    // Knows only what randomPattern() produces. '#', ranges and empty brackets have no special
    // handling here, so a generator that starts to use them needs this parser extended first.
    static std::vector<Token> parse(const std::vector<char32_t> &points)
    {
        std::vector<Token> tokens;
        for (size_t i = 0; i < points.size(); ++i) {
            if (points[i] == U'*') {
                tokens.push_back({Token::Star, {}});
            } else if (points[i] == U'?') {
                tokens.push_back({Token::Any, {}});
            } else if (points[i] == U'[') { // generated sets are always closed
                Token set{Token::Set, {}};
                // Moves past the '['. A '!' counts as negation only in this first place.
                if (points[++i] == U'!') {
                    set.negated = true;
                    ++i;
                }
                // Stops with i on the ']', which the outer loop's own step then passes.
                for (; points[i] != U']'; ++i)
                    set.chars.push_back(points[i]);
                tokens.push_back(set);
            } else {
                tokens.push_back({Token::Set, {points[i]}});
            }
        }
        return tokens;
    }
};

// Letters that fold onto each other, characters outside the BMP, and lone
// surrogates that pair up when placed next to each other.
const QStringList &alphabet()
{
    // None of these is a wildcard, a dash or a combining mark, so random sets hold no ranges and
    // the reference matcher can do without composing accents.
    static const QStringList letters = {
        u"a"_s,
        u"A"_s,
        u"b"_s,
        u"\u00E4"_s,
        u"\u00C4"_s,
        u"s"_s,
        u"\u017F"_s,
        u"\U0001F600"_s,
        u"\U00010400"_s,
        u"\U00010428"_s,
        QString(QChar(0xD83D)),
        QString(QChar(0xDE00)),
    };
    return letters;
}

// Up to maxLength letters, possibly none. A letter can be two UTF-16 units, and two lone
// surrogates side by side become one character, so the length in units or characters can differ.
QString randomText(QRandomGenerator &random, int maxLength)
{
    QString text;
    // bounded() excludes its upper limit, hence the + 1.
    const int length = random.bounded(maxLength + 1);
    for (int i = 0; i < length; ++i)
        text += alphabet().at(random.bounded(alphabet().size()));
    return text;
}

// Joins zero to six pieces. Of ten picks, two give a star, one a '?', one a set and six a plain
// letter. A set gets one or two letters, so it is never empty.
QString randomPattern(QRandomGenerator &random)
{
    QString pattern;
    const int length = random.bounded(7);
    for (int i = 0; i < length; ++i) {
        const int pick = random.bounded(10);
        if (pick < 2)
            pattern += u'*';
        else if (pick < 3)
            pattern += u'?';
        else if (pick < 4)
            pattern += (random.bounded(2) ? u"[!"_s : u"["_s) + alphabet().at(random.bounded(alphabet().size()))
                + randomText(random, 1) + u']';
        else
            pattern += alphabet().at(random.bounded(alphabet().size()));
    }
    return pattern;
}

// Counts rows of t whose body matches pattern, binding the pattern (or NULL).
int countMatches(sqlite3 *db, const char *sql, const std::optional<QString> &pattern)
{
    // The result is -1 when the statement can't be prepared or yields no row, so a failure is not
    // mistaken for a count of 0.
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        return -1;
    // Statements without a parameter ignore the binding.
    if (pattern) {
        const QByteArray utf8 = pattern->toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is gone
        // before the statement runs.
        sqlite3_bind_text(statement, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_null(statement, 1);
    }
    int count = -1;
    if (sqlite3_step(statement) == SQLITE_ROW)
        count = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    return count;
}

// Each object has an empty database of its own. Statements on it must be finalized before it goes
// out of scope, since sqlite3_close refuses to close while one is left.
struct MemoryDb {
    MemoryDb() { sqlite3_open(":memory:", &db); }
    ~MemoryDb() { sqlite3_close(db); }
    sqlite3 *db = nullptr;
};

// Seven texts and a NULL in a fresh database of the given text encoding,
// with the reader's like() in place. The last text is one malformed
// character: a stray byte in UTF-8, a lone surrogate in UTF-16.
bool fillBook(sqlite3 *db, const char *encoding)
{
    // The encoding can be chosen only while the database is still empty, so this comes before
    // CREATE TABLE.
    const QByteArray setEncoding = QByteArray("PRAGMA encoding = '") + encoding + "'";
    if (sqlite3_exec(db, setEncoding.constData(), nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_exec(db, "CREATE TABLE t(body)", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    const QStringList bodies = {u"Moses spoke"_s, u"and moses wrote"_s, u"\u00E1ron's staff"_s, u"%"_s,
                                u"snake_case"_s};
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t(body) VALUES (?)", -1, &insert, nullptr);
    for (const QString &body : bodies) {
        const QByteArray utf8 = body.toUtf8();
        sqlite3_bind_text(insert, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        // A statement that has been stepped must be reset before it takes a new binding.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    // The cast takes the bytes as they are in the database's encoding. In little-endian UTF-16, 00
    // d8 reads as the unit D800, so the second form fits only that byte order.
    const char *malformed = qstrcmp(encoding, "UTF-8") == 0 ? "x'ff'" : "x'00d8'";
    // The column has no declared type, so 1984 stays an integer and like() has to compare it as
    // text.
    const QByteArray rest = QByteArray("INSERT INTO t(body) VALUES (NULL), (1984), (CAST(") + malformed + " AS TEXT))";
    return sqlite3_exec(db, rest.constData(), nullptr, nullptr, nullptr) == SQLITE_OK && registerLikeFunction(db);
}

const char *const encodings[] = {"UTF-8", "UTF-16le"};

} // namespace

// Each slot makes its own patterns and databases, so none depends on an earlier one having run.
class TestLikePattern : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void matches_data();
    void matches();
    void agreesWithReference();
    void manyStarsStayLinear();
    void sqliteLike_data();
    void sqliteLike();
    void sqliteRecompilesOnRebind();
    void sqlitePatternPerRow();
};

void TestLikePattern::matches_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");

    // Names the row after its pattern and text, so a failure shows both.
    auto row = [](const QString &pattern, const QString &text, bool expected) {
        QTest::addRow("%s | %s", qPrintable(pattern), qPrintable(text)) << pattern << text << expected;
    };

    // Empty pattern and text, whole-text anchoring.
    row(u""_s, u""_s, true);
    row(u""_s, u"a"_s, false);
    row(u"a"_s, u""_s, false);
    row(u"*"_s, u""_s, true);
    row(u"**"_s, u"anything"_s, true);
    row(u"read"_s, u"reading"_s, false);
    row(u"ead"_s, u"reading"_s, false);
    row(u"read*"_s, u"reading"_s, true);
    row(u"*ing"_s, u"reading"_s, true);
    row(u"*adi*"_s, u"reading"_s, true);
    row(u"*xyz*"_s, u"reading"_s, false);
    row(u"a*c"_s, u"ac"_s, true);
    row(u"a*c"_s, u"abbbd"_s, false);
    row(u"ab*ba"_s, u"aba"_s, false); // prefix and suffix may not share a character
    row(u"ab*ba"_s, u"abba"_s, true);
    // The two pieces may not overlap: together they need six characters and the text has five. The
    // next text has room, with "aba" at 0 and again at 4.
    row(u"*aba*aba*"_s, u"ababa"_s, false);
    row(u"*aba*aba*"_s, u"abababa"_s, true);

    // One character, one digit.
    row(u"?"_s, u""_s, false);
    row(u"?"_s, u"ab"_s, false);
    row(u"a?c*#"_s, u"abcxx9"_s, true);
    row(u"##"_s, u"4x"_s, false);
    row(u"#"_s, u"\u0663"_s, true); // Arabic-Indic three is a decimal digit
    row(u"#"_s, u"\u00B2"_s, false); // superscript two is not
    row(u"*[?]*#*"_s, u"why? 7"_s, true);

    // Sets, ranges and their negation.
    row(u"[abc]"_s, u"b"_s, true);
    row(u"[abc]"_s, u"d"_s, false);
    row(u"[abc]"_s, u"ab"_s, false);
    row(u"[a-z]"_s, u"M"_s, true);
    row(u"[a-z]"_s, u"5"_s, false);
    row(u"[a-cx-z]"_s, u"y"_s, true);
    row(u"[a-cx-z]"_s, u"m"_s, false);
    row(u"[!a-z]"_s, u"5"_s, true);
    row(u"[!a-z]"_s, u"M"_s, false);
    row(u"[!abc]"_s, u"d"_s, true);
    // Negation is decided after folding, so "A" counts as the excluded "a".
    row(u"[!a]bc"_s, u"Abc"_s, false);
    // The ends of a range may come in either order.
    row(u"[z-a]"_s, u"m"_s, true);
    // "_" lies between "Z" and "a" in code order, so this range takes it. "z" is accepted as the
    // other case of "Z".
    row(u"[Z-a]"_s, u"_"_s, true);
    row(u"[Z-a]"_s, u"z"_s, true);
    // A dash at the start or end of a set is an ordinary member and makes no range, so "[a-]"
    // takes "-" but not "b".
    row(u"[-a]"_s, u"-"_s, true);
    row(u"[a-]"_s, u"-"_s, true);
    row(u"[a-]"_s, u"b"_s, false);
    row(u"[!-]"_s, u"-"_s, false);
    row(u"[!-]"_s, u"x"_s, true);
    row(u"[\u00E0-\u00F6]"_s, u"\u00C9"_s, true); // É folds into à-ö
    row(u"[\u00C0-\u00D6]"_s, u"\u00E9"_s, true);
    row(u"[A-Z]"_s, u"\u00E4"_s, false);

    // Wildcards inside brackets are plain characters.
    row(u"[*]"_s, u"*"_s, true);
    row(u"[*]"_s, u"x"_s, false);
    row(u"[?]"_s, u"x"_s, false);
    row(u"[#]"_s, u"#"_s, true);
    row(u"[#]"_s, u"5"_s, false);
    // The set ends at the first ']', so "[[]" is a set holding just '['.
    row(u"[[]*"_s, u"[note]"_s, true);
    row(u"*[*]*"_s, u"a*b"_s, true);
    row(u"*[*]*"_s, u"ab"_s, false);

    // Empty brackets, stray and unclosed brackets.
    row(u"[]"_s, u""_s, true);
    // Empty brackets stand for no character at all, so "a[]b" equals "ab".
    row(u"a[]b"_s, u"ab"_s, true);
    // The negated empty set excludes nothing but still takes one character.
    row(u"[!]"_s, u"x"_s, true);
    row(u"[!]"_s, u""_s, false);
    // Without a closing bracket the '[' and what follows it are plain text.
    row(u"[abc"_s, u"[abc"_s, true);
    row(u"[abc"_s, u"a"_s, false);
    row(u"*[*"_s, u"x[y"_s, true);
    row(u"*[*"_s, u"xy"_s, false);
    row(u"a]b"_s, u"a]b"_s, true);
    row(u"["_s, u"["_s, true);

    // Characters that are special elsewhere are plain here.
    row(u"100%"_s, u"100%"_s, true);
    row(u"%"_s, u"anything"_s, false);
    row(u"a_c"_s, u"a_c"_s, true);
    row(u"a_c"_s, u"abc"_s, false);
    row(u"it's"_s, u"It's"_s, true);
    row(u"it's"_s, u"its"_s, false);
    row(u"\"quoted\""_s, u"\"Quoted\""_s, true);
    row(u"c:\\path"_s, u"c:\\path"_s, true);
    row(u"\\*"_s, u"*"_s, false); // a backslash escapes nothing
    row(u"*\u201Cword\u201D*"_s, u"say \u201CWord\u201D now"_s, true);
    row(u"*\u2018*\u2019*"_s, u"\u2018x\u2019"_s, true);
    row(u"\u201C*"_s, u"\"word\""_s, false);

    // Case folding beyond ASCII.
    row(u"\u00E1"_s, u"\u00C1"_s, true);
    row(u"*\u00E9*"_s, u"CAF\u00C9"_s, true);
    row(u"\u00D6RENVALD"_s, u"\u00F6renvald"_s, true);
    row(u"*\u00F6*"_s, u"ORENVALD"_s, false); // accents are not stripped
    // The pattern ends in the final form of sigma, which folds to the same letter as the other two
    // forms.
    row(u"\u03C3\u03BF\u03C6\u03AF\u03B1\u03C2"_s, u"\u03A3\u039F\u03A6\u038A\u0391\u03A3"_s, true);
    row(u"\u041F\u0420\u0410\u0412\u0414\u0410"_s, u"\u043F\u0440\u0430\u0432\u0434\u0430"_s, true);
    row(u"*\u0401*"_s, u"\u0451\u0436"_s, true);
    row(u"k"_s, u"\u212A"_s, true); // Kelvin sign folds to k
    row(u"*\U00010400*"_s, u"x\U00010428y"_s, true);

    // Code points, not UTF-16 units.
    row(u"?"_s, u"\U0001F600"_s, true);
    row(u"??"_s, u"\U0001F600"_s, false);
    row(u"a?b"_s, u"a\U0001F600b"_s, true);
    row(u"[x\U0001F600]"_s, u"\U0001F600"_s, true);
    row(u"[!x]"_s, u"\U0001F600"_s, true);
    row(u"*?"_s, u"a\U0001F600"_s, true);
    row(u"*??"_s, u"\U0001F600"_s, false);
    row(u"?"_s, QString(QChar(0xD83D)), true);
    // Half of a pair must not be found inside the whole character. A plain search over UTF-16
    // units would find it here and, as a suffix, in the next row.
    row(u"*"_s + QChar(0xD83D) + u'*', u"a\U0001F600b"_s, false);
    row(u"*"_s + QChar(0xDE00), u"\U0001F600"_s, false);

    // Accents typed as combining marks and stored precomposed match each other.
    row(u"*caf\u00E9*"_s, u"a cafe\u0301 here"_s, true);
    row(u"*cafe\u0301*"_s, u"a caf\u00E9 here"_s, true);
    row(u"*CAFE\u0301"_s, u"caf\u00E9"_s, true);
    row(u"caf?"_s, u"cafe\u0301"_s, true);
    // Once composed, the text holds no "e" of its own, only the accented letter.
    row(u"*e*"_s, u"caf\u00E9"_s, false);
    // Two Hangul letters compose to the one syllable stored in the text.
    row(u"\u1100\u1161"_s, u"\uAC00"_s, true);
    row(u"\u212B"_s, u"\u00C5"_s, true);
}

void TestLikePattern::matches()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(LikePattern(pattern).matches(text), expected);
}

void TestLikePattern::agreesWithReference()
{
    // The fixed seed gives the same cases on each run, so a failure can be repeated.
    QRandomGenerator random(20240611);
    for (int round = 0; round < 20000; ++round) {
        // Every fourth round allows up to 40 letters, the others up to 10.
        const QString text = randomText(random, round % 4 == 0 ? 40 : 10);
        QStringList patterns = {randomPattern(random)};
        // The fixed shapes that take the substring and affix shortcuts.
        const QString piece = randomText(random, 3);
        // The piece has no wildcards but may be empty, which turns these shapes into "**", "*",
        // "*" and an empty pattern. With the random one that makes five patterns for each text.
        patterns << u'*' + piece + u'*' << piece + u'*' << u'*' + piece << piece;
        for (const QString &pattern : patterns) {
            const bool expected = ReferenceMatcher::matches(pattern, text);
            if (LikePattern(pattern).matches(text) != expected)
                QFAIL(qPrintable(u"pattern %1 text %2 expected %3"_s.arg(pattern, text).arg(expected)));
        }
    }
}

// Measures no time. A matcher that tried the stars' positions in combination would simply not
// finish on 100,000 letters.
void TestLikePattern::manyStarsStayLinear()
{
    const QString as(100000, u'a');
    QVERIFY(!LikePattern(u"*a*a*a*a*a*b").matches(as));
    QVERIFY(LikePattern(u"*a*a*a*a*a*b").matches(as + u'b'));
    // Fails for want of a digit, which shows only after the earlier pieces have matched. The next
    // text supplies "7" and the closing "a".
    QVERIFY(!LikePattern(u"*a?*[ab]a*#*a").matches(as + u'b'));
    QVERIFY(LikePattern(u"*a?*[ab]a*#*a").matches(as + u"7a"_s));
}

// An empty optional stands for an SQL NULL. Counts are out of the seven rows of fillBook() that
// hold a value.
void TestLikePattern::sqliteLike_data()
{
    QTest::addColumn<std::optional<QString>>("pattern");
    QTest::addColumn<int>("expected");

    QTest::addRow("everything but NULL") << std::optional<QString>(u"*"_s) << 7;
    QTest::addRow("NULL pattern") << std::optional<QString>() << 0;
    QTest::addRow("word anywhere, any case") << std::optional<QString>(u"*MOSES*"_s) << 2;
    QTest::addRow("accented") << std::optional<QString>(u"*\u00C1RON*"_s) << 1;
    QTest::addRow("percent is literal") << std::optional<QString>(u"%"_s) << 1;
    QTest::addRow("underscore is literal") << std::optional<QString>(u"*_*"_s) << 1;
    QTest::addRow("apostrophe") << std::optional<QString>(u"*'*"_s) << 1;
    QTest::addRow("injection attempt") << std::optional<QString>(u"x'); DROP TABLE t; --"_s) << 0;
    // Matches the row stored as the integer 1984.
    QTest::addRow("number as text") << std::optional<QString>(u"19##"_s) << 1;
    // The two are "%" and the malformed character, which counts as one character in both
    // encodings.
    QTest::addRow("one character, a malformed one too") << std::optional<QString>(u"?"_s) << 2;
}

void TestLikePattern::sqliteLike()
{
    QFETCH(std::optional<QString>, pattern);
    QFETCH(int, expected);

    for (const char *encoding : encodings) {
        MemoryDb memory;
        QVERIFY(fillBook(memory.db, encoding));
        QCOMPARE(countMatches(memory.db, "SELECT count(*) FROM t WHERE body LIKE ?", pattern), expected);
        // LIKE and NOT LIKE split the seven rows with a value: "*MOSES*" gives 2 and 5. A NULL
        // body or a NULL pattern makes both results NULL, and such rows are not counted.
        QCOMPARE(countMatches(memory.db, "SELECT count(*) FROM t WHERE body NOT LIKE ?", pattern),
                 pattern ? 7 - expected : 0);
        // The pattern only ever travels as a bound value: whatever it says,
        // the table is untouched.
        QCOMPARE(countMatches(memory.db, "SELECT count(*) FROM t", std::nullopt), 8);
    }
}

// Runs one prepared statement with changing patterns. If a compiled pattern outlived its binding,
// the second round would count 2 again instead of 1.
void TestLikePattern::sqliteRecompilesOnRebind()
{
    for (const char *encoding : encodings) {
        MemoryDb memory;
        QVERIFY(fillBook(memory.db, encoding));
        sqlite3_stmt *statement = nullptr;
        QCOMPARE(sqlite3_prepare_v2(memory.db, "SELECT count(*) FROM t WHERE body LIKE ?", -1, &statement, nullptr),
                 SQLITE_OK);
        const std::vector<std::pair<const char *, int>> rounds = {
            {"*moses*", 2}, {"*staff", 1}, {"*moses*", 2}, {"%", 1}};
        for (const auto &[pattern, expected] : rounds) {
            // SQLITE_STATIC makes no copy. That is fine for these string literals, which outlive
            // the statement.
            sqlite3_bind_text(statement, 1, pattern, -1, SQLITE_STATIC);
            QCOMPARE(sqlite3_step(statement), SQLITE_ROW);
            QCOMPARE(sqlite3_column_int(statement, 0), expected);
            sqlite3_reset(statement);
        }
        sqlite3_finalize(statement);
    }
}

// Here the pattern changes within a single run of the statement, so a compiled one can't be kept
// for the whole query.
void TestLikePattern::sqlitePatternPerRow()
{
    MemoryDb memory;
    QVERIFY(fillBook(memory.db, "UTF-8"));
    QVERIFY(sqlite3_exec(memory.db, "CREATE TABLE p(pattern); INSERT INTO p VALUES ('*moses*'), ('%'), (NULL)", nullptr,
                         nullptr, nullptr)
            == SQLITE_OK);
    // "*moses*" matches two rows, "%" one and NULL none, three in all.
    QCOMPARE(countMatches(memory.db, "SELECT count(*) FROM t JOIN p ON t.body LIKE p.pattern", std::nullopt), 3);
}

QTEST_GUILESS_MAIN(TestLikePattern)
#include "tst_likepattern.moc"
