/*
 * Turns the book's plain source text into BookRow lists and back. parseBookSource cuts the bytes
 * into lines, opens a row at each "[page " header and gathers the lines below it, which joinBody
 * makes into the body when the next header or the end comes. formatBookSource first puts each row
 * through unrepresentableReason, which refuses what the parser would reject or change, and only
 * then writes. Bodies hold CR LF in memory and LF in the written text. Both directions fill their
 * output only on success, so a failure leaves it empty.
 */
#include "bookdb/booksource.h"

#include <QFile>

namespace {

// Matched exactly, case and blank included: a line starting "[Page " is ordinary text.
const QString HeaderPrefix = QStringLiteral("[page ");
const QString BodyLineBreak = QStringLiteral("\r\n");

bool fail(BookSourceError *error, int line, const QString &reason)
{
    if (error)
        *error = BookSourceError{line, reason};
    return false;
}

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

/// Parses the page number of a header; digits only, so "+5", "-3" or "٣" fail.
bool parsePageNumber(QStringView text, int *page, QString *reason)
{
    if (text.isEmpty()) {
        *reason = QStringLiteral("section header has no page number");
        return false;
    }
    // 64 bits leave room for the step before the clamp, at most 1,000,000,000 * 10 + 9.
    qint64 value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9') {
            *reason = QStringLiteral("page number \"%1\" is not a decimal number").arg(text);
            return false;
        }
        // Clamp instead of overflowing; anything this large is out of range anyway.
        value = qMin<qint64>(value * 10 + (c.unicode() - u'0'), 1'000'000'000);
    }
    // Leading zeros pass: "007" is page 7, and is written back as 7.
    if (value < FirstBookPage || value > LastBookPage) {
        *reason = QStringLiteral("page %1 is outside %2..%3").arg(text).arg(FirstBookPage).arg(LastBookPage);
        return false;
    }
    *page = int(value);
    return true;
}

/// Parses a line known to start with "[page " into page and part label.
bool parseHeader(QStringView line, BookRow *row, QString *reason)
{
    qsizetype end = line.size();
    while (end > 0 && isBlank(line.at(end - 1)))
        --end;
    if (end == 0 || line.at(end - 1) != u']') {
        *reason = QStringLiteral("section header does not end with ']'");
        return false;
    }
    // In "[page 12 | Part One]" end is 20 and the prefix 6 long, which leaves the 13 characters
    // "12 | Part One". The length cannot go below zero: the prefix ends in a blank, so a line that
    // ends in ']' has at least 7 characters.
    const QStringView inner = line.mid(HeaderPrefix.size(), end - 1 - HeaderPrefix.size());
    // Only the first bar divides; later ones belong to the label.
    const qsizetype bar = inner.indexOf(u'|');
    const QStringView number = (bar < 0 ? inner : inner.left(bar)).trimmed();
    if (!parsePageNumber(number, &row->page, reason))
        return false;
    // "[page 12]" gives a NULL label and "[page 12 | ]" an empty one, the difference BookRow
    // keeps.
    if (bar < 0)
        row->roman.reset();
    else
        row->roman = inner.mid(bar + 1).trimmed().toString();
    return true;
}

/// Drops leading and trailing empty lines and joins the rest with CR LF.
QString joinBody(const QStringList &lines)
{
    // The lines "", "a", "", "b", "" become "a", two CR LF pairs, "b": the inner empty line stays.
    // Lines that hold only spaces are not empty and stay too. If every line is empty, so is the
    // body.
    qsizetype first = 0;
    qsizetype last = lines.size();
    while (first < last && lines.at(first).isEmpty())
        ++first;
    while (last > first && lines.at(last - 1).isEmpty())
        --last;
    qsizetype size = 0;
    for (qsizetype i = first; i < last; ++i)
        size += lines.at(i).size() + 2;
    QString body;
    body.reserve(size);
    for (qsizetype i = first; i < last; ++i) {
        if (i > first)
            body += BodyLineBreak;
        body += lines.at(i);
    }
    return body;
}

/// Why a row cannot be written as source text, or an empty text if it can.
QString unrepresentableReason(const BookRow &row, int expectedId)
{
    // IDs are not written out: the parser numbers sections by their place, so any other ID would
    // come back changed.
    if (row.ID != expectedId)
        return QStringLiteral("has ID %1 where %2 is due (IDs must run 1..N in order)").arg(row.ID).arg(expectedId);
    if (row.page < FirstBookPage || row.page > LastBookPage)
        return QStringLiteral("has page %1, outside %2..%3").arg(row.page).arg(FirstBookPage).arg(LastBookPage);
    if (row.note)
        return QStringLiteral("has a note, which the source text cannot hold");
    if (row.roman) {
        const QString &roman = *row.roman;
        if (roman.contains(u'\n') || roman.contains(u'\r') || roman.contains(QChar(0)))
            return QStringLiteral("has a line break or U+0000 in its part label");
        // parseHeader trims the label, so outer blanks would be lost on reading.
        if (roman != roman.trimmed())
            return QStringLiteral("has blanks around its part label");
        // Conversion to UTF-8 replaces an unpaired surrogate, and the text read back would differ.
        if (!roman.isValidUtf16())
            return QStringLiteral("has broken UTF-16 in its part label");
    }
    const QString &body = row.body;
    if (!body.isValidUtf16())
        return QStringLiteral("has broken UTF-16 in its body");
    // joinBody drops empty lines at both ends, so such a body would come back shorter.
    if (body.startsWith(BodyLineBreak) || body.endsWith(BodyLineBreak))
        return QStringLiteral("has a body starting or ending with an empty line");
    if (body.startsWith(HeaderPrefix))
        return QStringLiteral("has a body line starting with \"[page \"");
    // One pass: line breaks must be CR LF pairs, and no line may look like a header.
    const qsizetype size = body.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = body.at(i);
        if (c == QChar(0))
            return QStringLiteral("has U+0000 in its body");
        // Each half of a pair looks for the other: here a CR needs an LF after it, below an LF
        // needs a CR before it.
        if (c == u'\r' && (i + 1 == size || body.at(i + 1) != u'\n'))
            return QStringLiteral("has a line break in its body other than CR LF");
        if (c == u'\n') {
            if (i == 0 || body.at(i - 1) != u'\r')
                return QStringLiteral("has a line break in its body other than CR LF");
            if (QStringView(body).sliced(i + 1).startsWith(HeaderPrefix))
                return QStringLiteral("has a body line starting with \"[page \"");
        }
    }
    return {};
}

} // namespace

QString BookSourceError::message() const
{
    return line > 0 ? QStringLiteral("line %1: %2").arg(line).arg(reason) : reason;
}

bool parseBookSource(QByteArrayView utf8, QList<BookRow> *rows, BookSourceError *error)
{
    // Cleared at once and filled only at the very end, so sections parsed before an error never
    // reach the caller.
    rows->clear();
    if (utf8.startsWith("\xEF\xBB\xBF"))
        utf8 = utf8.sliced(3);

    QList<BookRow> parsed;
    QStringList bodyLines;
    bool inSection = false;
    auto finishSection = [&] {
        if (inSection)
            parsed.last().body = joinBody(bodyLines);
        bodyLines.clear();
    };

    int lineNumber = 0;
    qsizetype pos = 0;
    // A last line without LF still counts. After a final LF pos equals the size, so no extra empty
    // line is added.
    while (pos < utf8.size()) {
        ++lineNumber;
        qsizetype end = utf8.indexOf('\n', pos);
        if (end < 0)
            end = utf8.size();
        QByteArrayView raw = utf8.sliced(pos, end - pos);
        pos = end + 1;
        // Takes one CR off, so files with LF and with CR LF read the same. Any CR still left is
        // refused, since it would put a lone CR into a body.
        if (raw.endsWith('\r'))
            raw.chop(1);
        if (raw.contains('\r'))
            return fail(error, lineNumber, QStringLiteral("carriage return inside a line"));
        if (raw.contains('\0'))
            return fail(error, lineNumber, QStringLiteral("U+0000 in the text"));
        // Checked before the conversion, which would quietly put replacement characters in place
        // of bad bytes.
        if (!raw.isValidUtf8())
            return fail(error, lineNumber, QStringLiteral("not valid UTF-8"));
        const QString line = QString::fromUtf8(raw);

        if (line.startsWith(HeaderPrefix)) {
            BookRow row;
            QString reason;
            if (!parseHeader(line, &row, &reason))
                return fail(error, lineNumber, reason);
            // Must come before the append: it writes the gathered lines to parsed.last(), which is
            // still the previous section here.
            finishSection();
            row.ID = int(parsed.size()) + 1;
            parsed.append(std::move(row));
            inSection = true;
        } else if (inSection) {
            // Inside a section a line starting with '#' is text; comments exist only before the
            // first header.
            bodyLines.append(line);
        } else if (!line.isEmpty() && !line.startsWith(u'#')) {
            return fail(error, lineNumber,
                        QStringLiteral("text before the first section header (comments start with '#')"));
        }
    }
    // No header follows the last section, so its body is set here.
    finishSection();
    *rows = std::move(parsed);
    return true;
}

bool readBookSourceFile(const QString &path, QList<BookRow> *rows, BookSourceError *error)
{
    rows->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, 0, QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
    const QByteArray text = file.readAll();
    // readAll returns what it got even when reading breaks off; without this check a cut-off file
    // could pass as a shorter book.
    if (file.error() != QFileDevice::NoError)
        return fail(error, 0, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return parseBookSource(text, rows, error);
}

bool formatBookSource(const QList<BookRow> &rows, QByteArray *out, QString *error, const QStringList &comment)
{
    out->clear();
    qsizetype size = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString reason = unrepresentableReason(rows.at(i), int(i) + 1);
        if (!reason.isEmpty()) {
            if (error)
                *error = QStringLiteral("row %1 %2").arg(i + 1).arg(reason);
            return false;
        }
        // A rough allowance for header and line breaks. It only sets the space reserved, so a
        // longer label or text of more bytes still fits.
        size += rows.at(i).body.size() + 32;
    }

    QByteArray text;
    text.reserve(size);
    for (const QString &entry : comment) {
        // An entry may hold several lines, and each needs its own '#', or the parser would refuse
        // it as text before the first header.
        for (const QString &line : entry.split(u'\n')) {
            const QByteArray clean = QString(line).remove(u'\r').toUtf8();
            text += clean.isEmpty() ? QByteArray("#\n") : "# " + clean + '\n';
        }
    }
    for (const BookRow &row : rows) {
        // The empty line between sections is for the eye; joinBody drops it again on reading.
        if (!text.isEmpty())
            text += '\n';
        text += "[page " + QByteArray::number(row.page);
        if (row.roman)
            text += row.roman->isEmpty() ? QByteArray(" | ") : " | " + row.roman->toUtf8();
        text += "]\n";
        if (!row.body.isEmpty()) {
            text += row.body.toUtf8().replace("\r\n", "\n");
            text += '\n';
        }
    }
    *out = std::move(text);
    return true;
}
