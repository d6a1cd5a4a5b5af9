#pragma once

#include <QString>
#include <array>

/// \brief The nineteen feasts: names and start dates ("March 21"), index 1 to 19.
///
/// Index 0 is unused so that the feast numbers read as they are counted.
struct FeastCalendarTable {
    static constexpr int Feasts = 19;
    std::array<QString, Feasts + 1> name;
    std::array<QString, Feasts + 1> date;
};

/// The calendar's fixed rows.
const FeastCalendarTable &feastCalendar();
