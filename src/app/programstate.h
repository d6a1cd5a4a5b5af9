#pragma once

#include "bookmarks/bookmarkslots.h"
#include "feast/feastcalendar.h"
#include "settings/displaysettings.h"

#include <QString>
#include <QStringList>
#include <array>

/// The program's title: caption of its message boxes and first part of the main caption.
inline const QString AppTitle = QStringLiteral("The Trevokan");

/// \brief The state the program's windows share for the whole run.
///
/// One thread uses it; re-entrance happens only through the record source's
/// Reposition event, and the flags below are its guards.
struct ProgramState {
    DisplaySettingsRecord DisplaySettings;
    QString CommunityName;
    ::BookmarkSlots BookmarkSlots;
    /// The two part names of the part list, index 1 and 2.
    std::array<QString, 3> PartList;
    FeastCalendarTable FeastCalendar;
    /// The chosen feast writings, one finished block each.
    QStringList FeastLines;
    /// The texts of the query dialog, kept while the program runs.
    std::array<QString, 7> SavedQueryTexts;

    /// A query result is shown instead of the whole book.
    bool QueryMode = false;
    /// A page is being composed (or the record source walked): moves compose nothing.
    bool ComposingPage = false;
    /// The part list ignores its clicks.
    bool SuppressPartCombo = false;
    /// A find that matches nothing stays silent.
    bool SilentFind = false;
};

/// The one instance of the shared state.
ProgramState &state();

/// Resets the shared state to its values at program start (tests start from there).
void resetProgramState();

/// Clears SuppressPartCombo and SilentFind and fills the fixed tables; may run more than once.
void InitTables();
