#pragma once

#include "bookdb/sqlite.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

/// \brief What the user's copy remembers of the Jet books its text and notes
/// were taken from, kept in the copy itself: the Jet file as last looked at,
/// and every note taken from one. A later start tells from this alone that
/// the Jet file is as it was, and which of its notes are new since.
namespace jetorigin {

/// The Jet file as it was when last looked at.
struct Origin {
    QString path;
    /// Device, inode, size and time of change: another file, or the same one rewritten, has another.
    QString identity;
    /// A digest of the file's bytes: a file rewritten as it was has the same.
    QString digest;

    friend bool operator==(const Origin &, const Origin &) = default;
};

/// \brief A note as taken from a Jet book: the key of its section's text and a digest of the note,
/// the same wherever the section stands.
QString noteToken(quint64 textKey, const QString &note);

/// The tables, made in a copy that has none yet.
inline constexpr const char *OriginTablesSql =
    "CREATE TABLE IF NOT EXISTS tblJetOrigin(path TEXT NOT NULL, identity TEXT NOT NULL, digest TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS tblJetNotesTaken(token TEXT PRIMARY KEY) WITHOUT ROWID";

/// \brief The user's copy, opened for this work; closed when it goes.
class OriginFile {
public:
    /// Opens the copy (isOpen says whether it could be, *error why not); another program's lock is waited for.
    OriginFile(const QString &copy, bool forWriting, QString *error);

    bool isOpen() const { return m_db != nullptr; }

    /// The Jet file last looked at; nothing for a copy that was never taken from one.
    std::optional<Origin> origin() const;
    /// The tokens of every note taken so far.
    QSet<QString> takenNotes() const;
    /// \brief Records the Jet file as looked at now (when \a origin is given)
    /// and adds \a taken to the notes taken, in one transaction; false (and
    /// why in *error) leaves the copy as it was.
    bool record(const std::optional<Origin> &origin, const QStringList &taken, QString *error);

private:
    sqlite::DbHandle m_db;
};

} // namespace jetorigin
