#pragma once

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

/// \brief Opens a book file for this work. Read-write opening rolls back a
/// journal a crash left before anything is read; another program's lock is
/// waited for as long as a start waits for it.
sqlite::DbHandle open(const QString &path, bool forWriting, QString *error);

/// The sections of an edition in reading order, by their text, with the reader's notes.
struct Sections {
    QList<qint64> ids;
    QList<quint64> keys;
    QList<int> pages;
    /// Every section with a note (any text that is not only blanks), by ID.
    QHash<qint64, QString> notes;
};

/// \brief Reads every section; progress, when given, is told the share read (0 to 100).
std::optional<Sections> readSections(sqlite3 *db, QString *error, const std::function<void(int)> &progress = {});

/// \brief A digest of the whole text a reader sees (every section's page, part
/// and text in reading order), notes aside: two books with equal digests show the same book.
std::optional<QString> textDigest(sqlite3 *db, QString *error);

/// \brief The first characters of every section's text in reading order (as
/// many as a list shows of it, and some to spare); empty when they cannot be read.
QStringList openings(sqlite3 *db);

/// One section's text; nothing when it cannot be read.
std::optional<QString> body(sqlite3 *db, qint64 id);

/// The identity of the installed file whose text the copy was last found to hold; empty when none is recorded.
QString recordedOrigin(sqlite3 *db);
bool recordOrigin(sqlite3 *db, const QString &identity, QString *error);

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

bool writeNews(sqlite3 *db, const News &news, QString *error);
/// The news the copy holds, if any.
std::optional<News> readNews(sqlite3 *db);
bool clearNews(sqlite3 *db, QString *error);

} // namespace editionstore
