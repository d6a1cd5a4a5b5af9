#include "notes/notescollection.h"

#include "bookdb/bookschema.h"
#include "bookdb/recordsource.h"
#include "bookdb/sectionalignment.h"
#include "search/headerswalk.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

namespace notescollection {

namespace {

const QString Heading = QStringLiteral("The Trevokan: notes");
const QString Indent = QStringLiteral("    ");
/// The place line stands less indented than a note's lines, so it can never be one.
const QString PlaceIndent = QStringLiteral("  ");
const QString CrLf = QStringLiteral("\r\n");

QString dateText(const QDate &date) { return QLocale::c().toString(date, QStringLiteral("d MMMM yyyy")); }

/// A note's lines, whatever line breaks it was typed with.
QStringList noteLines(const QString &note)
{
    QString text = note;
    text.replace(CrLf, QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.split(QLatin1Char('\n'));
}

/// A section's first words for a file: as a list shows them, cut at a word rather than in one.
QString wordsBeginning(const QString &body)
{
    const QString start = sectionBeginning(body);
    if (start.size() < SectionStartLength)
        return start;
    const qsizetype cut = start.lastIndexOf(u' ');
    return cut > SectionStartLength / 2 ? start.left(cut) : start;
}

/// "Section 12, page 5 (Part One)": an entry's heading as both files give it.
QString heading(const Entry &entry)
{
    QString text = QStringLiteral("Section %1, page %2").arg(entry.id).arg(entry.page);
    if (!entry.part.isEmpty())
        text += QStringLiteral(" (") + entry.part + u')';
    return text;
}

} // namespace

Read readNotes(const RecordSource &source)
{
    const booknotes::PlacedNotes placed = source.placedNotes();
    Read read;
    read.error = placed.error;
    for (const booknotes::Placed &note : placed.notes)
        read.entries.append({note.id, note.page, wordsBeginning(note.body), note.note,
                             TextPlace{note.key, note.previousKey, note.nextKey}, note.part});
    return read;
}

QString noteStart(const QString &note, int length)
{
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
    const auto key = [](const std::optional<quint64> &k) {
        return k ? sectionalignment::keyText(*k) : QStringLiteral("-");
    };
    return PlaceIndent
        + QStringLiteral("[text %1 after %2 before %3]")
              .arg(sectionalignment::keyText(place.key), key(place.after), key(place.before));
}

std::optional<TextPlace> placeFrom(const QString &line)
{
    static const QRegularExpression pattern(
        QStringLiteral("^  \\[text ([0-9a-f]{16}) after ([0-9a-f]{16}|-) before ([0-9a-f]{16}|-)\\]\\s*$"));
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    const auto key = [&match](int n) { return sectionalignment::keyFromText(match.capturedView(n)); };
    return TextPlace{*key(1), key(2), key(3)};
}

} // namespace

QString notesText(const QList<Entry> &entries, const QDate &date, const QString &intro)
{
    QString text = Heading + QStringLiteral(", as of ") + dateText(date) + CrLf;
    if (!intro.isEmpty())
        text += intro + CrLf;
    for (const Entry &entry : entries) {
        text += CrLf + heading(entry) + QStringLiteral(": ") + entry.sectionStart + QStringLiteral("...") + CrLf;
        if (entry.place)
            text += placeLine(*entry.place) + CrLf;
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
                         "font-style: italic; } p { margin-top: 0.2em; }</style>\n</head>\n<body>\n<h1>")
        + title.toHtmlEscaped() + QStringLiteral("</h1>\n");
    for (const Entry &entry : entries) {
        QStringList lines;
        for (const QString &line : noteLines(entry.note))
            lines.append(line.toHtmlEscaped());
        html += QStringLiteral("<h2>%1 <span class=\"section\">%2...</span></h2>\n<p>%3</p>\n")
                    .arg(heading(entry).toHtmlEscaped(), entry.sectionStart.toHtmlEscaped(),
                         lines.join(QStringLiteral("<br>\n")));
    }
    return html + QStringLiteral("</body>\n</html>\n");
}

NotesTextParser::NotesTextParser()
    : m_header(QStringLiteral("^Section ([^,]*), page ([^:]*): (.*)$"))
{
}

void NotesTextParser::addLine(const QString &line)
{
    ++m_lineNumber;
    if (m_lineNumber == 1) {
        m_isNotesFile = line.startsWith(Heading);
        return;
    }
    if (!m_isNotesFile)
        return;
    const QRegularExpressionMatch match = m_header.match(line);
    if (match.hasMatch()) {
        finishEntry();
        m_introOver = m_inEntry = true;
        bool idOk = false;
        bool pageOk = false;
        const qint64 id = match.captured(1).trimmed().toLongLong(&idOk);
        // The page, and the part after it in brackets when the section has one.
        static const QRegularExpression pageAndPart(QStringLiteral("^\\s*(-?\\d+)\\s*(?:\\((.*)\\))?\\s*$"));
        const QRegularExpressionMatch pagePart = pageAndPart.match(match.captured(2));
        const int page = pagePart.captured(1).toInt(&pageOk);
        QString start = match.captured(3);
        if (start.endsWith(QStringLiteral("...")))
            start.chop(3);
        m_read.entries.append(
            {idOk && id > 0 ? id : 0, pageOk ? page : 0, start, QString(), std::nullopt, pagePart.captured(2)});
    } else if (m_inEntry && m_body.isEmpty() && !m_read.entries.last().place && placeFrom(line)) {
        m_read.entries.last().place = placeFrom(line);
    } else if (m_inEntry && (line.isEmpty() || line.startsWith(Indent))) {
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
        for (QString &line : m_body)
            line.remove(0, Indent.size());
        m_read.entries.last().note = m_body.join(CrLf);
    }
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
    finishEntry();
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
    QStringDecoder utf8(QStringDecoder::Utf8);
    NotesTextParser parser;
    // The lines as parseNotesText splits the whole text: at CR LF, at LF and at a CR alone.
    const auto addLines = [&parser](const QString &text) {
        if (!text.contains(QLatin1Char('\r'))) {
            parser.addLine(text);
            return;
        }
        for (const QString &line : text.split(QLatin1Char('\r')))
            parser.addLine(line);
    };
    int told = -1;
    bool endedWithBreak = true;
    // Up to the line that comes back empty: a file that arrives slowly (a pipe)
    // may have nothing to read for a while before its end.
    for (;;) {
        if (cancelled && cancelled())
            return fail(QString());
        QByteArray line = file.readLine();
        if (file.error() != QFileDevice::NoError)
            return fail(file.errorString());
        if (line.isEmpty())
            break;
        endedWithBreak = line.endsWith('\n');
        if (endedWithBreak)
            line.chop(line.endsWith("\r\n") ? 2 : 1);
        addLines(utf8.decode(line));
        if (progress && size > 0) {
            const int percent = int(file.pos() * 100 / size);
            if (percent != told)
                progress(told = percent);
        }
    }
    // A text that ends in a line break has an empty last line, as a split of the whole text gives.
    if (endedWithBreak)
        parser.addLine(QString());
    if (utf8.hasError())
        return fail(QStringLiteral("The file is not UTF-8 text."));
    return parser.finish(error);
}

} // namespace notescollection
