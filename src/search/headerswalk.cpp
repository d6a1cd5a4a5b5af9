#include "search/headerswalk.h"

#include "app/programstate.h"
#include "bookdb/recordsource.h"
#include "search/findtext.h"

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

QString headerItem(int page, const QString &body)
{
    // A list line holds one line of text: a section's title and its first words read on one line.
    return QStringLiteral(" Page: ") + QString::number(page) + QStringLiteral("  ")
           + trimBlanks(oneLine(firstCharacters(body, 70))) + QStringLiteral("...");
}

HeaderList walkHeaders(RecordSource &source, bool fromFirst)
{
    ProgramState &s = state();
    HeaderList list;
    s.ComposingPage = true;
    const RecordSource::Bookmark_t saved = source.Bookmark();
    s.SuppressPartCombo = true;
    if (fromFirst)
        source.MoveFirst();

    if (!source.hasCurrentRow()) {
        source.setBookmark(saved);
        s.SuppressPartCombo = false;
        s.ComposingPage = false;
        return list;
    }

    source.beginReadBatch();
    while (source.hasCurrentRow()) {
        const QVariant id = source.Fields(QStringLiteral("ID"));
        if (id.isNull()) {
            // The section is in the result but cannot be read: the book went
            // away beneath us. Show the whole book again from its start.
            s.SuppressPartCombo = false;
            s.ComposingPage = false;
            list.failed = true;
            source.endReadBatch();
            source.setWholeBook();
            source.Refresh();
            return list;
        }
        list.items.append(headerItem(source.Fields(QStringLiteral("page")).toInt(),
                                     source.Fields(QStringLiteral("body")).toString()));
        list.ids.append(id.toLongLong());
        source.MoveNext();
        if (list.items.size() >= HeaderLimit)
            break;
    }
    source.endReadBatch();

    s.SuppressPartCombo = false;
    source.MoveFirst();
    source.setBookmark(saved);
    s.ComposingPage = false;
    return list;
}

QString headersCaption(bool queryMode, int count)
{
    const QString n = QString::number(count);
    if (queryMode)
        return QStringLiteral("Headers from your 'Query' (") + n + QStringLiteral(" displayed)");
    return QStringLiteral("All headers from current page onward (") + n + QStringLiteral(" displayed)");
}
