/*
 * Narrows a text by moving two bounds inward from its ends, and separately folds white space in
 * one pass over the characters.
 */
#include "app/trimblanks.h"

QString trimBlanks(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

QString oneLine(QStringView text)
{
    QString line;
    line.reserve(text.size());
    bool blank = false;
    for (const QChar c : text) {
        if (c.isSpace()) {
            blank = true;
            continue;
        }
        // The whole run comes down to one blank here: "a\t\nb" gives "a b".
        if (blank)
            line += u' ';
        blank = false;
        line += c;
    }
    if (blank)
        line += u' ';
    return line;
}
