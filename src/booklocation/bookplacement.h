#pragma once

#include "booklocation/bookcandidates.h"

#include <QString>
#include <optional>

/// \brief Where the book found at a candidate path is opened from.
///
/// An installed copy (in a system data folder or the installation's share
/// folder) and a book that cannot be written are copied to the user's data
/// folder first, so that notes can be written; the original is never
/// modified, and is opened for reading only when no copy of it can be made.
/// Any other book is used where it was found.
struct BookPlacement {
    QString path; ///< the file to open
    /// The book to copy to path before it is opened; empty when path is there to be opened.
    QString copyFrom;
    bool copied = false; ///< a copy was made for this user
    /// Only to be read: the original of a copy that could not be made.
    bool readOnly = false;
    QString error; ///< why a needed copy failed (the original is then opened for reading)
    /// The book whose new editions the user's copy takes: the installed book,
    /// or the read-only book named on the command line; empty when path is
    /// not the user's copy or nothing is installed.
    QString follows;
    /// \brief A book kept in a Jet database (jetbook), never opened itself:
    /// the user's copy is made from it when copyFrom names it, and otherwise
    /// takes the notes written into it since. When it is path itself, it
    /// stands where the copy would, and cannot be taken.
    QString jetBook;
};

/// \brief Decides where the book found at \a found is opened from, without
/// copying it: a copy still to be made is named by copyFrom. The folder of
/// the user's copy is made, so that the lock beside the copy can be taken
/// before the copy is made.
BookPlacement choosePlacement(const QString &found, const BookPlaces &places);

/// \brief Makes the copy that \a placement waits for. A copy that exists by
/// now (another start made it) is used as it is, never replaced; a copy that
/// cannot be made leaves the original to be opened for reading, with the cause
/// in error.
void makeCopy(BookPlacement &placement);

/// \brief The first candidate book that exists, placed by choosePlacement
/// (a copy still to be made is only named); nothing when there is none.
std::optional<BookPlacement> locateBook(const BookPlaces &places);

/// \brief Where the book named on the command line is opened from: where it
/// stands when it can be written; otherwise (an installed book, or one that
/// is read-only, as the build's is) through the user's own copy, as an
/// installed book found by locateBook is, and that copy follows it: a changed
/// text of it is taken in as a new edition.
BookPlacement placeNamedBook(const QString &named, const BookPlaces &places);

/// What the user is told when locateBook found nothing: the program cannot start.
QString bookNotFoundMessage();

/// choosePlacement and makeCopy at once.
BookPlacement placeBookForWriting(const QString &found, const BookPlaces &places);

/// The user's own copy of the book.
QString userBookPath(const BookPlaces &places);

/// The installed book (in a system data folder or the installation's share
/// folder) that would be found first; empty when none is installed.
QString installedBook(const BookPlaces &places);

/// \brief Gives the file \a from the name \a to, unless a file has that
/// name already; false with the cause in *error.
bool moveIntoPlace(const QString &from, const QString &to, QString *error);

/// \brief Copies source to target through a temporary file beside target, so
/// that target is never a half copy; the copy is the user's alone to read and
/// write, and a file already at target is never replaced. False with the
/// cause in *error, in the user's words (no room on the disk, no right to
/// the folder), when that failed.
bool copyWhole(const QString &source, const QString &target, QString *error);
