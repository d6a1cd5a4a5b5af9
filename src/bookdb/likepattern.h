#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <vector>

/// \brief A compiled pattern of the book engine's LIKE dialect, matched
/// against whole texts without regard to case.
///
/// Wildcards: `*` any run of characters (also none), `?` one character,
/// `#` one decimal digit (any Unicode digit), `[set]` one character of the set,
/// `[!set]` one character outside it. A set lists characters and ranges
/// (`[a-z]`); inside it `*`, `?`, `#` and `[` are plain characters, a `-` first
/// or last is a plain character, and a reversed range (`[z-a]`) is read as if
/// written in order. `[]` matches no character at all (it is skipped) and
/// `[!]` matches any one character. A `[` without a closing `]` and a `]` on
/// its own are plain characters, so no user text is an invalid pattern.
/// Everything else (`%`, `_`, quotes, backslashes...) is a plain character.
///
/// Case is ignored by simple Unicode case folding of pattern and text alike
/// (one character to one: "ß" does not match "SS"). Before folding, pattern
/// and text are both brought to canonical composition (NFC), so an accent
/// typed as a combining mark matches the same accent stored precomposed and
/// the other way round. Whatever else folds book text for matching (an index,
/// say) must start from composedForMatching() too, so both agree.
/// A range admits a character when the character, its folded form, or its
/// upper or lower case lies between the bounds, or when its folded form lies
/// between the folded bounds. Characters are code points: a surrogate pair is
/// one character for `?` and sets.
///
/// Matching is linear for the common shapes (`word`, `word*`, `*word`,
/// `*word*`, and any chain of stars between fixed pieces); matches() allocates
/// only for a text that composition changes, and may be called from several
/// threads at once.
class LikePattern {
public:
    /// \brief Compiles \a pattern once; any text is a valid pattern.
    explicit LikePattern(QStringView pattern);

    /// \brief True when the whole of \a text matches the pattern.
    bool matches(QStringView text) const;

    /// \brief The pattern text this was compiled from.
    const QString &pattern() const { return m_pattern; }

    /// \brief True when every text matches (the pattern is only stars).
    bool matchesEverything() const;

    /// \brief The runs of plain characters of at least \a minLength
    /// characters, folded as foldCase folds: every text the pattern matches
    /// holds each of them, folded, as a substring.
    std::vector<QString> literalRuns(qsizetype minLength) const;

    /// \brief For a pattern that means "holds this text anywhere" (stars,
    /// plain characters, stars), that text folded as foldCase folds it;
    /// empty for any other pattern.
    QString containedText() const;

    /// \brief One place where the pattern stands inside a text: its first
    /// UTF-16 unit and how many units it spans.
    struct Span {
        qsizetype start = 0;
        qsizetype length = 0;
        friend bool operator==(const Span &, const Span &) = default;
    };
    /// \brief Every place in \a composedText (already brought to the form
    /// composedForMatching() gives) where a part of it matches the pattern,
    /// in order.
    ///
    /// Stars at either end of the pattern mean nothing here: each place is
    /// the shortest text that begins where the pattern can first begin. The
    /// search for the next place goes on from the last character of the one
    /// before (so two whole words may share the blank between them), but
    /// always at least one character further on. A pattern of only stars
    /// stands nowhere.
    std::vector<Span> occurrences(QStringView composedText) const;

    /// \brief A cheap scan: false when canonical composition surely leaves
    /// \a text as it is (true for nearly all book text).
    static bool mayNeedComposing(QStringView text);
    /// \brief \a text in the form every match compares: canonically composed.
    static QString composedForMatching(QStringView text);

private:
    enum class TokenKind : quint8 { Literal, AnyChar, Digit, Set };

    struct Token {
        TokenKind kind;
        char32_t value; // folded code point for Literal, set index for Set
    };

    struct CharRange {
        char32_t low;
        char32_t high;
        char32_t foldedLow;
        char32_t foldedHigh;
    };

    struct CharSet {
        std::vector<char32_t> foldedChars;
        std::vector<CharRange> ranges;
        bool negated = false;
        bool contains(char32_t c, char32_t folded) const;
    };

    // The UTF-16 units that fold to one BMP character: a match must show one
    // of them at a known place, which lets the search skip ahead without
    // folding the text. offset < 0 when the place is not fixed or unknown.
    struct UnitAnchor {
        qsizetype offset = -1;
        std::array<char16_t, 4> units{};
    };

    // A run of tokens between stars; each token consumes one code point.
    struct Segment {
        qsizetype firstToken = 0;
        qsizetype tokenCount = 0;
        qsizetype minUnits = 0; // UTF-16 units any match needs at least
        bool literalOnly = true;
        qsizetype anchorToken = -1; // first plain BMP character in the run
        UnitAnchor anchor; // its units; offset fixed in literal runs
        UnitAnchor lastAnchor; // literal runs: their last unit
    };

    bool matchesComposed(QStringView text) const;
    size_t addBracket(const std::vector<char32_t> &points, size_t open);
    void addToken(Token token);
    void prepareSearch(Segment &segment) const;
    bool tokenMatches(const Token &token, char32_t c) const;
    qsizetype matchAt(const Segment &segment, const char16_t *text, qsizetype size, qsizetype pos,
                      qsizetype limit) const;
    qsizetype findIn(const Segment &segment, const char16_t *text, qsizetype size, qsizetype pos,
                     qsizetype limit) const;

    QString m_pattern;
    std::vector<Token> m_tokens;
    std::vector<CharSet> m_sets;
    std::vector<Segment> m_segments; // with stars: prefix, middles..., suffix
    bool m_hasStar = false;
};

/// \brief The text as every match compares it: brought to canonical
/// composition, then each character folded as LikePattern folds it, so that a
/// pattern's plain characters can be looked up in it without regard to case.
QString foldCase(QStringView text);
