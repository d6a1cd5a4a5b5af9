/*
 * Splits the bytes of an INI file into lines, decodes each line's group, key and value, and builds
 * new lines in the same form. On the way in, parse hands header and key names to unescapedKey and
 * the bytes after "=" to readValue, which passes each finished item through plainText. On the way
 * out, entry and header encode through escapedKey and escapedValue. compose joins only the raw
 * bytes and line ends, so changing a line's decoded key or value alone changes nothing in the
 * output. The functions share no state.
 */
#include "settings/inilines.h"

namespace ini {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Needs a character that isHexDigit accepts. Setting bit 0x20 turns a capital into its small
// letter, so 'B' becomes 'b' and gives 11.
int hexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

QByteArrayView trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

/// A key or group name as the file spells it: "%XX" and "%UXXXX" stand for one
/// character each, a backslash for a slash.
QString unescapedKey(QByteArrayView raw)
{
    QString key;
    qsizetype i = 0;
    while (i < raw.size()) {
        const char c = raw[i];
        if (c == '\\') {
            key += u'/';
            ++i;
            continue;
        }
        if (c == '%') {
            // Only a capital U opens the four-digit form; "%u" is tried as a two-digit escape,
            // fails on the 'u' and stays as written.
            const bool wide = i + 1 < raw.size() && raw[i + 1] == 'U';
            const qsizetype digits = wide ? 4 : 2;
            const qsizetype from = wide ? i + 2 : i + 1;
            // An escape cut short by the end of the name is not decoded; its "%" falls through to
            // the literal run below.
            if (from + digits <= raw.size()) {
                char16_t code = 0;
                bool hex = true;
                for (qsizetype d = from; d < from + digits; ++d) {
                    hex = hex && isHexDigit(raw[d]);
                    // "%20" gives 2 * 16 + 0 = 32, a blank. Four digits just fill the 16 bits, so
                    // a character beyond them takes two "%U" escapes, one for each surrogate.
                    code = char16_t(code * 16 + (hex ? hexValue(raw[d]) : 0));
                }
                if (hex) {
                    key += QChar(code);
                    i = from + digits;
                    continue;
                }
            }
        }
        // The run starts past the character at i, so a "%" that opened no valid escape is taken
        // literally and the loop still moves on.
        qsizetype end = i + 1;
        while (end < raw.size() && raw[end] != '%' && raw[end] != '\\')
            ++end;
        key += QString::fromUtf8(raw.sliced(i, end - i));
        i = end;
    }
    return key;
}

// The reverse of unescapedKey: "/" becomes a backslash and a blank "%20". The hexadecimal digits
// are padded to a fixed width because the reader takes exactly two or four of them.
QByteArray escapedKey(const QString &key)
{
    QByteArray out;
    for (const QChar c : key) {
        const char16_t ch = c.unicode();
        if (ch == u'/')
            out += '\\';
        else if ((ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') || ch == u'_'
                 || ch == u'-' || ch == u'.')
            out += char(ch);
        else if (ch <= 0xff)
            out += '%' + QByteArray::number(ch, 16).toUpper().rightJustified(2, '0');
        else
            out += "%U" + QByteArray::number(ch, 16).toUpper().rightJustified(4, '0');
    }
    return out;
}

/// A stored text whose first character is "@" names a typed value; the texts
/// the reader writes are plain, their leading "@" doubled.
QString plainText(const QString &stored)
{
    // Must come before the typed forms: a stored "@@String(x)" is the plain text "@String(x)", not
    // a wrapped one.
    if (stored.startsWith(QLatin1String("@@")))
        return stored.mid(1);
    if (stored == QLatin1String("@Invalid()"))
        return QString();
    // QSettings wraps a text that holds a NUL character so.
    if (stored.startsWith(QLatin1String("@String(")) && stored.endsWith(u')'))
        return stored.mid(8, stored.size() - 9);
    if (stored.startsWith(QLatin1String("@ByteArray(")) && stored.endsWith(u')'))
        return stored.mid(11, stored.size() - 12);
    return stored;
}

/// Drops the blanks at the end of \a text, but none that an escape or a quote put there.
void chopBlanks(QString &text, qsizetype keep)
{
    while (text.size() > keep && (text.back() == u' ' || text.back() == u'\t'))
        text.chop(1);
}

QByteArray escapedValue(const QString &text)
{
    // Doubling a leading "@" keeps the text from being taken for a typed value; plainText removes
    // the extra one.
    const QString stored = text.startsWith(u'@') ? u'@' + text : text;
    QByteArray out;
    bool needsQuotes = false;
    // After "\0" or "\x.." a hexadecimal digit would be read as part of the escape.
    bool escapeNextIfHex = false;
    qsizetype runStart = -1;
    // Characters from 0x80 up are gathered and converted as one run, since the two halves of a
    // surrogate pair give valid UTF-8 only when converted together.
    const auto endRun = [&](qsizetype at) {
        if (runStart >= 0)
            out += QStringView(stored).sliced(runStart, at - runStart).toUtf8();
        runStart = -1;
    };
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const char16_t ch = stored[i].unicode();
        if (ch >= 0x80) {
            if (runStart < 0)
                runStart = i;
            escapeNextIfHex = false;
            continue;
        }
        // The pending run has to be written before this ASCII character, or the two would change
        // places.
        endRun(i);
        if (ch == u';' || ch == u',' || ch == u'=')
            needsQuotes = true;
        // A NUL followed by "1" is written as "\0\x31". The flag stays set here, because "\x31" is
        // itself open to a further hexadecimal digit.
        if (escapeNextIfHex && isHexDigit(char(ch))) {
            out += "\\x" + QByteArray::number(ch, 16);
            continue;
        }
        escapeNextIfHex = false;
        switch (ch) {
        case u'\0':
            out += "\\0";
            escapeNextIfHex = true;
            break;
        case u'\a':
            out += "\\a";
            break;
        case u'\b':
            out += "\\b";
            break;
        case u'\f':
            out += "\\f";
            break;
        case u'\n':
            out += "\\n";
            break;
        case u'\r':
            out += "\\r";
            break;
        case u'\t':
            out += "\\t";
            break;
        case u'\v':
            out += "\\v";
            break;
        case u'"':
            out += "\\\"";
            break;
        case u'\\':
            out += "\\\\";
            break;
        default:
            if (ch <= 0x1f) {
                out += "\\x" + QByteArray::number(ch, 16);
                escapeNextIfHex = true;
            } else {
                out += char(ch);
            }
        }
    }
    endRun(stored.size());
    // Unquoted, a semicolon would start a comment, a comma would split the value into a list, and
    // blanks at the ends would be lost on reading. Tabs need no check, being escaped already.
    if (needsQuotes || out.startsWith(' ') || out.endsWith(' '))
        out = '"' + out + '"';
    return out;
}

} // namespace

// Walks the bytes once, adding escapes, quoted parts and plain runs to current, and closes an item
// at each unquoted comma. Empty input gives an empty text, not nullopt, so "key=" still has a
// value.
std::optional<QString> readValue(QByteArrayView raw)
{
    QStringList items;
    QString current;
    bool inQuotes = false;
    // Stays set after the closing quote, unlike inQuotes, so that blanks inside the quotes are not
    // chopped when the item ends.
    bool currentQuoted = false;
    // The blanks up to here were put there by an escape or a quote, and stay.
    qsizetype keep = 0;
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < raw.size() && isBlank(raw[i]))
            ++i;
    };
    skipBlanks();
    while (i < raw.size()) {
        const char c = raw[i];
        if (c == '\\') {
            // A backslash that ends the line would join the next line to this
            // one: the entry is cut off, and the next line stays its own.
            if (++i >= raw.size())
                return std::nullopt;
            const char e = raw[i++];
            static const char named[][2] = {{'a', '\a'}, {'b', '\b'},  {'f', '\f'}, {'n', '\n'},
                                            {'r', '\r'}, {'t', '\t'},  {'v', '\v'}, {'"', '"'},
                                            {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
            bool done = false;
            for (const auto &pair : named) {
                if (e == pair[0]) {
                    current += QLatin1Char(pair[1]);
                    done = true;
                }
            }
            if (!done && (e == 'x' || (e >= '0' && e <= '7'))) {
                const bool hex = e == 'x';
                char32_t code = hex ? 0 : char32_t(e - '0');
                // Takes as many digits as follow, without a fixed width: "\x41" and "\101" both
                // give 65, the letter A.
                while (i < raw.size() && (hex ? isHexDigit(raw[i]) : (raw[i] >= '0' && raw[i] <= '7'))) {
                    code = code * (hex ? 16 : 8) + char32_t(hex ? hexValue(raw[i]) : raw[i] - '0');
                    ++i;
                    // Checked after each digit, so code is at most 0x10ffff before the next
                    // multiplication and cannot overflow 32 bits.
                    if (code > 0x10ffff)
                        return std::nullopt;
                }
                current += QString::fromUcs4(&code, 1);
            }
            // Any other escaped character is dropped, as QSettings drops it.
            keep = current.size();
            continue;
        }
        if (c == '"') {
            ++i;
            currentQuoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) {
                // Blanks after a closing quote are not part of the value: "a" in quotes, then a
                // blank and a comma, gives the item a.
                skipBlanks();
                keep = current.size();
            }
            continue;
        }
        if (!inQuotes && c == ';')
            break; // the rest of the line is a comment
        if (!inQuotes && c == ',') {
            // An unquoted list, as a hand-edited file may hold one.
            if (!currentQuoted)
                chopBlanks(current, keep);
            items.append(plainText(current));
            current.clear();
            currentQuoted = false;
            keep = 0;
            ++i;
            skipBlanks();
            continue;
        }
        // Inside quotes the character at i may be a comma or semicolon; starting the search one
        // further takes it as text. The stopping characters are ASCII, so a run never ends within
        // a UTF-8 sequence.
        qsizetype end = i + 1;
        while (end < raw.size() && raw[end] != '\\' && raw[end] != '"' && raw[end] != ',' && raw[end] != ';')
            ++end;
        current += QString::fromUtf8(raw.sliced(i, end - i));
        i = end;
    }
    // A quote never closed: what belongs to the value cannot be told.
    if (inQuotes)
        return std::nullopt;
    if (!currentQuoted)
        chopBlanks(current, keep);
    items.append(plainText(current));
    // The items of a list are joined with comma and blank, the closest reading of what was meant.
    return items.join(QStringLiteral(", "));
}

// Returns at least one line, even for empty content. Content that ends with a line end gets a last
// empty line, so "a=1" with LF gives two lines, and compose returns the same bytes.
QList<Line> parse(const QByteArray &content)
{
    QList<Line> lines;
    QString group;
    qsizetype from = 0;
    for (;;) {
        Line line;
        qsizetype to = from;
        while (to < content.size() && content[to] != '\n' && content[to] != '\r')
            ++to;
        line.bytes = content.sliced(from, to - from);
        if (to < content.size())
            line.end = content[to] == '\r' && to + 1 < content.size() && content[to + 1] == '\n'
                ? QByteArray("\r\n")
                : content.sliced(to, 1);
        QByteArrayView text = line.bytes;
        // A byte order mark is skipped only for reading, so that it does not become part of the
        // first key or hide a header; line.bytes keeps it.
        if (lines.isEmpty() && text.startsWith("\xEF\xBB\xBF"))
            text = text.sliced(3);
        text = trimmed(text);
        if (text.startsWith('[')) {
            const qsizetype close = text.indexOf(']');
            // For "[Main]" the bracket is at 5, so four bytes from 1 are taken. Without a closing
            // bracket the rest of the line is the name.
            group = unescapedKey(trimmed(text.sliced(1, (close < 0 ? text.size() : close) - 1)));
        } else if (!text.startsWith(';')) {
            const qsizetype equals = text.indexOf('=');
            // A line that begins with "=" has no key and stays a line without an entry.
            if (equals > 0) {
                line.key = unescapedKey(trimmed(text.first(equals)));
                if (line.isEntry())
                    line.value = readValue(text.sliced(equals + 1));
            }
        }
        // Set after the header test, so a header line belongs to the group it opens.
        line.group = group;
        // Only the last line has no line end; an empty end is therefore what stops the loop.
        const bool last = line.end.isEmpty();
        from = to + line.end.size();
        lines.append(line);
        if (last)
            break;
    }
    return lines;
}

// Adds no line ends of its own: a line with an empty end runs into the one after it.
QByteArray compose(const QList<Line> &lines)
{
    QByteArray content;
    for (const Line &line : lines)
        content += line.bytes + line.end;
    return content;
}

QByteArray lineEnd(const QList<Line> &lines)
{
    return lines.isEmpty() || lines.constFirst().end.isEmpty() ? QByteArray("\n") : lines.constFirst().end;
}

// The end is left empty, so a caller that puts the line before others must set it, for instance
// from lineEnd. The value holds the text as given, not its escaped form.
Line entry(const QString &group, const QString &key, const QString &text)
{
    Line line;
    line.bytes = escapedKey(key) + '=' + escapedValue(text);
    line.group = group;
    line.key = key;
    line.value = text;
    return line;
}

// The key stays empty, so isEntry is false for the line, as for a header that parse has read.
Line header(const QString &group)
{
    Line line;
    line.bytes = '[' + escapedKey(group) + ']';
    line.group = group;
    return line;
}

} // namespace ini
