#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QSettings;

/// \brief The reader's persistent settings: texts under keys in one INI group.
///
/// Keys are matched without regard to letter case, so a file edited by hand
/// (or written by an older build with other spellings) still answers, and a
/// write leaves exactly one entry per key, spelled as given.
class SettingsStore {
public:
    /// \brief Opens the per-user store, ~/.config/trevok/trevok.conf on Linux.
    SettingsStore();
    /// \brief Opens the INI file at \a iniFilePath (created on the first sync).
    explicit SettingsStore(const QString &iniFilePath);
    ~SettingsStore();

    SettingsStore(const SettingsStore &) = delete;
    SettingsStore &operator=(const SettingsStore &) = delete;

    /// \brief The text stored under \a key (any letter case), or \a defaultText
    /// when the key is absent.
    QString read(const QString &key, const QString &defaultText) const;

    /// \brief Stores \a text under \a key, replacing the key in any letter case.
    void write(const QString &key, const QString &text);

    /// \brief Writes pending changes to disk; false when the file could not be
    /// written.
    bool sync();

    /// \brief The path of the INI file behind the store.
    QString fileName() const;

private:
    /// Every stored spelling of \a key in the group, the exact one first.
    QStringList storedSpellings(const QString &key) const;

    std::unique_ptr<QSettings> m_settings;
};
