#pragma once

#include "bookdb/jetorigin.h"
#include "notes/notescollection.h"

#include <QString>
#include <functional>

/// \brief The user's own copy of a book kept in a Jet database: made from
/// it once, with every note, and told of the notes written into it since.
/// The Jet file is only ever read.
namespace jetcopy {

/// The Jet file as it stands now; its digest too when \a withDigest (the whole file is read for it).
jetorigin::Origin originNow(const QString &jet, bool withDigest);

/// What making the copy did.
struct Made {
    bool made = false;
    int sections = 0;
    /// The notes taken, each beside its text.
    int notes = 0;
    /// Why the copy was not made (as jetbook::Read gives it); nothing was changed.
    QString error;
};

/// \brief Makes the user's copy at \a copy from the Jet book at \a jet:
/// every section's text and note, and what the copy remembers of the Jet
/// file (its identity and every note taken). The copy is written under a
/// name of its own and given its name only when whole; a file already
/// there is never replaced. \a progress, when given, is told the share done.
Made makeCopy(const QString &jet, const QString &copy, const std::function<void(int)> &progress = {});

/// \brief The Jet file to look at for notes written into it since: \a jet,
/// or when none is given the one the copy was last taken from or looked at,
/// if it still stands there. Empty when there is none, or when the copy was
/// last found to hold what it holds as it stands now: a cheap look, which
/// reads no text.
QString changedJetBook(const QString &copy, const QString &jet);

/// What a look at a Jet file that changed since found.
struct Look {
    enum class Outcome {
        SameBytes, ///< rewritten as it was: nothing new
        Read, ///< read: notes holds its notes not taken before (maybe none)
        Failed, ///< the file could not be read now (see error)
    };
    Outcome outcome = Outcome::Failed;
    notescollection::FileNotes notes;
    /// The Jet file as looked at, to be remembered once what it holds is settled.
    jetorigin::Origin origin;
    QString error;
};

/// \brief Looks at a Jet file that changed since the last look: reads it
/// unless its bytes are as they were, and gives the notes the copy has not
/// taken from a Jet book yet.
Look look(const QString &jet, const QString &copy, const std::function<void(int)> &progress = {});

/// \brief Records in the copy that the Jet file was looked at as \a origin,
/// and that the notes of \a tokens are taken; false (and why) when the copy cannot be written.
bool remember(const QString &copy, const jetorigin::Origin &origin, const QStringList &tokens, QString *error);

/// What the first start on a Jet book tells once the first page is shown.
QString madeMessage(const QString &jet, const QString &copy, const Made &made);

/// Why a Jet book cannot be taken, naming it; nothing was changed.
QString failureMessage(const QString &jet, const QString &error);

} // namespace jetcopy
