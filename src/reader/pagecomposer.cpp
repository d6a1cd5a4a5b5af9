/*
 * Builds a page's text from the sections at the reader's place, together with the offsets,
 * highlights, page numbers and errors that belong to it. composePage reads the rows in one call,
 * joins their bodies while noting where each begins, and only then cuts the text through
 * limitPageText, so the noted offsets refer to the uncut text. The other functions keep no state
 * and word what surrounds a page.
 */
#include "reader/pagecomposer.h"

#include "app/apptitle.h"
#include "app/logging.h"
#include "bookdb/book.h"
#include "reader/readingplace.h"

#include <QHash>
#include <QStringList>
#include <algorithm>

const QString TruncationWarning = QStringLiteral(
    "\r\n\r\n-----------------\r\nWARNING: You requested more than 32,000 characters, which is more than can be "
    "displayed. This output has been truncated to 31500 characters.");

ComposedPage composePage(const Book &book, const ReadingPlace &place, int sectionsPerPage)
{
    ComposedPage page;
    if (!place.hasCurrent())
        return page;
    const Keyset &ids = place.sections();
    const qsizetype start = place.position();
    const qsizetype shownEnd = std::min(ids.size(), start + sectionsPerPage);
    // The caption's second page is that of the section after the last one
    // shown (where the next page begins), or of the book's last section.
    const qsizetype toPosition = std::min(ids.size() - 1, start + qsizetype(sectionsPerPage));
    // One row beyond those shown is read for the caption: with 10 sections, start 3 and 2 per
    // page, positions 3 and 4 are shown and 5 is read too. From position 9 only that row is read.
    const RowsRead read = book.readRows(ids, start, toPosition - start + 1);
    page.error = read.error;
    if (read.locked) {
        page.locked = true;
        return page;
    }
    // Rows are matched by ID, since a section that could not be read leaves its position without a
    // row. The pointers lead into read.rows, which must stay unchanged until the last lookup
    // below.
    QHash<qint64, const BookRow *> byId;
    for (const BookRow &row : read.rows)
        byId.insert(row.ID, &row);

    QString text;
    for (qsizetype position = start; position < shownEnd; ++position) {
        const BookRow *row = byId.value(ids.at(position));
        if (!row) {
            page.unreadable.append(ids.at(position));
            continue;
        }
        const QString note = read.notesUnreadable.contains(row->ID) ? QString() : row->note.value_or(QString());
        // The offset is taken before the body is added, and the length leaves out the separator:
        // after a first body of 100 characters the next section starts at 104.
        page.sections.append({row->ID, int(text.size()), int(row->body.size()), note});
        text += row->body;
        text += QStringLiteral("\r\n\r\n");
    }
    page.text = limitPageText(text);
    QList<qint64> shownIds;
    for (const PageSection &section : std::as_const(page.sections))
        shownIds.append(section.id);
    // A page is still worth showing without its highlights; the failure goes to the log.
    const bookhighlights::Read highlights = book.highlightsIn(shownIds);
    if (!highlights.error.isEmpty())
        qCWarning(lcTrevok) << "highlights not read:" << highlights.error;
    page.highlights = highlights.highlights;
    const BookRow &first = place.row();
    page.fromPage = first.ID != 0 ? first.page : 0;
    page.roman = first.ID != 0 && first.roman ? QVariant(*first.roman) : QVariant();
    // When the row at toPosition was not read, the last row that was read gives the second page
    // number; with no rows at all, the first number is repeated.
    const BookRow *last = byId.value(ids.at(toPosition));
    if (!last && !read.rows.isEmpty())
        last = &read.rows.constLast();
    page.toPage = QString::number(last ? last->page : page.fromPage);
    return page;
}

QString unreadableSectionsMessage(const QList<std::optional<int>> &pages, const QList<qint64> &ids,
                                  const QString &reason)
{
    QStringList where;
    // A pages list shorter than ids is allowed: value() then yields an empty optional, and the
    // section is named by its ID. Sections on the same page name it once.
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const QString place = pages.value(i) ? QStringLiteral("page %1").arg(*pages[i])
                                             : QStringLiteral("an unknown page (section %1)").arg(ids[i]);
        if (!where.contains(place))
            where.append(place);
    }
    return QStringLiteral("Sections on ") + where.join(QStringLiteral(", "))
        + QStringLiteral(" could not be read, and are left out of the page shown.\r\n\r\n") + reason;
}

QString limitPageText(const QString &text)
{
    if (text.size() <= PageTextLimit)
        return text;
    // The result is longer than PageTextLimit only when the text was cut, which is how textEnd in
    // pagehighlights recognises a cut page.
    return text.left(PageTextLimit) + TruncationWarning;
}

QString pageCaption(int fromPage, const QString &toPage, const QVariant &roman, bool queryMode)
{
    const QString part =
        roman.isNull() || roman.toString().isEmpty() ? QString() : QStringLiteral(" - Section: ") + roman.toString();
    const QString from = QString::number(fromPage);
    if (toPage == from || queryMode)
        return AppTitle + part + QStringLiteral("  p.") + from;
    return AppTitle + part + QStringLiteral("  pp.") + from + QLatin1Char('-') + toPage;
}

qsizetype highlightOffset(const QString &pageText, const QString &findText)
{
    if (findText.size() < 2)
        return -1;
    return pageText.indexOf(findText, 0, Qt::CaseInsensitive);
}
