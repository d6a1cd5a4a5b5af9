#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

/// \brief A new edition of the installed book, taken into the user's copy
/// without losing a note.
namespace editionupgrade {

/// The edition a book file records, or nothing when it records none or cannot be read.
std::optional<QString> editionOf(const QString &bookPath);

/// \brief Whether the user's copy should take the installed book's edition:
/// the installed book records an edition, and the copy another or none.
bool isNewer(const QString &installed, const QString &userCopy);

/// The steps of an upgrade, in order; a crash after any of them leaves the old
/// copy or the complete new one in the copy's place.
enum class Step {
    NotesRead, ///< the notes of the old copy are read
    NewCopyWritten, ///< the new edition, with the notes carried over, waits under a name of its own
    SetAsideWritten, ///< the notes that could not be carried over are in a text file
    BackupMade, ///< the old copy has a dated name too
    Replaced, ///< the new copy has the copy's name
};

/// What an upgrade did.
struct Result {
    bool upgraded = false;
    /// Notes carried over to their sections in the new edition.
    int carried = 0;
    /// Notes whose section is gone, or whose text changed beyond recognition:
    /// written to setAsideFile, not into the book.
    int setAside = 0;
    QString setAsideFile;
    /// The old copy, kept under a dated name beside the new one.
    QString backup;
    /// Why the upgrade did not happen (the copy was left as it was).
    QString error;
};

/// \brief Replaces the user's copy by the installed book's edition, carrying
/// every note over by section ID.
///
/// The old copy is kept as "trevok-<date>.mdb" beside it. A note whose
/// section is gone, or whose section's text changed beyond recognition, is not
/// carried over but written, in the notes' text format (which File > Import
/// Notes reads), to "trevok-notes-set-aside-<date>.txt" beside the backup. The
/// copy's name holds the old copy or the complete new one at every moment.
/// afterStep, when given, is called after each step (a test stops there).
Result upgrade(const QString &installed, const QString &userCopy, const QDate &today,
               const std::function<void(Step)> &afterStep = {});

/// The message that tells the user what an upgrade did, or why it could not be done.
QString resultMessage(const QString &userCopy, const Result &result);

/// \brief Whether a section's text, as it stands in the new edition, is still
/// the one a note was written for: most of its words are the same.
bool stillRecognisable(const QString &oldText, const QString &newText);

} // namespace editionupgrade
