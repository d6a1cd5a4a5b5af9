/*
 * Gathers the book's notes and highlights into one entry per section, writes the entries as text
 * or HTML, and parses the text form back. Reading from the book merges two lists sorted by
 * section. The text form tells its lines apart by indentation: none for a heading, two blanks for
 * a place or highlight, four for note text. Writer and parser must therefore change together. A
 * whole text and a file read line by line feed the same parser, which takes the lines in order and
 * gives its result in one final call.
 */
#include "notes/notescollection.h"

#include "bookdb/book.h"
#include "bookdb/bookschema.h"
#include "bookdb/sectionalignment.h"
#include "notes/textaround.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <limits>

namespace notescollection {

namespace {

// The parser accepts a file only when its first line begins with this text, so another wording
// here would make existing files unreadable. The date after it is not checked.
const QString Heading = QStringLiteral("The Trevokan: notes");
// Put before note lines and cut off again by finishEntry. An empty note line is written as four
// blanks, which tells it from the bare empty line between entries.
const QString Indent = QStringLiteral("    ");
/// The place line stands less indented than a note's lines, so it can never be one.
const QString PlaceIndent = QStringLiteral("  ");
// Also joins a note's lines when it is read back, so a note typed with LF alone returns from a
// file with CR LF.
const QString CrLf = QStringLiteral("\r\n");

// The C locale keeps the month names English whatever the system is set to.
QString dateText(const QDate &date) { return QLocale::c().toString(date, QStringLiteral("d MMMM yyyy")); }

/// A note's lines, whatever line breaks it was typed with.
QStringList noteLines(const QString &note)
{
    QString text = note;
    // CR LF must go first: were a lone CR replaced before it, "a\r\nb" would become three lines
    // instead of two. An empty note still gives one empty line.
    text.replace(CrLf, QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.split(QLatin1Char('\n'));
}

/// "Section 12, page 5 (Part One)": an entry's heading as both files give it.
QString heading(const Entry &entry)
{
    // The kept text runs up to the heading's colon and so already holds any part in brackets;
    // returning here keeps the part from being added twice.
    if (!entry.writtenHeading.isEmpty())
        return entry.writtenHeading;
    QString text = QStringLiteral("Section %1, page %2").arg(entry.id).arg(entry.page);
    if (!entry.part.isEmpty())
        text += QStringLiteral(" (") + entry.part + u')';
    return text;
}

} // namespace

QString sectionStartOf(const QString &body) { return textaround::sectionStart(body, SectionStartLength); }

// A range that runs past the end of the body gives a shorter view, which fails the comparison with
// the words, so a highlight whose text has changed yields no sentence.
std::optional<HighlightSentence> sentenceIn(const QString &body, const bookhighlights::Highlight &highlight)
{
    // Words the text no longer holds where they stood have no sentence there.
    if (QStringView(body).mid(highlight.start, highlight.length) != highlight.words)
        return std::nullopt;
    const QString sentence = textaround::markedSentence(body, highlight.start, highlight.length);
    if (sentence.isEmpty())
        return std::nullopt;
    return HighlightSentence{highlight.start, highlight.length, highlight.words, sentence};
}

QString sentenceOf(const Entry &entry, const bookhighlights::Highlight &highlight)
{
    // Colour and note are not compared, so a highlight that differs only in those still finds its
    // sentence.
    for (const HighlightSentence &known : entry.sentences)
        if (known.start == highlight.start && known.length == highlight.length && known.words == highlight.words)
            return known.sentence;
    return QString();
}

Read readNotes(const Book &book)
{
    const booknotes::PlacedNotes placed = book.placedNotes();
    const bookhighlights::PlacedRead highlights = book.placedHighlights();
    Read read;
    // The notes' error is given first when both reads failed. On either error the entries stay
    // empty, so no half-merged list is returned.
    read.error = !placed.error.isEmpty() ? placed.error : highlights.error;
    if (!read.error.isEmpty())
        return read;
    // Both come in reading order: merged by section, a section with highlights alone getting an entry of its own.
    qsizetype h = 0;
    // Both lambdas share h, which only moves forward, so no highlight is taken twice. With notes
    // in sections 5 and 9 and highlights in 3, 5 and 12, highlightsBefore(5) makes an entry for 3,
    // this adds the highlights of 5 to its note's entry, and the last call makes the entry for 12.
    const auto takeHighlights = [&](Entry &entry) {
        for (; h < highlights.highlights.size() && highlights.highlights[h].highlight.sectionId == entry.id; ++h) {
            bookhighlights::Highlight highlight = highlights.highlights[h].highlight;
            highlight.rowId = 0;
            entry.highlights.append(highlight);
            // A highlight without a sentence stays in the entry; only its sentence is left out.
            if (const auto sentence = sentenceIn(highlights.highlights[h].body, highlight))
                entry.sentences.append(*sentence);
        }
    };
    const auto highlightsBefore = [&](qint64 id) {
        while (h < highlights.highlights.size() && highlights.highlights[h].highlight.sectionId < id) {
            const bookhighlights::Placed &first = highlights.highlights[h];
            // The members are set by position, so this list must follow their order in Entry; the
            // empty string is the note.
            Entry entry{first.highlight.sectionId,
                        first.page,
                        sectionStartOf(first.body),
                        QString(),
                        TextPlace{first.key, first.previousKey, first.nextKey},
                        first.part,
                        {}};
            // The entry has the section ID of the highlight h stands on, so this moves h at least
            // once and the loop around it ends.
            takeHighlights(entry);
            read.entries.append(entry);
        }
    };
    for (const booknotes::Placed &note : placed.notes) {
        // Takes only sections strictly before the note's own, whose highlights must wait until its
        // entry has been appended.
        highlightsBefore(note.id);
        read.entries.append({note.id,
                             note.page,
                             sectionStartOf(note.body),
                             note.note,
                             TextPlace{note.key, note.previousKey, note.nextKey},
                             note.part,
                             {}});
        takeHighlights(read.entries.last());
    }
    // Makes entries for the sections after the last note, or for every highlighted section when
    // the book has no notes.
    highlightsBefore(std::numeric_limits<qint64>::max());
    return read;
}

QString noteStart(const QString &note, int length)
{
    // Stays empty when no line of the note counts as one.
    QString first;
    for (const QString &line : noteLines(note))
        if (isNote(line)) {
            first = line.trimmed();
            break;
        }
    return first.size() > length ? first.left(length) + QStringLiteral("...") : first;
}

namespace {

QString placeLine(const TextPlace &place)
{
    // A dash stands for a missing neighbour, at the first or last section of the book.
    const auto key = [](const std::optional<quint64> &k) {
        return k ? sectionalignment::keyText(*k) : QStringLiteral("-");
    };
    return PlaceIndent
        + QStringLiteral("[text %1 after %2 before %3]")
              .arg(sectionalignment::keyText(place.key), key(place.after), key(place.before));
}

std::optional<TextPlace> placeFrom(const QString &line)
{
    // Must match what placeLine writes: keys of exactly sixteen lower-case hex digits, a dash
    // allowed for the neighbours only. Blanks at the line's end are tolerated.
    static const QRegularExpression pattern(
        QStringLiteral("^  \\[text ([0-9a-f]{16}) after ([0-9a-f]{16}|-) before ([0-9a-f]{16}|-)\\]\\s*$"));
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    // The pattern allows no dash for the first key, which is why that one is dereferenced
    // unchecked while the neighbours stay optional.
    const auto key = [&match](int n) { return sectionalignment::keyFromText(match.capturedView(n)); };
    return TextPlace{*key(1), key(2), key(3)};
}

/// Text in quotes, every character that could end the line or the quote, or pass unseen, escaped.
QString quoted(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'"') {
            out += u'\\';
            out += c;
        } else if (u == u'\n') {
            out += QStringLiteral("\\n");
        } else if (u == u'\r') {
            out += QStringLiteral("\\r");
        } else if (u == u'\t') {
            out += QStringLiteral("\\t");
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            // A whole pair is copied before the next test sees it; that test would escape its two
            // halves separately. The index moves one further for the second half.
            out += c;
            out += text[++i];
        } else if (u < 0x20 || (u >= 0x7f && u < 0xa0) || u == 0x2028 || u == 0x2029 || c.isSurrogate()
                   || u == 0xfeff) {
            // Control characters, the line and paragraph separators, and a half of a character alone.
            out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    return out + u'"';
}

/// The text of a quote quoted() wrote, without its quotes; nothing for an escape it never writes.
std::optional<QString> unquoted(QStringView text)
{
    QString out;
    // An escape is longer than the character it stands for, so the result cannot outgrow the
    // input.
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\\') {
            out += c;
            continue;
        }
        // A backslash at the very end has nothing to escape, so the text is refused as cut short.
        if (++i >= text.size())
            return std::nullopt;
        switch (text[i].unicode()) {
        case u'\\':
        case u'"':
            out += text[i];
            break;
        case u'n':
            out += u'\n';
            break;
        case u'r':
            out += u'\r';
            break;
        case u't':
            out += u'\t';
            break;
        case u'u': {
            const QStringView digits = text.mid(i + 1, 4);
            if (digits.size() != 4 || !std::all_of(digits.begin(), digits.end(), [](QChar d) {
                    return d.isDigit() || (d >= u'a' && d <= u'f') || (d >= u'A' && d <= u'F');
                }))
                return std::nullopt;
            out += QChar(char16_t(digits.toUInt(nullptr, 16)));
            // The index stands on the u; this moves it to the last digit, and the loop's own step
            // goes past it.
            i += 4;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return out;
}

} // namespace

QString highlightLine(const bookhighlights::Highlight &highlight, const QString &sentence)
{
    // Only the colour name and the numbers go through arg(). The reader's texts are appended, so a
    // "%1" among the highlighted words is left as it is.
    QString line = PlaceIndent
        + QStringLiteral("[highlight %1 at %2 length %3 words ")
              .arg(bookhighlights::colourName(highlight.colour))
              .arg(highlight.start)
              .arg(highlight.length)
        + quoted(highlight.words);
    if (!sentence.isEmpty())
        line += QStringLiteral(" in ") + quoted(sentence);
    if (!highlight.note.isEmpty())
        line += QStringLiteral(" note ") + quoted(highlight.note);
    return line + u']';
}

namespace {

/// The end (just past its closing quote) of the quote that starts at \a from
/// in \a line; -1 when there is no quote there or it never closes. Scanned by
/// hand: a pattern with a repeated alternation gives up on a quote of some
/// tens of thousands of characters (a highlighted section).
qsizetype quoteEnd(QStringView line, qsizetype from)
{
    if (from >= line.size() || line[from] != u'"')
        return -1;
    for (qsizetype i = from + 1; i < line.size(); ++i) {
        // Skipping the character after a backslash keeps an escaped quote from closing the text.
        // For "a\"b" starting at 0, the quote at 3 is skipped, the one at 5 closes, and 6 is
        // returned.
        if (line[i] == u'\\')
            ++i;
        else if (line[i] == u'"')
            return i + 1;
    }
    return -1;
}

} // namespace

std::optional<bookhighlights::Highlight> highlightFromLine(const QString &line, QString *sentence)
{
    // The lookahead leaves the match ending right at the opening quote, where quoteEnd must start.
    // Nine digits at most keep both numbers within an int.
    static const QRegularExpression head(
        QStringLiteral("^  \\[highlight ([A-Za-z]+) at (\\d{1,9}) length (\\d{1,9}) words (?=\")"));
    const QRegularExpressionMatch match = head.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    const QStringView rest(line);
    const qsizetype wordsFrom = match.capturedEnd(0);
    const qsizetype wordsEnd = quoteEnd(rest, wordsFrom);
    if (wordsEnd < 0)
        return std::nullopt;
    qsizetype at = wordsEnd;
    // A quote after its tag at `at`, which it moves past: empty when the tag is not there, nothing when the
    // quote is not whole.
    const auto taggedQuote = [&rest, &at](QLatin1StringView tag) -> std::optional<QString> {
        // An absent tag gives an empty string and leaves `at` alone, so the next tag is tried at
        // the same position; only a broken quote gives nothing.
        if (!rest.mid(at).startsWith(tag))
            return QString();
        const qsizetype from = at + tag.size();
        const qsizetype end = quoteEnd(rest, from);
        if (end < 0)
            return std::nullopt;
        at = end;
        // Cuts off both quotes: for "ab" with `from` at 10, `end` is 14 and the two characters
        // from 11 are taken.
        return unquoted(rest.mid(from + 1, end - from - 2));
    };
    // The sentence, which files written before it was given do not have.
    const std::optional<QString> inSentence = taggedQuote(QLatin1StringView(" in "));
    if (!inSentence)
        return std::nullopt;
    // The order is fixed, since `at` only moves forward: a line with its note before its sentence
    // fails at the closing bracket below.
    const std::optional<QString> note = taggedQuote(QLatin1StringView(" note "));
    if (!note)
        return std::nullopt;
    if (at >= rest.size() || rest[at] != u']' || !rest.mid(at + 1).trimmed().isEmpty())
        return std::nullopt;
    // A colour name that is not known refuses the whole line, which addLine then reports as
    // unreadable.
    const std::optional<bookhighlights::Colour> colour = bookhighlights::colourFromName(match.captured(1));
    const std::optional<QString> words = unquoted(rest.mid(wordsFrom + 1, wordsEnd - wordsFrom - 2));
    if (!colour || !words)
        return std::nullopt;
    // Set only once the whole line has proved good, so a refused line leaves the caller's string
    // untouched.
    if (sentence)
        *sentence = *inSentence;
    bookhighlights::Highlight highlight;
    highlight.start = match.captured(2).toInt();
    highlight.length = match.captured(3).toInt();
    highlight.colour = *colour;
    highlight.words = *words;
    highlight.note = *note;
    return highlight;
}

QString notesText(const QList<Entry> &entries, const QDate &date, const QString &intro)
{
    QString text = Heading + QStringLiteral(", as of ") + dateText(date) + CrLf;
    // The parser skips the intro only up to the first line shaped like a heading, so no line of
    // the intro may have the form "Section 3, page 2: ...".
    if (!intro.isEmpty())
        text += intro + CrLf;
    // An entry with highlights alone gets a single line of four blanks for its empty note, which
    // reads back as an empty note.
    for (const Entry &entry : entries) {
        text += CrLf + heading(entry) + QStringLiteral(": ") + entry.sectionStart + QStringLiteral("...") + CrLf;
        // Stands before the note because the parser takes a place only while no line of the
        // entry's note has been read.
        if (entry.place)
            text += placeLine(*entry.place) + CrLf;
        for (const bookhighlights::Highlight &highlight : entry.highlights)
            text += highlightLine(highlight, sentenceOf(entry, highlight)) + CrLf;
        // Every line of the note stands indented, so no line of it can pass for a heading.
        for (const QString &line : noteLines(entry.note))
            text += Indent + line + CrLf;
    }
    return text;
}

QString notesHtml(const QList<Entry> &entries, const QDate &date)
{
    const QString title = Heading + QStringLiteral(", as of ") + dateText(date);
    QString html = QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>")
        + title.toHtmlEscaped()
        + QStringLiteral("</title>\n<style>body { font-family: serif; max-width: 42em; margin: 2em auto; } "
                         "h2 { font-size: 1em; margin-bottom: 0.2em; } .section { font-weight: normal; "
                         "font-style: italic; } p { margin-top: 0.2em; } ul.highlights { margin: 0.2em 0; } "
                         ".colour { font-size: 0.85em; color: #555; } mark.yellow { background: #fff59d; } "
                         "mark.green { background: #c5e1a5; } mark.pink { background: #f8bbd0; } "
                         "mark.blue { background: #b3e5fc; }</style>\n</head>\n<body>\n<h1>")
        + title.toHtmlEscaped() + QStringLiteral("</h1>\n");
    // Escapes line by line before joining; escaping the joined text would turn the break tags into
    // visible text.
    const auto escapedLines = [](const QString &text) {
        QStringList lines;
        for (const QString &line : noteLines(text))
            lines.append(line.toHtmlEscaped());
        return lines.join(QStringLiteral("<br>\n"));
    };
    for (const Entry &entry : entries) {
        // Both texts go into one arg() call, which replaces the markers in a single pass: a "%2"
        // in a heading taken from a file is not filled in.
        html += QStringLiteral("<h2>%1 <span class=\"section\">%2...</span></h2>\n")
                    .arg(heading(entry).toHtmlEscaped(), entry.sectionStart.toHtmlEscaped());
        if (!entry.highlights.isEmpty()) {
            html += QStringLiteral("<ul class=\"highlights\">\n");
            for (const bookhighlights::Highlight &highlight : entry.highlights) {
                // Lower-cased below for the class name, because the style rules above are written
                // in lower case; the reader sees the name as it stands.
                const QString colour = bookhighlights::colourName(highlight.colour);
                // The words marked in their sentence, where it says more than they do.
                const std::optional<textaround::MarkedParts> inSentence =
                    textaround::splitMarked(sentenceOf(entry, highlight), highlight.words);
                const QString marked =
                    QStringLiteral("<mark class=\"%1\">%2</mark>")
                        .arg(colour.toLower(),
                             inSentence ? inSentence->words.toHtmlEscaped() : escapedLines(highlight.words));
                html += QStringLiteral("<li>")
                    + (inSentence ? inSentence->before.toHtmlEscaped() + marked + inSentence->after.toHtmlEscaped()
                                  : marked)
                    + QStringLiteral(" <span class=\"colour\">(%1)</span>").arg(colour);
                if (!highlight.note.isEmpty())
                    html += QStringLiteral(": ") + escapedLines(highlight.note);
                html += QStringLiteral("</li>\n");
            }
            html += QStringLiteral("</ul>\n");
        }
        // A blank note is left out only where highlights fill the section, so no heading stands
        // without anything below it.
        if (isNote(entry.note) || entry.highlights.isEmpty())
            html += QStringLiteral("<p>%1</p>\n").arg(escapedLines(entry.note));
    }
    return html + QStringLiteral("</body>\n</html>\n");
}

// The ID and page groups accept more than digits on purpose: a heading with a broken number still
// begins its own entry, and its note does not run into the entry above.
NotesTextParser::NotesTextParser()
    : m_header(QStringLiteral("^Section ([^,]*), page ([^:]*): (.*)$"))
{
}

void NotesTextParser::addLine(const QString &line)
{
    // Counted before any return, so that the numbers of unreadable lines match the file's lines
    // from 1.
    ++m_lineNumber;
    if (m_lineNumber == 1) {
        m_isNotesFile = line.startsWith(Heading);
        return;
    }
    if (!m_isNotesFile)
        return;
    const QRegularExpressionMatch match = m_header.match(line);
    if (match.hasMatch()) {
        // Must come before the new entry is appended, as it writes to the last one. At the first
        // heading m_inEntry is still false, so the empty list is not touched.
        finishEntry();
        m_introOver = m_inEntry = true;
        bool idOk = false;
        bool pageOk = false;
        const qint64 id = match.captured(1).trimmed().toLongLong(&idOk);
        // The page, and the part after it in brackets when the section has one.
        static const QRegularExpression pageAndPart(QStringLiteral("^\\s*(-?\\d+)\\s*(?:\\((.*)\\))?\\s*$"));
        const QRegularExpressionMatch pagePart = pageAndPart.match(match.captured(2));
        // When the pattern did not match, the capture is empty, the conversion fails and the page
        // becomes 0.
        const int page = pagePart.captured(1).toInt(&pageOk);
        QString start = match.captured(3);
        // Takes off just the three dots notesText adds, so a start that ends in dots of its own
        // keeps them.
        if (start.endsWith(QStringLiteral("...")))
            start.chop(3);
        m_read.entries.append(
            {idOk && id > 0 ? id : 0, pageOk ? page : 0, start, QString(), std::nullopt, pagePart.captured(2)});
        // An ID too large for 64 bits, for example, gives an entry with ID 0 that still writes its
        // heading out as it was read.
        if (!idOk || id <= 0 || !pageOk)
            m_read.entries.last().writtenHeading =
                QStringLiteral("Section %1, page %2").arg(match.captured(1), match.captured(2));
    } else if (m_inEntry && m_body.isEmpty() && !m_read.entries.last().place && placeFrom(line)) {
        // A second place line, or one after note lines, does not get here and ends among the
        // unreadable lines.
        m_read.entries.last().place = placeFrom(line);
    } else if (QString sentence; const auto highlight = m_inEntry ? highlightFromLine(line, &sentence) : std::nullopt) {
        Entry &entry = m_read.entries.last();
        entry.highlights.append(*highlight);
        // The line itself names no section, so the ID comes from the heading; it is 0 when that
        // had no usable number.
        entry.highlights.last().sectionId = entry.id;
        // The first sentence given for the same place and words stays; a repeated highlight line
        // adds no second one.
        if (!sentence.isEmpty() && sentenceOf(entry, *highlight).isEmpty())
            entry.sentences.append({highlight->start, highlight->length, highlight->words, sentence});
    } else if (m_inEntry && (line.isEmpty() || line.startsWith(Indent))) {
        // Kept with its indent, so that finishEntry can tell an empty line of the note from one
        // between entries.
        m_body.append(line);
    } else if (m_introOver && !line.trimmed().isEmpty()) {
        // Neither heading nor note: reported, and never taken into the note above it.
        m_read.unreadableLines.append(int(m_lineNumber));
    }
}

void NotesTextParser::finishEntry()
{
    // The empty lines between two notes belong to neither; an empty line of a note is written indented.
    while (!m_body.isEmpty() && m_body.constLast().isEmpty())
        m_body.removeLast();
    if (m_inEntry) {
        // Removing from an empty line does nothing, so a bare empty line inside a note survives: "
        // a", "", "    b", "" becomes a, an empty line and b.
        for (QString &line : m_body)
            line.remove(0, Indent.size());
        m_read.entries.last().note = m_body.join(CrLf);
    }
    // The next entry's place line is accepted only while this list is empty.
    m_body.clear();
}

std::optional<FileNotes> NotesTextParser::finish(QString *error)
{
    if (m_lineNumber == 0 || !m_isNotesFile) {
        if (error)
            *error = QStringLiteral("The file is no notes file of the reader: its first line does not begin with \"")
                + Heading + QStringLiteral("\".");
        return std::nullopt;
    }
    // No heading follows the last entry to close it, so it is closed here.
    finishEntry();
    // The result is moved out, so a parser serves for one text only.
    return std::move(m_read);
}

std::optional<FileNotes> parseNotesText(const QString &text, QString *error)
{
    NotesTextParser parser;
    for (const QString &line : noteLines(text))
        parser.addLine(line);
    return parser.finish(error);
}

std::optional<FileNotes> readNotesFile(const QString &path, QString *error, const std::function<void(int)> &progress,
                                       const std::function<bool()> &cancelled)
{
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    const qint64 size = file.size();
    // One decoder serves the whole file, so an error in any line is still known at the check after
    // the loop.
    QStringDecoder utf8(QStringDecoder::Utf8);
    NotesTextParser parser;
    // The lines as parseNotesText splits the whole text: at CR LF, at LF and at a CR alone.
    const auto addLines = [&parser](const QString &text) {
        // readLine breaks at LF only, so a lone CR may still stand inside the text; most lines
        // have none and skip the split.
        if (!text.contains(QLatin1Char('\r'))) {
            parser.addLine(text);
            return;
        }
        for (const QString &line : text.split(QLatin1Char('\r')))
            parser.addLine(line);
    };
    int told = -1;
    // True at the start so that an empty file passes one empty line to the parser, as splitting an
    // empty text does.
    bool endedWithBreak = true;
    // Up to the line that comes back empty: a file that arrives slowly (a pipe)
    // may have nothing to read for a while before its end.
    for (;;) {
        // Asked before each read; the empty reason is what tells a cancelled reading from a failed
        // one.
        if (cancelled && cancelled())
            return fail(QString());
        QByteArray line = file.readLine();
        // Checked before the empty line is taken for the end, since a failed read comes back empty
        // too and would pass for a complete file.
        if (file.error() != QFileDevice::NoError)
            return fail(file.errorString());
        if (line.isEmpty())
            break;
        endedWithBreak = line.endsWith('\n');
        if (endedWithBreak)
            line.chop(line.endsWith("\r\n") ? 2 : 1);
        addLines(utf8.decode(line));
        // A size of 0, as a pipe reports, gives no share to tell and would divide by zero.
        if (progress && size > 0) {
            const int percent = int(file.pos() * 100 / size);
            // Told only when the whole percent changes; starting from -1 lets 0 be told as well.
            if (percent != told)
                progress(told = percent);
        }
    }
    // A text that ends in a line break has an empty last line, as a split of the whole text gives.
    if (endedWithBreak)
        parser.addLine(QString());
    // Comes before finish, so a file in another encoding is refused for that reason and not for
    // its first line.
    if (utf8.hasError())
        return fail(QStringLiteral("The file is not UTF-8 text."));
    return parser.finish(error);
}

} // namespace notescollection
