#pragma once

#include "bookdb/editionstore.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

/// \brief A new edition of the installed book, taken into the user's copy
/// without losing a note or putting one beside another section's text.
namespace editionupgrade {

/// \brief The identity of a file as it stands now (device, inode, size, time
/// of change): another file, or the same one rewritten, has another.
QString fileIdentity(const QString &path);

/// \brief A step's progress (0 to 100) told as its share, from \a from to \a to,
/// of the whole work's progress; nothing when no progress is asked for.
std::function<void(int)> share(const std::function<void(int)> &progress, int from, int to);

/// Whether the installed book holds another text than the user's copy.
enum class Edition {
    Same, ///< the copy holds the installed text
    New, ///< the installed text differs: a new edition to take
    Unknown, ///< one of the two could not be read (see error); nothing was changed
};

struct Check {
    Edition edition = Edition::Same;
    QString error;
};

/// \brief Whether the copy was last found to hold the text of the installed
/// file as it stands now: a cheap look (no text is read) that spares the full
/// comparison on every start on which nothing changed.
bool unchangedSinceLastLook(const QString &installed, const QString &userCopy);

/// \brief Records that the copy holds the installed file's text as it stands
/// now (the copy was just made from it); false when the copy cannot be written.
bool rememberOrigin(const QString &installed, const QString &userCopy);

/// \brief Compares the installed book's text with the copy's, whatever tool
/// made either; the copy remembers the installed file it was last found equal
/// to, so that a start that finds that file unchanged reads no text. A journal
/// a crash left beside the copy is rolled back first, and another program's
/// lock is waited for; a copy that still cannot be read is never taken for an
/// older edition.
Check check(const QString &installed, const QString &userCopy);

/// The steps of an upgrade, in order; a crash after any of them leaves the old
/// copy or the complete new one in the copy's place.
enum class Step {
    NotesRead, ///< the sections and notes of the old copy are read
    NewCopyWritten, ///< the new edition, with the notes and highlights placed and the news of it, waits under a
                    ///< name of its own
    SetAsideWritten, ///< the notes and highlights that could not be placed are in a text file
    BackupMade, ///< the old copy has a dated name too
    Replaced, ///< the new copy has the copy's name
};

/// What an upgrade did.
struct Result {
    bool upgraded = false;
    /// Notes that stay beside their text, unchanged in the new edition.
    int unchanged = 0;
    /// Pages (in the new edition) of the notes that now stand beside corrected text.
    QList<int> correctedPages;
    /// Notes whose text is gone or changed beyond recognition: written to setAsideFile, not into the book.
    int setAside = 0;
    /// Highlights that stay on their words, wherever these now stand in their section.
    int highlightsCarried = 0;
    /// Highlights whose section or words are gone: written to setAsideFile with the notes.
    int highlightsSetAside = 0;
    QString setAsideFile;
    /// The old copy, kept under a dated name beside the new one.
    QString backup;
    /// The sections kept by ID that were asked about: old ID to new ID, 0 when gone.
    QMap<qint64, qint64> moves;
    /// Why the upgrade did not happen (the copy was left as it was).
    QString error;
};

/// \brief Replaces the user's copy by the installed book's edition, placing
/// every note by its section's text.
///
/// The two editions are aligned by their sections' text: a note stays with
/// unchanged text wherever it now stands, goes with a corrected section that
/// stands in the same place and is still recognisably the same text, and is
/// otherwise written, in the notes' text format (which File > Import Notes
/// reads), to "trevok-notes-set-aside-<date>.txt" beside the copy. A highlight
/// goes with its section when that is matched and still holds its words
/// (bookhighlights::placeWords: where they stood, else nearest), and is
/// otherwise set aside in the same file, under its section. The old copy
/// is kept as "trevok-<date>.mdb". The IDs in \a keptIds (bookmarks, the last
/// section read) are followed the same way into Result::moves. The new copy
/// holds the news of what was done (editionstore::readNews) until the reader
/// has told it. The copy's name holds the old copy or the complete new one at
/// every moment. \a progress, when given, is told the share done (0 to 100),
/// from the thread the upgrade runs on; \a afterStep is called after each step
/// (a test stops there).
Result upgrade(const QString &installed, const QString &userCopy, const QList<qint64> &keptIds, const QDate &today,
               const std::function<void(int)> &progress = {}, const std::function<void(Step)> &afterStep = {});

/// \brief What the reader is told of an upgrade: a few lines of what was done
/// and what was kept, and the details (paths, reasons) on demand.
struct Message {
    /// What was done.
    QString heading;
    /// A line for each kind of the reader's own: "Notes: 4 kept, 1 set aside."
    QStringList counts;
    /// Where what was set aside is kept, one line.
    QStringList remarks;
    /// The reasons and the paths, in paragraphs.
    QString details;

    /// The lines to show: the heading, the counts, the remarks, a blank line between each part.
    QString text() const;

    friend bool operator==(const Message &, const Message &) = default;
};

/// \brief The message that tells what an upgrade did with the notes and
/// highlights, naming the set-aside file wherever anything was set aside.
Message resultMessage(const Result &result);

/// The message as the new copy keeps it until the reader is told (editionstore::News::message).
QString keptMessage(const Message &message);
/// \brief The message a copy kept; one an earlier version kept, a plain text, is all heading.
Message messageKept(const QString &kept);

/// What became of the bookmarks with the edition, for its message.
struct BookmarksAfter {
    /// The bookmarks that stand at their text.
    int kept = 0;
    /// Those whose section's text is gone, each as "Description" (page N).
    QStringList gone;
};

/// \brief The message with a line of what became of the bookmarks, and the
/// gone ones named in the details; as it was for a reader without bookmarks.
Message withBookmarks(Message message, const BookmarksAfter &bookmarks);

/// The message that tells why a new edition, found installed, could not be taken.
QString failureMessage(const QString &userCopy, const QString &error);

/// \brief The message that tells why the copy could not be compared with the
/// installed book (Edition::Unknown): whether a new edition is installed is
/// not known, and nothing was changed.
QString checkFailureMessage(const QString &userCopy, const QString &error);

} // namespace editionupgrade
