#pragma once

#include "bookdb/criteria.h"
#include "feast/feastcalendar.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

/// \brief The rules of the feast wizard that need no window: the feast list,
/// the coming feast, the topic search, the writing blocks and the feast file.
namespace feast {

/// \brief The feast combo's item for feast 1 to 19: "Splendor (March 21)".
QString comboItem(const FeastCalendarTable &calendar, int feast);

/// \brief The start of a feast in a year, from its date text ("March 21");
/// an invalid date for a text that names no day.
QDate startDate(const QString &dateText, int year);

/// \brief The list index (0 to 18) of the feast to offer on \a today: the one
/// starting 0 to 18 days ahead in today's year (the last such feast if there
/// were several), otherwise Loftiness, the last of the year.
int preselectedIndex(const FeastCalendarTable &calendar, const QDate &today);

/// \brief The sections whose body holds the topic anywhere. The topic is a
/// bound value: its own wildcards keep their meaning.
Criteria topicCriteria(const QString &topic);

/// \brief The question asked when fewer sections were found than requested:
/// "Only 3 Writtings were found, while you requested  5", an empty line, "Continue on?".
QString shortfallQuestion(int found, int requested);

/// \brief A line of the selection list: "Page: 12", four spaces, the first 70
/// characters of the trimmed body (a line break in them shown as a blank), and "...".
QString listLine(const QVariant &page, const QString &body);

/// \brief One chosen writing as a finished block: the feast heading, an empty
/// line, the section's label, two spaces and its text, an empty line, and the
/// source line "The Trevokan p." + page (without a line end after it).
QString writingBlock(const QString &community, const QString &feastItem, const QVariant &roman, const QString &body,
                     const QVariant &page);

/// \brief The line where the user is to put a page break in the word processor.
extern const QString PageBreakMarker;

/// \brief The feast file's text: each writing of \a feastLines (index 1 on;
/// index 0 stays empty) followed by an empty line, the marker and an empty line.
QString fileText(const QStringList &feastLines);

/// \brief The message after a successful save, naming the file's path.
QString savedMessage(const QString &path);

} // namespace feast
