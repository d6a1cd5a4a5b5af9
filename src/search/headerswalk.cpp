#include "search/headerswalk.h"

#include "app/trimblanks.h"
#include "bookdb/book.h"
#include "search/findtext.h"

#include <algorithm>

namespace {

/// The first count characters of text; a character outside the basic plane is one character.
QString firstCharacters(const QString &text, int count)
{
    qsizetype end = 0;
    for (int taken = 0; taken < count && end < text.size(); ++taken) {
        if (text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate())
            end += 2;
        else
            end += 1;
    }
    return text.left(end);
}

/// The text on one line: each line break (CR LF, CR or LF) becomes one blank.
QString oneLine(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace

QString sectionBeginning(const QString &body)
{
    // A list line holds one line of text: a section's title and its first words read on one line.
    return trimBlanks(oneLine(firstCharacters(body, 70)));
}

QString headerItem(int page, const QString &body)
{
    return QStringLiteral(" Page: ") + QString::number(page) + QStringLiteral("  ") + sectionBeginning(body)
        + QStringLiteral("...");
}

HeaderList walkHeaders(const Book &book, const Keyset &sections, qsizetype from, const BookRow &first)
{
    HeaderList list;
    if (from < 0 || from >= sections.size())
        return list;
    QList<BookRow> rows;
    if (first.ID != 0 && first.ID == sections.at(from))
        rows.append(first);
    const RowsRead read = book.readRows(sections, from + rows.size(), HeaderLimit - rows.size());
    list.error = read.error;
    if (read.locked) {
        list.locked = true;
        return list;
    }
    rows += read.rows;
    for (const BookRow &row : std::as_const(rows)) {
        // Rows come in reading order; the first one missing from the book is where the list ends.
        if (row.ID != sections.at(from + list.ids.size()))
            break;
        list.items.append(headerItem(row.page, row.body));
        list.ids.append(row.ID);
    }
    list.failed = list.ids.size() < std::min<qsizetype>(HeaderLimit, sections.size() - from);
    return list;
}

QString headersCaption(bool queryMode, int count)
{
    const QString n = QString::number(count);
    if (queryMode)
        return QStringLiteral("Headers from your 'Query' (") + n + QStringLiteral(" displayed)");
    return QStringLiteral("All headers from current page onward (") + n + QStringLiteral(" displayed)");
}
