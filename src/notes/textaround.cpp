#include "notes/textaround.h"

#include "app/trimblanks.h"

namespace textaround {

namespace {

const QString Ellipsis = QStringLiteral("\u2026");

bool isLineBreak(QChar c) { return c == u'\r' || c == u'\n'; }

bool isBlank(QChar c) { return c.isSpace() && !isLineBreak(c); }

bool endsSentence(QChar c) { return c == u'.' || c == u'!' || c == u'?'; }

bool closes(QChar c)
{
    return c == u'"' || c == u'\'' || c == u')' || c == u']' || c == u'\u201D' || c == u'\u2019' || c == u'\u00BB';
}

/// Whether a sentence ends just before \a at: a line break follows, or a
/// blank after ".", "!" or "?" and any closing quotes or brackets.
bool sentenceEndsBefore(const QString &body, qsizetype at)
{
    if (at <= 0 || at >= body.size())
        return true;
    if (isLineBreak(body.at(at)) || isLineBreak(body.at(at - 1)))
        return true;
    if (!isBlank(body.at(at)))
        return false;
    qsizetype i = at - 1;
    while (i > 0 && closes(body.at(i)))
        --i;
    return endsSentence(body.at(i));
}

} // namespace

QString sectionStart(const QString &body, int length)
{
    // Enough of the text for the line and for the character after it, which
    // tells whether the last word goes on; blanks at the start take their share.
    qsizetype take = 0;
    while (take < body.size() && body.at(take).isSpace())
        ++take;
    const QString line = oneLine(QStringView(body).mid(take, qsizetype(length) * 2 + 2)).trimmed();
    if (line.size() <= length)
        return line;
    if (line.at(length) == u' ')
        return line.left(length);
    const qsizetype blank = line.lastIndexOf(u' ', length - 1);
    if (blank > 0)
        return line.left(blank);
    // One word longer than the line: cut, but never between the halves of a character.
    return line.left(line.at(length - 1).isHighSurrogate() ? length - 1 : length);
}

QString markedSentence(const QString &body, int start, int length)
{
    if (start < 0 || length <= 0 || qsizetype(start) + length > body.size())
        return QString();
    const qsizetype end = qsizetype(start) + length;

    // Back to where the first sentence begins, past the blanks that open it.
    qsizetype from = start;
    while (from > 0 && !sentenceEndsBefore(body, from))
        --from;
    while (from < start && body.at(from).isSpace())
        ++from;
    // On to where the last sentence ends: the words may end it themselves.
    qsizetype to = end;
    while (to < body.size() && !sentenceEndsBefore(body, to))
        ++to;
    while (to > end && body.at(to - 1).isSpace())
        --to;
    if (from == start && to == end)
        return QString();

    QString before;
    if (start - from > MaxSide) {
        // Cut after a blank, so that the part begins with a whole word.
        const qsizetype blank = body.indexOf(u' ', start - MaxSide);
        from = blank >= 0 && blank < start ? blank + 1 : start - MaxSide;
        before = Ellipsis;
    }
    before += oneLine(QStringView(body).mid(from, start - from));
    QString after = oneLine(QStringView(body).mid(end, to - end));
    if (to - end > MaxSide) {
        const qsizetype blank = body.lastIndexOf(u' ', end + MaxSide);
        after = oneLine(QStringView(body).mid(end, (blank > end ? blank : end + MaxSide) - end)) + Ellipsis;
    }
    return before + OpenMark + oneLine(QStringView(body).mid(start, length)) + CloseMark + after;
}

std::optional<MarkedParts> splitMarked(const QString &sentence, const QString &words)
{
    const QString wordsLine = oneLine(words);
    const qsizetype at = sentence.indexOf(OpenMark + wordsLine + CloseMark);
    if (at < 0)
        return std::nullopt;
    const qsizetype after = at + OpenMark.size() + wordsLine.size() + CloseMark.size();
    return MarkedParts{sentence.left(at), wordsLine, sentence.mid(after)};
}

} // namespace textaround
