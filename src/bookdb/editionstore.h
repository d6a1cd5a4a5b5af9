#pragma once

#include "bookdb/bookhighlights.h"
#include "bookdb/sqlite.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

/// \brief What an edition of the book holds, read and written for taking a new
/// edition into the user's copy: the sections by their text, the notes, where
/// the copy's text came from, and the news of an edition taken.
namespace editionstore {

/// The sections of an edition in reading order, by their text, with the reader's notes.
struct Sections {
    QList<qint64> ids;
    QList<quint64> keys;
    QList<int> pages;
    /// Every section with a note (any text that is not only blanks), by ID.
    QHash<qint64, QString> notes;
    /// Every highlight, in reading order (none for a book never highlighted).
    QList<bookhighlights::Highlight> highlights;
};

/// \brief Reads every section; progress, when given, is told the share read (0 to 100).
std::optional<Sections> readSections(sqlite3 *db, QString *error, const std::function<void(int)> &progress = {});

/// \brief The first characters of every section's text in reading order (as
/// many as a list shows of it, and some to spare); empty when they cannot be read.
QStringList openings(sqlite3 *db);

/// One section's text; nothing when it cannot be read.
std::optional<QString> body(sqlite3 *db, qint64 id);

/// What taking a new edition did, for the reader to tell and to act on.
struct News {
    /// The message for the user.
    QString message;
    /// The folder that holds the old copy and the set-aside notes.
    QString folder;
    /// Sections the reader keeps by ID (bookmarks, the last one read): old ID to
    /// new ID, 0 when the section is no longer in the book.
    QMap<qint64, qint64> moves;
    /// Tells this news from any other, so that moving the bookmarks is done once.
    QString token;

    friend bool operator==(const News &, const News &) = default;
};

/// \brief A book file opened for this work: the user's copy, the installed
/// book, or a new copy being made from it; closed when it goes.
class EditionFile {
public:
    /// \brief Opens the file (isOpen says whether it could be, *error why not).
    /// Read-write opening rolls back a journal a crash left before anything is
    /// read; another program's lock is waited for as long as a start waits for it.
    EditionFile(const QString &path, bool forWriting, QString *error);

    bool isOpen() const { return m_db != nullptr; }
    void close() { m_db.reset(); }

    /// Every section, as editionstore::readSections reads them.
    std::optional<Sections> readSections(QString *error, const std::function<void(int)> &progress = {}) const;
    /// \brief A digest of the whole text a reader sees (every section's page, part
    /// and text in reading order), notes aside: two books with equal digests show the same book.
    std::optional<QString> textDigest(QString *error) const;
    /// The first characters of every section's text, as editionstore::openings reads them.
    QStringList openings() const;
    /// One section's text; nothing when it cannot be read.
    std::optional<QString> body(qint64 id) const;

    /// The identity of the installed file whose text the copy was last found to hold; empty when none is recorded.
    QString recordedOrigin() const;
    bool recordOrigin(const QString &identity, QString *error);

    /// The news the copy holds, if any.
    std::optional<News> readNews() const;
    bool clearNews(QString *error);

    /// \brief Makes this file the new edition of the user's copy: sets the notes
    /// carried over by section ID, makes the highlights carried over its only
    /// ones, and records the installed file it holds and the news of it, all in
    /// one transaction, on the disk in full before it returns true. False (and
    /// why in *error) leaves the file as it was.
    bool takeCarriedOver(const QMap<qint64, QString> &notes, const QList<bookhighlights::Highlight> &highlights,
                         const QString &origin, const News &news, QString *error);

private:
    sqlite::DbHandle m_db;
};

} // namespace editionstore
