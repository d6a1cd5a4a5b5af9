#pragma once

#include "settings/inilines.h"

#include <QList>
#include <QString>

/// \brief The reader's persistent settings: texts under keys in one INI group.
///
/// Keys are matched without regard to letter case, so a file edited by hand
/// (or written by an older build with other spellings) still answers, and a
/// write leaves one entry per key.
///
/// The file is read a line at a time: a line that cannot be read (an
/// unbalanced quote, binary junk) costs only its own key, which reads as its
/// default. A sync writes back only the keys whose texts changed, each on its
/// own line where it was; every other line stays byte for byte as it was, a
/// text that is not valid UTF-8 included.
class SettingsStore {
public:
    /// \brief Opens the per-user store, userFile().
    SettingsStore();
    /// \brief Opens the INI file at \a iniFilePath (created on the first sync).
    explicit SettingsStore(const QString &iniFilePath);
    ~SettingsStore();

    SettingsStore(const SettingsStore &) = delete;
    SettingsStore &operator=(const SettingsStore &) = delete;

    /// \brief The text stored under \a key (any letter case), or \a defaultText
    /// when the key is absent or its line cannot be read.
    QString read(const QString &key, const QString &defaultText) const;

    /// \brief Stores \a text under \a key, replacing the key in any letter case.
    ///
    /// A key none of whose lines could be read was read as \a defaultText;
    /// writing that text back is no choice of the user's, and keeps the lines
    /// as they were.
    /// A text equal to the one stored keeps its line as it was too.
    void write(const QString &key, const QString &text, const QString &defaultText = QString());

    /// \brief Writes pending changes to disk; false when the file could not be
    /// written.
    bool sync();

    /// \brief The path of the INI file behind the store.
    QString fileName() const;

    /// \brief The per-user settings file, ~/.config/trevok/trevok.conf on Linux.
    static QString userFile();

private:
    /// \brief One write since the last sync, replayed over the file as it is then.
    struct Write {
        QString key;
        QString text;
        QString defaultText;
    };

    /// Reads the file again; false when it is there but cannot be read.
    bool reload();

    QString m_path;
    /// The file as last read or written, with the writes since.
    QList<ini::Line> m_lines;
    QList<Write> m_writes;
};
