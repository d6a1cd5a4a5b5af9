/*
 * Brings the user's copy of the book up to a newly installed edition, carrying over the notes and
 * highlights that can still be placed and keeping the others in a file beside the copy. A cheap
 * comparison of file identities comes first, and the texts are digested only when it settles
 * nothing. The upgrade then reads both books, plans where everything goes, and builds the new copy
 * under a staging name in the user's folder. The set-aside file and the backup are written before
 * the staging file is renamed over the user's copy, so a run cut short leaves that copy in place
 * and the next run can take up the files already made. The outcome is worded as a message of four
 * parts, which is stored inside the new copy and can be read back from there.
 */
#include "booklocation/editionupgrade.h"

#include "app/fileexists.h"
#include "app/workpool.h"
#include "bookdb/sectionalignment.h"
#include "booklocation/bookplacement.h"
#include "notes/notescollection.h"
#include "notes/notesimport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <QtConcurrentRun>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace editionupgrade {

namespace {

/// The old copy under a second, dated name: a hard link where the folder
/// allows one, otherwise a whole copy.
/// A backup of userCopy made by a run of the upgrade that was cut short
/// before it replaced the copy: a "trevok-<date>.mdb" of the folder that is
/// the copy itself under another name. Empty when there is none.
QString earlierBackup(const QString &folder, const QString &userCopy)
{
    // Device and inode together identify a file, so an equal pair means a second name of the same
    // file, as the hard link made by keepBackup is.
    struct stat copy { };
    if (::stat(QFile::encodeName(userCopy).constData(), &copy) != 0)
        return QString();
    const QDir dir(folder);
    // The pattern must go on matching the name upgrade() gives a backup, "trevok-" and the date
    // and ".mdb"; otherwise a rerun would not find the link and would make another. Sorted by
    // name, so the first match is the same on every run.
    for (const QString &name : dir.entryList({QStringLiteral("trevok-*.mdb")}, QDir::Files, QDir::Name)) {
        struct stat other { };
        if (::stat(QFile::encodeName(dir.filePath(name)).constData(), &other) == 0 && other.st_dev == copy.st_dev
            && other.st_ino == copy.st_ino)
            return dir.filePath(name);
    }
    return QString();
}

// Must run before the rename in upgrade(): the link keeps the old file alive under its second name
// once the user's copy points to the new one. A backup already there counts as done, which is the
// case when earlierBackup found it.
bool keepBackup(const QString &userCopy, const QString &backup, QString *error)
{
    if (QFileInfo::exists(backup))
        return true;
    if (::link(QFile::encodeName(userCopy).constData(), QFile::encodeName(backup).constData()) == 0)
        return true;
    // Reached when the folder takes no hard link; the backup is then a separate file, and
    // copyWhole gives the cause in *error if that fails too.
    return copyWhole(userCopy, backup, error);
}

/// Makes a rename in folder survive a power cut.
void syncFolder(const QString &folder)
{
    // The rename changes the folder's entries, not the file's content, so it is the folder that is
    // flushed. Failures are ignored: the copy has been replaced by then, and nothing could be
    // undone.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

const QString SetAsideIntro = QStringLiteral(
    "Notes set aside when a new edition of the book came: the text they were written beside is no longer in it, "
    "or has changed beyond recognition. Each stands under its section as it was; File > Import Notes places them "
    "again if their text comes back.");

const QString SetAsideWithHighlightsIntro = QStringLiteral(
    "Notes and highlights set aside when a new edition of the book came: the text they were written beside, or the "
    "words highlighted, are no longer in it, or have changed beyond recognition. Each stands under its section as it "
    "was; File > Import Notes places them again if their text comes back.");

/// Whatever the new copy will hold of the old one: notes and highlights placed, the rest set aside, kept sections
/// followed.
struct Plan {
    // Keyed by the section's ID in the new edition, not the one it had in the old copy.
    QMap<qint64, QString> notes;
    // Section IDs, offsets and words all refer to the new edition's text.
    QList<bookhighlights::Highlight> highlights;
    // In the order of the old copy's sections, followed by the highlights whose section the old
    // copy did not hold.
    QList<notescollection::Entry> setAside;
};

// Decides for every note and highlight of the old copy whether it is placed or set aside, and
// fills the counts, corrected pages and moves in result. Nothing is written to either book, but
// section texts are fetched from both while it runs, so both must still be open.
Plan planNotes(const editionstore::EditionFile &oldCopy, const editionstore::Sections &before,
               const editionstore::EditionFile &newEdition, const editionstore::Sections &after,
               const QList<qint64> &keptIds, Result &result)
{
    const auto bodyOf = [](const editionstore::EditionFile &file, qint64 id) {
        return file.body(id).value_or(QString());
    };
    // The result is used by position: matches[i] belongs to the old section i, and its "to" is an
    // index into the new sections, negative when the section has no counterpart. The callback gets
    // indices too and fetches the two bodies only when the alignment asks for a comparison.
    const QList<sectionalignment::Match> matches = sectionalignment::align(before.keys, after.keys, [&](int i, int j) {
        return sectionalignment::stillRecognisable(bodyOf(oldCopy, before.ids[i]), bodyOf(newEdition, after.ids[j]));
    });
    QHash<qint64, int> indexOf;
    for (int i = 0; i < before.ids.size(); ++i)
        indexOf.insert(before.ids[i], i);
    // Grouped by section so that the loop below handles a section's note and highlights together;
    // highlights whose section ID is unknown to the old copy wait in withoutSection.
    QHash<qint64, QList<bookhighlights::Highlight>> highlightsOf;
    QList<bookhighlights::Highlight> withoutSection;
    for (const bookhighlights::Highlight &highlight : before.highlights)
        (indexOf.contains(highlight.sectionId) ? highlightsOf[highlight.sectionId] : withoutSection).append(highlight);

    Plan plan;
    for (int i = 0; i < before.ids.size(); ++i) {
        const auto note = before.notes.constFind(before.ids[i]);
        const QList<bookhighlights::Highlight> highlights = highlightsOf.value(before.ids[i]);
        if (note == before.notes.cend() && highlights.isEmpty())
            continue;
        const sectionalignment::Match &match = matches[i];
        // The keys of the sections before and after go into the set-aside entry along with the
        // section's own; the first section has none before it and the last none after it.
        const auto neighbour = [&before](int k) {
            return k >= 0 && k < before.keys.size() ? std::optional<quint64>(before.keys[k]) : std::nullopt;
        };
        const QString oldBody = bodyOf(oldCopy, before.ids[i]);
        // Prepared for each section that has a note or a highlight, but added to the plan only if
        // something ends up in it. One entry can thus hold both the note and the highlights that
        // found no place.
        notescollection::Entry aside{before.ids[i],
                                     before.pages[i],
                                     notescollection::sectionStartOf(oldBody),
                                     QString(),
                                     notescollection::TextPlace{before.keys[i], neighbour(i - 1), neighbour(i + 1)},
                                     QString(),
                                     {}};
        if (note != before.notes.cend()) {
            if (match.to < 0) {
                aside.note = *note;
                ++result.setAside;
            } else {
                // Of the old section i, only the note's text is kept; its new home is the ID at
                // match.to. With match.to = 12 the note is filed under after.ids[12], and if that
                // text was corrected, after.pages[12] is what the user is told.
                plan.notes.insert(after.ids[match.to], *note);
                if (match.corrected)
                    result.correctedPages.append(after.pages[match.to]);
                else
                    ++result.unchanged;
            }
        }
        // A highlight stays on its words where its section went, wherever in the section they now stand.
        const QString newBody =
            match.to >= 0 && !highlights.isEmpty() ? bodyOf(newEdition, after.ids[match.to]) : QString();
        for (const bookhighlights::Highlight &highlight : highlights) {
            // A highlight needs more than a matched section: its words must be found in the new
            // body as well. A note can therefore be carried while a highlight of the same section
            // is set aside.
            const std::optional<bookhighlights::Span> span =
                match.to >= 0 ? bookhighlights::placeWords(newBody, highlight.words, highlight.start) : std::nullopt;
            if (!span) {
                bookhighlights::Highlight kept = highlight;
                // The row number belongs to the old copy's table and means nothing outside it, so
                // it is cleared here and in the carried highlight below.
                kept.rowId = 0;
                aside.highlights.append(kept);
                // Set aside with the sentence it stood in, which the new edition no longer has.
                if (const auto sentence = notescollection::sentenceIn(oldBody, kept))
                    aside.sentences.append(*sentence);
                continue;
            }
            bookhighlights::Highlight carried = highlight;
            carried.rowId = 0;
            carried.sectionId = after.ids[match.to];
            carried.start = span->start;
            carried.length = span->length;
            // Taken again from the new body, so that the stored words are exactly what the stored
            // start and length cover.
            carried.words = newBody.mid(span->start, span->length);
            plan.highlights.append(carried);
        }
        if (!aside.note.isEmpty() || !aside.highlights.isEmpty())
            plan.setAside.append(aside);
    }
    // A highlight of a section the old copy no longer held has no text to follow: kept under its section's ID.
    for (const bookhighlights::Highlight &highlight : withoutSection) {
        // Neighbouring highlights of the same lost section share one entry. Sections 7, 7, 9 give
        // two entries; 7, 9, 7 give three, since only the last entry is looked at. Without a text
        // there is no page, section start or place to record.
        if (plan.setAside.isEmpty() || plan.setAside.constLast().id != highlight.sectionId
            || plan.setAside.constLast().place)
            plan.setAside.append({highlight.sectionId, 0, QString(), QString(), std::nullopt, QString(), {}});
        plan.setAside.last().highlights.append(highlight);
        plan.setAside.last().highlights.last().rowId = 0;
    }
    // Each highlight is either carried or set aside, so the second count is the remainder: of 5
    // highlights with 3 carried, 2 are set aside, those without a section included.
    result.highlightsCarried = int(plan.highlights.size());
    result.highlightsSetAside = int(before.highlights.size()) - result.highlightsCarried;
    // A kept ID maps to its section's new ID, or to 0 when the section has no counterpart. An ID
    // the old copy did not hold gets no entry at all, so a missing entry and a 0 mean different
    // things.
    for (qint64 id : keptIds) {
        const auto found = indexOf.constFind(id);
        if (found != indexOf.cend())
            result.moves.insert(id, matches[*found].to >= 0 ? after.ids[matches[*found].to] : 0);
    }
    return plan;
}

} // namespace

// Maps a step's own 0 to 100 onto a part of the whole: with from 0 and to 60, a report of 25 is
// passed on as 15. The division is in whole numbers and drops the fraction.
std::function<void(int)> share(const std::function<void(int)> &progress, int from, int to)
{
    // An empty function in gives an empty one out, so the receiver can still test whether there is
    // anyone to report to.
    if (!progress)
        return {};
    return [progress, from, to](int percent) { progress(from + (to - from) * percent / 100); };
}

// Tells whether a file was replaced or rewritten without reading it: device, inode, size and
// modification time joined into one text, meant only to be compared for equality. Empty when the
// file cannot be examined, so callers must test for that before they compare or record it.
QString fileIdentity(const QString &path)
{
    struct stat info { };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QString();
    return QStringLiteral("%1:%2:%3:%4.%5")
        .arg(quint64(info.st_dev))
        .arg(quint64(info.st_ino))
        .arg(qint64(info.st_size))
        .arg(qint64(info.st_mtim.tv_sec))
        .arg(qint64(info.st_mtim.tv_nsec));
}

// The cheap test, which reads no text of either book. False covers every doubtful case as well,
// such as a copy that cannot be opened, so it means "look closer" and not "a new edition came".
bool unchangedSinceLastLook(const QString &installed, const QString &userCopy)
{
    const QString identity = fileIdentity(installed);
    // Opened for writing: a journal a crash left is rolled back before anything is read.
    const editionstore::EditionFile copy(userCopy, true, nullptr);
    return copy.isOpen() && !identity.isEmpty() && copy.recordedOrigin() == identity;
}

// Records the installed file as it now stands without comparing any text. Until that file changes,
// unchangedSinceLastLook and check() take the copy to be up to date with it, so it suits only a
// copy known to match.
bool rememberOrigin(const QString &installed, const QString &userCopy)
{
    const QString identity = fileIdentity(installed);
    editionstore::EditionFile copy(userCopy, true, nullptr);
    return copy.isOpen() && !identity.isEmpty() && copy.recordOrigin(identity, nullptr);
}

// Compares in two stages: the recorded identity first, then digests of both texts. A reinstalled
// book with the same text has a new identity but is not a new edition, and only the second stage
// can tell.
Check check(const QString &installed, const QString &userCopy)
{
    Check result;
    const auto unknown = [&result](const QString &error) {
        result.edition = Edition::Unknown;
        result.error = error;
        return result;
    };
    // Taken before the text is read. If the installed book is replaced during the reading, the
    // identity recorded below is the earlier one, and the next check compares again.
    const QString identity = fileIdentity(installed);
    QString error;
    // Opened for writing: a journal a crash left is rolled back before anything is read.
    editionstore::EditionFile copy(userCopy, true, &error);
    if (!copy.isOpen())
        return unknown(error);
    if (!identity.isEmpty() && copy.recordedOrigin() == identity)
        return result;
    // The two books are read side by side, the installed one in the work pool.
    QString installedError;
    // The task writes to installedError through a reference, so nothing may return, or read that
    // text, before takeResult() below has waited for it.
    QFuture<std::optional<QString>> readingInstalled = QtConcurrent::run(workPool(), [&installed, &installedError] {
        const editionstore::EditionFile source(installed, false, &installedError);
        return source.isOpen() ? source.textDigest(&installedError) : std::nullopt;
    });
    const std::optional<QString> copyText = copy.textDigest(&error);
    const std::optional<QString> installedText = readingInstalled.takeResult();
    if (!installedText)
        return unknown(QStringLiteral("the installed book could not be read: ") + installedError);
    if (!copyText)
        return unknown(error);
    if (*installedText != *copyText) {
        result.edition = Edition::New;
        return result;
    }
    // The same text: remembered, so that the next start reads none. A copy that
    // cannot be written now is compared again next time.
    if (!identity.isEmpty())
        copy.recordOrigin(identity, &error);
    return result;
}

// Returns with upgraded true only when the user's copy has been replaced; otherwise error holds
// the cause. afterStep, if given, is called on the calling thread after each stage is complete.
Result upgrade(const QString &installed, const QString &userCopy, const QList<qint64> &keptIds, const QDate &today,
               const std::function<void(int)> &progress, const std::function<void(Step)> &afterStep)
{
    Result result;
    const auto step = [&afterStep](Step done) {
        if (afterStep)
            afterStep(done);
    };
    const QString folder = QFileInfo(userCopy).absolutePath();
    // A new copy left half made by a crash is the upgrade's own: it is made again.
    const QString staging = userCopy + QStringLiteral(".new");
    // SQLite would apply a leftover journal to the next file of that name, so it goes first. The
    // staging file must go as well, because copyWhole refuses to replace a file already at its
    // target.
    QFile::remove(staging + QStringLiteral("-journal"));
    QFile::remove(staging);
    const QDir folderDir(folder);
    // The six question marks stand for the six characters mkostemp fills in when copyWhole makes
    // its temporary file; the two patterns have to stay the same length.
    for (const QString &partial :
         folderDir.entryList({QFileInfo(staging).fileName() + QStringLiteral(".??????")}, QDir::Files))
        QFile::remove(folderDir.filePath(partial));
    // Removes the staging file only. A set-aside file or a backup written by then stays, and the
    // next run finds and uses it.
    const auto fail = [&result, &staging] {
        QFile::remove(staging);
        return result;
    };

    editionstore::EditionFile oldCopy(userCopy, true, &result.error);
    if (!oldCopy.isOpen())
        return result;
    // While the old copy is read, the new edition is read from where it is
    // installed and copied to the new copy's place, both in the work pool:
    // the copying waits on the disk, the reading on the processor.
    QString copyError;
    QFuture<bool> copying = QtConcurrent::run(
        workPool(), [&installed, &staging, &copyError] { return copyWhole(installed, staging, &copyError); });
    // Each task in the pool has an error text of its own, since this thread may write result.error
    // at the same moment.
    QString newError;
    editionstore::EditionFile newEdition(installed, false, &newError);
    QFuture<std::optional<editionstore::Sections>> readingNew = QtConcurrent::run(workPool(), [&newEdition, &newError] {
        return newEdition.isOpen() ? newEdition.readSections(&newError) : std::nullopt;
    });
    const std::optional<editionstore::Sections> before = oldCopy.readSections(&result.error, share(progress, 0, 60));
    // Must be waited for before newEdition is used again: planNotes fetches section bodies through
    // that same object on this thread.
    const std::optional<editionstore::Sections> after = readingNew.takeResult();
    if (before)
        step(Step::NotesRead);
    // Waited for even when the reading failed. The task refers to local variables, and a copy
    // finished after fail() had run would leave a staging file behind.
    const bool copied = copying.takeResult();
    if (!before)
        return fail();
    if (!after) {
        result.error = QStringLiteral("the installed book could not be read: ") + newError;
        return fail();
    }
    if (!copied) {
        result.error = copyError;
        return fail();
    }
    if (progress)
        progress(80);
    const Plan plan = planNotes(oldCopy, *before, newEdition, *after, keptIds, result);
    newEdition.close();
    if (progress)
        progress(85);
    editionstore::EditionFile newCopy(staging, true, &result.error);
    if (!newCopy.isOpen())
        return fail();

    const QString date = today.toString(Qt::ISODate);
    // A run cut short wrote its set-aside file and its backup already: this
    // run, the same work again, keeps them rather than writing second ones.
    const QString &intro = result.highlightsSetAside > 0 ? SetAsideWithHighlightsIntro : SetAsideIntro;
    QString earlierSetAside;
    if (!plan.setAside.isEmpty()) {
        // Asked with the very entries and introduction that writeSetAside would get. A file found
        // here lends its name to the result, and the writing further down is skipped.
        earlierSetAside = notesimport::sameSetAside(folder, plan.setAside, intro);
        result.setAsideFile = earlierSetAside.isEmpty() ? notesimport::setAsideName(folder, today) : earlierSetAside;
    }
    result.backup = earlierBackup(folder, userCopy);
    if (result.backup.isEmpty())
        result.backup = unusedFileName(folder, QStringLiteral("trevok-") + date, QStringLiteral(".mdb"));
    result.upgraded = true;
    // The message is stored in the new copy, so it is worded before that copy is written. The
    // names of the set-aside file and the backup must therefore be settled above, though both
    // files may only be made later.
    const editionstore::News news{keptMessage(resultMessage(result)), folder, result.moves,
                                  QUuid::createUuid().toString(QUuid::WithoutBraces)};
    // Stays false until the rename has succeeded. A failure below returns with counts and file
    // names already filled in, so callers must go by this flag and not by those.
    result.upgraded = false;
    if (!newCopy.takeCarriedOver(plan.notes, plan.highlights, fileIdentity(installed), news, &result.error))
        return fail();
    newCopy.close();
    step(Step::NewCopyWritten);

    if (!plan.setAside.isEmpty() && earlierSetAside.isEmpty()
        && !notesimport::writeSetAside(result.setAsideFile, plan.setAside, today, intro, &result.error))
        return fail();
    step(Step::SetAsideWritten);

    if (!keepBackup(userCopy, result.backup, &result.error))
        return fail();
    step(Step::BackupMade);

    oldCopy.close();
    // A journal beside the old copy would be applied to the new one: only a
    // writer at work leaves one now, and then the copy is not replaced.
    if (QFileInfo::exists(userCopy + QStringLiteral("-journal"))) {
        result.error = QStringLiteral("another program is writing to it");
        return fail();
    }
    // Both names are in the same folder, so the rename is a single step: the user's copy is the
    // old file or the new one, never missing or half written. The old content lives on under the
    // backup's name.
    if (std::rename(QFile::encodeName(staging).constData(), QFile::encodeName(userCopy).constData()) != 0) {
        result.error = QString::fromLocal8Bit(std::strerror(errno));
        return fail();
    }
    syncFolder(folder);
    result.upgraded = true;
    if (progress)
        progress(100);
    step(Step::Replaced);
    return result;
}

namespace {

// Separates the lines of counts and remarks when a message is stored, and splits them again in
// messageKept, so no single count or remark may contain it.
const QString CrLf = QStringLiteral("\r\n");
const QString Paragraph = QStringLiteral("\r\n\r\n");
/// Stands between the parts of a message kept in the copy; no line of one holds it.
const QChar PartBreak(0x0c);

/// "1 <one>" or "<n> <many>", the count and its words agreeing.
QString counted(int count, const char *one, const char *many)
{
    // The count is put in front here, so the two wordings are given without it: 2 with "of your
    // bookmarks need" as the second gives "2 of your bookmarks need".
    return QString::number(count) + QLatin1Char(' ') + QLatin1String(count == 1 ? one : many);
}

/// "4 kept, 1 set aside.", "3 kept, none set aside."
QString keptAndAside(int kept, int aside)
{
    return QStringLiteral("%1 kept, %2 set aside.")
        .arg(kept)
        .arg(aside == 0 ? QStringLiteral("none") : QString::number(aside));
}

} // namespace

// Leaves out the details. An empty group adds nothing, not even its blank line.
QString Message::text() const
{
    QString text = heading;
    if (!counts.isEmpty())
        text += Paragraph + counts.join(CrLf);
    if (!remarks.isEmpty())
        text += Paragraph + remarks.join(CrLf);
    return text;
}

Message resultMessage(const Result &result)
{
    Message message;
    message.heading = QStringLiteral("A new edition of the book is installed, and your copy now holds it.");
    QStringList details;

    const int corrected = int(result.correctedPages.size());
    // Each note was counted once by planNotes, so the sum is the total: 4 unchanged, 1 corrected
    // and 2 set aside make 7, shown as "Notes: 5 kept, 2 set aside."
    const int notes = result.unchanged + corrected + result.setAside;
    const int highlights = result.highlightsCarried + result.highlightsSetAside;
    if (notes == 0 && highlights == 0)
        message.counts.append(QStringLiteral("You had no notes or highlights to carry over."));
    else if (notes == 0)
        message.counts.append(QStringLiteral("Notes: none to carry over."));
    else
        message.counts.append(QStringLiteral("Notes: ") + keptAndAside(notes - result.setAside, result.setAside));
    // A reader who never highlighted hears nothing of highlights.
    if (highlights > 0)
        message.counts.append(QStringLiteral("Highlights: ")
                              + keptAndAside(result.highlightsCarried, result.highlightsSetAside));

    // The sentences about notes are collected and joined into a single paragraph of the details;
    // those about highlights get another. An empty list adds no paragraph.
    QStringList aboutNotes;
    if (result.unchanged > 0)
        aboutNotes.append(
            result.unchanged == 1
                ? QStringLiteral("1 note stands beside its text, unchanged in this edition.")
                : QStringLiteral("%1 notes stand beside their text, unchanged in this edition.").arg(result.unchanged));
    if (corrected == 1)
        aboutNotes.append(QStringLiteral("The note on %1 now stands beside text that was corrected in this edition.")
                              .arg(notesimport::pagesText(result.correctedPages)));
    else if (corrected > 1)
        aboutNotes.append(QStringLiteral("The notes on %1 now stand beside text that was corrected in this edition.")
                              .arg(notesimport::pagesText(result.correctedPages)));
    if (result.setAside == 1)
        aboutNotes.append(QStringLiteral("1 note could not be placed: the text it was written beside is no longer in "
                                         "the book, or has changed beyond recognition."));
    else if (result.setAside > 1)
        aboutNotes.append(QStringLiteral("%1 notes could not be placed: the text they were written beside is no "
                                         "longer in the book, or has changed beyond recognition.")
                              .arg(result.setAside));
    if (!aboutNotes.isEmpty())
        details.append(aboutNotes.join(u' '));

    QStringList aboutHighlights;
    if (result.highlightsCarried > 0)
        aboutHighlights.append(
            result.highlightsCarried == 1
                ? QStringLiteral("1 highlight stays on its words in this edition.")
                : QStringLiteral("%1 highlights stay on their words in this edition.").arg(result.highlightsCarried));
    if (result.highlightsSetAside == 1)
        aboutHighlights.append(QStringLiteral("1 highlight could not be placed: its words, or the text they stood in, "
                                              "are no longer in the book."));
    else if (result.highlightsSetAside > 1)
        aboutHighlights.append(QStringLiteral("%1 highlights could not be placed: their words, or the text they stood "
                                              "in, are no longer in the book.")
                                   .arg(result.highlightsSetAside));
    if (!aboutHighlights.isEmpty())
        details.append(aboutHighlights.join(u' '));

    // Whatever was set aside, notes, highlights or both, the file that holds it is named.
    const int aside = result.setAside + result.highlightsSetAside;
    if (aside > 0) {
        // The short remark gives only the file's name, as it lies beside the copy; the details
        // give the full path.
        const QString name = QFileInfo(result.setAsideFile).fileName();
        message.remarks.append(
            aside == 1 ? QStringLiteral("The one set aside is kept in %1, beside your copy; File > Import Notes places "
                                        "it again if its text comes back.")
                             .arg(name)
                       : QStringLiteral("The %1 set aside are kept in %2, beside your copy; File > Import Notes places "
                                        "them again if their text comes back.")
                             .arg(aside)
                             .arg(name));
        details.append(QStringLiteral("Set aside in") + CrLf + result.setAsideFile);
    }
    details.append(QStringLiteral("Your copy as it was is kept as") + CrLf + result.backup);
    message.details = details.join(Paragraph);
    return message;
}

QString keptMessage(const Message &message)
{
    // All four parts are written even when empty, so there are always three breaks, and
    // messageKept can tell the parts by position alone. A new part would have to be added in both
    // functions.
    return QStringList{message.heading, message.counts.join(CrLf), message.remarks.join(CrLf), message.details}.join(
        PartBreak);
}

Message messageKept(const QString &kept)
{
    const QStringList parts = kept.split(PartBreak);
    Message message;
    message.heading = parts.value(0);
    // A text that does not have exactly four parts gives a message with a heading only, holding
    // what stood before the first break.
    if (parts.size() != 4)
        return message;
    // Splitting an empty text would give a list with one empty line, and text() would then add a
    // blank paragraph for it.
    const auto lines = [](const QString &part) { return part.isEmpty() ? QStringList() : part.split(CrLf); };
    message.counts = lines(parts[1]);
    message.remarks = lines(parts[2]);
    message.details = parts[3];
    return message;
}

// Adds a line about bookmarks to a message already made; with none kept and none gone it comes
// back unchanged. 3 kept and 1 gone give "Bookmarks: 3 kept; 1 of your bookmarks needs a new
// place", with the hint about the menu after it, and the details then name the lost one.
Message withBookmarks(Message message, const BookmarksAfter &bookmarks)
{
    const int gone = int(bookmarks.gone.size());
    if (bookmarks.kept + gone == 0)
        return message;
    QString line = QStringLiteral("Bookmarks: %1 kept").arg(bookmarks.kept);
    if (gone > 0)
        line += QStringLiteral("; ") + counted(gone, "of your bookmarks needs", "of your bookmarks need")
            + QStringLiteral(" a new place, marked \"(text gone)\" in the BookMark menu");
    message.counts.append(line + u'.');
    if (gone > 0) {
        const QString named =
            (gone == 1 ? QStringLiteral("The bookmark whose section's text is no longer in the book: ")
                       : QStringLiteral("The bookmarks whose sections' text is no longer in the book: "))
            + bookmarks.gone.join(QStringLiteral(", "))
            + (gone == 1 ? QStringLiteral(". Add it again where it now belongs, and clear it")
                         : QStringLiteral(". Add them again where they now belong, and clear them"))
            + QStringLiteral(" under BookMark > Edit/Remove BookMarks.");
        message.details = message.details.isEmpty() ? named : message.details + Paragraph + named;
    }
    return message;
}

// Fits only a result whose upgraded flag is false, as the text promises that nothing was changed.
// The error is set into the sentence as it stands, with no full stop added.
QString failureMessage(const QString &userCopy, const QString &error)
{
    return QStringLiteral("A new edition of the book is installed, but your copy\r\n") + userCopy
        + QStringLiteral("\r\ncould not take it: ") + error
        + QStringLiteral("\r\n\r\nThe reader goes on with your copy as it is; nothing was changed and no note is lost. "
                         "The next start tries again.");
}

// The counterpart for a check() that ended as Unknown, when it is not settled whether there is a
// new edition at all.
QString checkFailureMessage(const QString &userCopy, const QString &error)
{
    return QStringLiteral("Your copy of the book\r\n") + userCopy
        + QStringLiteral("\r\ncould not be compared with the installed book, to see whether a new edition came: ")
        + error
        + QStringLiteral("\r\n\r\nThe reader goes on with your copy as it is; nothing was changed. The next start "
                         "compares them again.");
}

} // namespace editionupgrade
