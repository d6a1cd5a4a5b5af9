/*
 * Prepares the find box's text, builds a body search from it, and then locates its occurrences
 * within a single page, ignoring case.
 */
#include "search/findtext.h"

#include "app/trimblanks.h"

QString rewriteFindText(const QString &boxText, bool wholeWord)
{
    const QString trimmed = trimBlanks(boxText);
    return wholeWord ? QLatin1Char(' ') + trimmed + QLatin1Char(' ') : trimmed;
}

bool isEmptyFindText(const QString &findText) { return trimBlanks(findText).isEmpty(); }

Criteria findCriteria(const QString &findText)
{
    return Criteria::like(BookField::Body, QLatin1Char('*') + findText + QLatin1Char('*'));
}

qsizetype nextOccurrenceInPage(const QString &pageText, int selStart, const QString &locate)
{
    if (selStart <= 0 || locate.isEmpty())
        return -1;
    // The search begins on the last character of an occurrence selected at selStart.
    const qsizetype from = qsizetype(selStart) + locate.size() - 1;
    // With selStart 4 and a text of 6 characters, from is 9; a page of 9 characters or fewer has
    // nothing there, so the answer is -1.
    if (from >= pageText.size())
        return -1;
    return pageText.indexOf(locate, from, Qt::CaseInsensitive);
}

qsizetype firstOccurrence(const QString &pageText, const QString &findText)
{
    if (findText.isEmpty())
        return -1;
    return pageText.indexOf(findText, 0, Qt::CaseInsensitive);
}
