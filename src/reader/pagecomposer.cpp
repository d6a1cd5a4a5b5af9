#include "reader/pagecomposer.h"

#include "app/programstate.h"
#include "bookdb/recordsource.h"

const QString TruncationWarning = QStringLiteral(
    "\r\n\r\n-----------------\r\nWARNING: You requested more than 32,000 characters, which is more than can be "
    "displayed. This output has been truncated to 31500 characters.");

ComposedPage composePage(RecordSource &source, int sectionsPerPage)
{
    ComposedPage page;
    if (!source.hasCurrentRow())
        return page;
    const RecordSource::Bookmark_t start = source.Bookmark();
    page.fromPage = source.Fields(QStringLiteral("page")).toInt();
    page.roman = source.Fields(QStringLiteral("roman"));

    QString text;
    for (int i = 1; i <= sectionsPerPage; ++i) {
        text += source.Fields(QStringLiteral("body")).toString();
        text += QStringLiteral("\r\n\r\n");
        source.MoveNext();
        if (source.EOF_()) {
            source.MovePrevious();
            break;
        }
    }
    page.text = limitPageText(text);
    page.toPage = QString::number(source.Fields(QStringLiteral("page")).toInt());
    source.setBookmark(start);
    return page;
}

QString limitPageText(const QString &text)
{
    if (text.size() <= PageTextLimit)
        return text;
    return text.left(PageTextLimit) + TruncationWarning;
}

QString pageCaption(int fromPage, const QString &toPage, const QVariant &roman, bool queryMode)
{
    const QString part = roman.isNull() || roman.toString().isEmpty()
                             ? QString()
                             : QStringLiteral(" - Section: ") + roman.toString();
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
