/*
 * Makes the user's copy of a book kept in a Jet file, and later finds the notes written into that
 * file since. makeCopy reads the book, fills a staging file, records the origin and the note
 * tokens in it and gives it its final name last. For later looks, changedJetBook compares file
 * identities only, while look compares digests and reads the rows when these differ. look writes
 * nothing: what it found is kept only once remember records it.
 */
#include "booklocation/jetcopy.h"

#include "bookdb/bookschema.h"
#include "bookdb/bookwriter.h"
#include "bookdb/jetbook.h"
#include "booklocation/bookplacement.h"
#include "booklocation/editionupgrade.h"
#include "notes/jetnotes.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace jetcopy {

namespace {

// Reads the whole file. The result is empty when the file cannot be opened or read, so two empty
// digests must not be taken for equal files.
QString digestOf(const QString &path)
{
    QFile file(path);
    QCryptographicHash digest(QCryptographicHash::Sha1);
    if (!file.open(QIODevice::ReadOnly) || !digest.addData(&file))
        return QString();
    return QString::fromLatin1(digest.result().toHex());
}

// The fixed English locale groups digits the same way on every system: 12345 reads "12,345".
QString number(qint64 value) { return QLocale(QLocale::English).toString(value); }

} // namespace

jetorigin::Origin originNow(const QString &jet, bool withDigest)
{
    // The path is kept absolute, so that changedJetBook can find the file again from another
    // working directory.
    return {QFileInfo(jet).absoluteFilePath(), editionupgrade::fileIdentity(jet),
            withDigest ? digestOf(jet) : QString()};
}

Made makeCopy(const QString &jet, const QString &copy, const std::function<void(int)> &progress)
{
    Made made;
    // Looked at before it is read: a Jet file written to meanwhile is another at the next start.
    const jetorigin::Origin origin = originNow(jet, true);
    // Reading has the first 70 of the 100 parts of the progress: half read is told as 35.
    const jetbook::Read read = jetbook::read(jet, editionupgrade::share(progress, 0, 70));
    if (!read.error.isEmpty()) {
        made.error = read.error;
        return made;
    }
    const notescollection::FileNotes notes = jetnotes::notesOf(read.rows);
    // A copy left half made by a start that was cut short is this work's own: it is made again.
    const QString staging = copy + QStringLiteral(".jet");
    // The failures after reading leave through here: the staging file and its journal are removed,
    // and made.made is still false.
    const auto fail = [&](const QString &why) {
        QFile::remove(staging);
        QFile::remove(staging + QStringLiteral("-journal"));
        made.error = why;
        return made;
    };
    QString error;
    // The copy is the user's alone to read and write, as a copy of an installed book is.
    if (!writeBook(staging, read.rows, &error)
        || !QFile::setPermissions(staging, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return fail(QStringLiteral("your copy could not be written: ") + error);
    if (progress)
        progress(90);
    {
        // The tokens of all the notes just copied are recorded as taken, so that a later look does
        // not offer them again. This comes before the move, so a copy under its final name already
        // knows its origin. The block ends the life of the file object before the file is moved.
        jetorigin::OriginFile file(staging, true, &error);
        if (!file.isOpen() || !file.record(origin, jetnotes::tokensOf(notes.entries), &error))
            return fail(QStringLiteral("your copy could not be written: ") + error);
    }
    if (!moveIntoPlace(staging, copy, &error))
        return fail(QStringLiteral("your copy could not be given its name: ") + error);
    if (progress)
        progress(100);
    made.made = true;
    made.sections = int(read.rows.size());
    made.notes = int(notes.entries.size());
    return made;
}

QString changedJetBook(const QString &copy, const QString &jet)
{
    const jetorigin::OriginFile file(copy, false, nullptr);
    const std::optional<jetorigin::Origin> recorded = file.origin();
    // A book given by the caller wins; the recorded path serves only when none is given.
    QString book = jet;
    if (book.isEmpty() && recorded && QFileInfo(recorded->path).isFile())
        book = recorded->path;
    if (book.isEmpty())
        return QString();
    const QString identity = editionupgrade::fileIdentity(book);
    // An empty identity never counts as unchanged, and neither does a copy without a recorded
    // origin: in both cases the book is returned to be looked at.
    return !identity.isEmpty() && recorded && recorded->identity == identity ? QString() : book;
}

Look look(const QString &jet, const QString &copy, const std::function<void(int)> &progress)
{
    // The outcome starts as Failed, so the early returns below need to set only the error.
    Look look;
    look.origin = originNow(jet, true);
    QString error;
    const jetorigin::OriginFile file(copy, false, &error);
    if (!file.isOpen()) {
        look.error = QStringLiteral("your copy cannot be read: ") + error;
        return look;
    }
    const std::optional<jetorigin::Origin> recorded = file.origin();
    // A file rewritten with the same bytes has another identity but the same digest, and its rows
    // need not be read. The test for empty keeps a digest that could not be made from matching an
    // empty recorded one.
    if (recorded && !look.origin.digest.isEmpty() && recorded->digest == look.origin.digest) {
        look.outcome = Look::Outcome::SameBytes;
        return look;
    }
    const jetbook::Read read = jetbook::read(jet, progress);
    if (!read.error.isEmpty()) {
        look.error = read.error;
        return look;
    }
    look.notes = jetnotes::notesOf(read.rows, file.takenNotes());
    look.outcome = Look::Outcome::Read;
    return look;
}

bool remember(const QString &copy, const jetorigin::Origin &origin, const QStringList &tokens, QString *error)
{
    jetorigin::OriginFile file(copy, true, error);
    return file.isOpen() && file.record(origin, tokens, error);
}

QString madeMessage(const QString &jet, const QString &copy, const Made &made)
{
    const QString notes = made.notes == 0 ? QStringLiteral("It held no notes.")
        : made.notes == 1                 ? QStringLiteral("Its one note stands beside its text.")
                          : QStringLiteral("Its %1 notes stand beside their text.").arg(number(made.notes));
    return QStringLiteral("The reader has taken the book\r\n") + jet + QStringLiteral("\r\ninto its own copy\r\n")
        + copy + QStringLiteral("\r\n\r\n") + number(made.sections) + QStringLiteral(" sections. ") + notes
        + QStringLiteral("\r\n\r\nThe book itself was only read, and is left as it was. Your notes are written to "
                         "the copy from now on; notes written into the book later are offered at the next start.");
}

QString failureMessage(const QString &jet, const QString &error)
{
    return QStringLiteral("The book\r\n") + jet + QStringLiteral("\r\ncannot be taken: ") + error
        + QStringLiteral("\r\n\r\nNothing was changed.");
}

} // namespace jetcopy
