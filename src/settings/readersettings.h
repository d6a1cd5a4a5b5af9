#pragma once

#include "settings/bookmarkslots.h"
#include "settings/displaysettings.h"

#include <QString>

/// \brief The reader's own settings while the program runs: read from the
/// settings file at the start, written back when it ends. Start-up owns the
/// one instance and hands it to the windows that read or change it.
struct ReaderSettings {
    DisplaySettingsRecord DisplaySettings;
    /// The community the feast wizard last prepared readings for.
    QString CommunityName;
    ::BookmarkSlots BookmarkSlots;
};
