/*
 * Copies the nineteen literal rows into a table that is built once and then shared by reference
 * with the callers. The rows count from 0 and the table from 1, so entry 0 keeps its empty
 * strings. The date spelling, an English month, one blank and a day, is what feast::startDate
 * parses.
 */
#include "feast/feastcalendar.h"

const FeastCalendarTable &feastCalendar()
{
    // Each feast starts nineteen days after the one before, except Loftiness,
    // which follows Dominion after the intercalary days.
    static const char *const rows[FeastCalendarTable::Feasts][2] = {
        {"Splendor", "March 21"},  {"Glory", "April 9"},          {"Beauty", "April 28"},
        {"Grandeur", "May 17"},    {"Light", "June 5"},           {"Mercy", "June 24"},
        {"Words", "July 13"},      {"Perfection", "August 1"},    {"Names", "August 20"},
        {"Might", "September 8"},  {"Will", "September 27"},      {"Knowledge", "October 16"},
        {"Power", "November 4"},   {"Speech", "November 23"},     {"Questions", "December 12"},
        {"Honour", "December 31"}, {"Sovereignty", "January 19"}, {"Dominion", "February 7"},
        {"Loftiness", "March 2"},
    };
    // Built on the first call; later calls return the same object, so the reference stays good
    // until static objects are destroyed.
    static const FeastCalendarTable calendar = [] {
        FeastCalendarTable table;
        for (int i = 1; i <= FeastCalendarTable::Feasts; ++i) {
            // Feast 1 takes row 0, Splendor, and feast 19 takes row 18, Loftiness.
            table.name[i] = QString::fromLatin1(rows[i - 1][0]);
            table.date[i] = QString::fromLatin1(rows[i - 1][1]);
        }
        return table;
    }();
    return calendar;
}
