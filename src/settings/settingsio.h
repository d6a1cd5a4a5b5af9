#pragma once

#include "settings/readersettings.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

class SettingsStore;

/// \brief The settings that are also written on their own, as soon as they
/// change, rather than only with all the others.
enum class SettingKey {
    /// The community name, kept when the feast wizard's user confirms it.
    CommunityName,
    /// The book file last found sound, kept when the structure check finds it so.
    BookCleanStamp,
};

/// \brief Reads every setting: the display settings, the community name, the
/// bookmarks and what the reader keeps of the book (BookState).
///
/// An absent key gives its default. A stored text that is no value of its
/// field's type, or a display value outside the range the reader can show (1 to
/// 10 sections per page, a font of 1 to 200 points, a note pane at least 0
/// high), gives its default too, and the load goes on: one bad value costs only
/// itself.
/// \return the keys, as read, whose stored values could not be used.
QStringList LoadSettings(const SettingsStore &store, ReaderSettings &settings);

/// \brief The one writer of the reader's settings file.
///
/// Every setting is saved when the reader ends, and when a new edition's moves
/// of the bookmarks and the last section were applied; a setting of SettingKey
/// also on its own, as soon as it changes. Each save goes over the file as it
/// is then and changes only the lines of the keys whose texts changed.
class SettingsSaver {
public:
    /// \brief Saves to the per-user settings file (SettingsStore::userFile).
    SettingsSaver();
    /// \brief Saves to the INI file at \a iniFilePath.
    explicit SettingsSaver(const QString &iniFilePath);

    /// \brief Writes every setting.
    /// \return false when the settings file could not be written.
    bool SaveSettings(const ReaderSettings &settings) const;
    /// \brief Writes the one setting; the file's other lines stay as they are.
    /// \return false when the settings file could not be written.
    bool SaveSetting(const ReaderSettings &settings, SettingKey key) const;

    /// \brief The settings file, for a message that it could not be written.
    QString fileName() const { return m_path; }

private:
    QString m_path;
};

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
