/*
 * Turns the wizard's data into text and back without touching a window or the book. One group
 * serves the feast list, naming each feast and picking the one to offer from its date text.
 * Another serves the search and the selection list. The last builds the finished blocks, the file
 * made of them and the message after saving. The functions keep no state, so results depend on the
 * arguments and a few fixed strings.
 */
#include "feast/feastwritings.h"

#include "app/apptitle.h"
#include "app/trimblanks.h"

namespace feast {

namespace {
const QString CrLf = QStringLiteral("\r\n");
}

const QString PageBreakMarker =
    QStringLiteral("---------INSERT PAGE BEARK HERE (HIGHLIGHT THIS LINE AND PRESS CTRL+ENTER)---------");

// The index goes into the arrays unchecked, so feast has to be 1 to 19; 0 would give the unused
// row.
QString comboItem(const FeastCalendarTable &calendar, int feast)
{
    return calendar.name[feast] + QStringLiteral(" (") + calendar.date[feast] + QLatin1Char(')');
}

QDate startDate(const QString &dateText, int year)
{
    static const char *const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    // Splitting must give exactly a month and a day: "March 21" with 2001 gives month 3, day 21. A
    // doubled blank makes three parts and so an invalid date.
    const QStringList parts = dateText.split(QLatin1Char(' '));
    if (parts.size() != 2)
        return QDate();
    for (int month = 1; month <= 12; ++month) {
        // The match is exact and uses the English names above, so the user's locale has no
        // influence on it.
        if (parts[0] == QLatin1String(months[month - 1])) {
            bool ok = false;
            const int day = parts[1].toInt(&ok);
            // QDate itself rejects a day the month lacks, so "February 30" also ends as an invalid
            // date.
            return ok ? QDate(year, month, day) : QDate();
        }
    }
    return QDate();
}

int preselectedIndex(const FeastCalendarTable &calendar, const QDate &today)
{
    // The fallback is index 18, feast 19; list indexes run one below feast numbers.
    int chosen = FeastCalendarTable::Feasts - 1;
    for (int feast = 1; feast <= FeastCalendarTable::Feasts; ++feast) {
        const QDate start = startDate(calendar.date[feast], today.year());
        if (!start.isValid())
            continue;
        const qint64 ahead = today.daysTo(start);
        // On March 25, a start on March 21 gives -4 and is passed over, while one on April 9 gives
        // 15 and is taken.
        if (ahead >= 0 && ahead <= 18)
            chosen = feast - 1;
    }
    return chosen;
}

Criteria topicCriteria(const QString &topic)
{
    return Criteria::like(BookField::Body, QLatin1Char('*') + topic + QLatin1Char('*'));
}

QString shortfallQuestion(int found, int requested)
{
    // Each number stands after a blank of its own, hence the two blanks before the second.
    const auto number = [](int value) { return QLatin1Char(' ') + QString::number(value); };
    return QStringLiteral("Only") + number(found) + QStringLiteral(" Writtings were found, while you requested ")
        + number(requested) + CrLf + CrLf + QStringLiteral("Continue on?");
}

QString listLine(const QVariant &page, const QString &body)
{
    // A list line is one line: a line break in the opening of the body shows as a blank.
    QString opening = trimBlanks(body).left(70);
    // The pair goes first, so that it becomes one blank and not two. A pair split by the cut at 70
    // leaves a lone return, which the next replacement catches.
    opening.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    opening.replace(QLatin1Char('\r'), QLatin1Char(' '));
    opening.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QStringLiteral("Page: ") + trimBlanks(page.toString()) + QStringLiteral("    ") + opening
        + QStringLiteral("...");
}

QString writingBlock(const QString &community, const QString &feastItem, const QVariant &roman, const QString &body,
                     const QVariant &page)
{
    // A null label turns into an empty string, and the text then follows the two spaces directly.
    return community + QStringLiteral("  -  The Feast of ") + feastItem + CrLf + CrLf + trimBlanks(roman.toString())
        + QStringLiteral("  ") + body + CrLf + CrLf + AppTitle + QStringLiteral(" p.") + page.toString();
}

QString fileText(const QStringList &feastLines)
{
    QString text;
    // Starting at 1 skips the empty first entry; a list with nothing after it gives an empty text.
    for (qsizetype i = 1; i < feastLines.size(); ++i)
        text += feastLines[i] + CrLf + CrLf + PageBreakMarker + CrLf + CrLf;
    return text;
}

QString savedMessage(const QString &path)
{
    return QStringLiteral("Done. Now exit this program and go to your copy of Microsoft Word, or Lotus Word Pro, or "
                          "WordPerfect etc. and load the file: ")
        + CrLf + CrLf + path + QStringLiteral(" to edit it.");
}

} // namespace feast
