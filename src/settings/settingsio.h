#pragma once

#include "bookmarks/bookmarkslots.h"
#include "settings/displaysettings.h"

#include <QString>
#include <QtGlobal>
#include <optional>

class SettingsStore;

/// \brief Reads the display settings, the community name and the bookmarks.
///
/// Every output is first reset (empty texts, zeros). Keys are then read in a
/// fixed order, absent ones giving their defaults; the first stored text that
/// does not convert to its field's type ends the load there, leaving that field
/// and all later ones reset.
/// \return the key that ended the load early, or nothing when all were read.
std::optional<QString> LoadSettings(const SettingsStore &store, DisplaySettingsRecord &display,
                                    QString &communityName, BookmarkSlots &bookmarks);

/// \brief Writes the display settings, the community name and the bookmarks,
/// then syncs the store.
/// \return false when the settings file could not be written.
bool SaveSettings(SettingsStore &store, const DisplaySettingsRecord &display,
                  const QString &communityName, const BookmarkSlots &bookmarks);

/// \brief A stored text as a 16-bit integer: decimal, blanks around allowed,
/// optional sign, a fraction rounded half to even; nothing when the text is not
/// a number or the value is out of range.
std::optional<qint16> textToInt16(const QString &text);

/// \brief A stored text as a 32-bit integer (colours), by the rules of
/// textToInt16.
std::optional<qint32> textToInt32(const QString &text);

/// \brief A stored text as a Boolean: "True" or "False" in any letter case, or
/// a decimal number where non-zero means true; blanks around allowed.
std::optional<bool> textToBoolean(const QString &text);
