#include "booklocation/editionupgrade.h"

#include "bookdb/bookschema.h"
#include "bookdb/sqlite.h"
#include "booklocation/bookplacement.h"
#include "notes/notescollection.h"
#include "search/headerswalk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace editionupgrade {

namespace {

/// A note of the old copy, with what it was written beside.
struct OldNote {
    qint64 id = 0;
    int page = 0;
    QString body;
    QString note;
};

sqlite::DbHandle openBook(const QString &path, int flags, QString *error)
{
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, flags, nullptr);
    sqlite::DbHandle db(raw);
    if (rc != SQLITE_OK) {
        *error = sqlite::explainedError(raw, sqlite::errorText(raw));
        db.reset();
        return db;
    }
    sqlite3_busy_timeout(raw, 5000);
    return db;
}

/// The notes of the old copy; opening it for writing rolls back a journal a crash left.
std::optional<QList<OldNote>> readOldNotes(const QString &userCopy, QString *error)
{
    sqlite::DbHandle db = openBook(userCopy, SQLITE_OPEN_READWRITE, error);
    if (!db)
        return std::nullopt;
    sqlite::Statement select(
        db.get(),
        QStringLiteral("SELECT ID, page, body, note FROM tblMain WHERE %1 ORDER BY ID").arg(QLatin1String(HasNoteSql)));
    QList<OldNote> notes;
    while (select.step())
        notes.append({select.columnInt(0), int(select.columnInt(1)), select.columnText(2), select.columnText(3)});
    if (!select.isValid() || !select.error().isEmpty()) {
        *error = sqlite::explainedError(db.get(), select.error());
        return std::nullopt;
    }
    return notes;
}

/// Copies the installed book to path and stores there every note whose
/// section is still recognisable; returns the others, or nothing on failure.
std::optional<QList<OldNote>> writeNewCopy(const QString &installed, const QString &path, const QList<OldNote> &notes,
                                           QString *error)
{
    if (!copyWhole(installed, path, error))
        return std::nullopt;
    sqlite::DbHandle db = openBook(path, SQLITE_OPEN_READWRITE, error);
    if (!db)
        return std::nullopt;
    const auto failed = [&]() -> std::optional<QList<OldNote>> {
        *error = sqlite::errorText(db.get());
        return std::nullopt;
    };
    if (!sqlite::execute(db.get(), "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; BEGIN IMMEDIATE"))
        return failed();
    QList<OldNote> setAside;
    {
        sqlite::Statement body(db.get(), QStringLiteral("SELECT body FROM tblMain WHERE ID = ?"));
        sqlite::Statement store(db.get(), QStringLiteral("UPDATE tblMain SET note = ? WHERE ID = ?"));
        for (const OldNote &note : notes) {
            body.reset();
            body.bindInt(1, note.id);
            const bool found = body.step();
            if (!body.error().isEmpty())
                return failed();
            const bool recognisable = found && stillRecognisable(note.body, body.columnText(0));
            body.reset();
            if (!recognisable) {
                setAside.append(note);
                continue;
            }
            store.bindText(1, note.note);
            store.bindInt(2, note.id);
            if (!store.exec())
                return failed();
        }
    }
    if (!sqlite::execute(db.get(), "COMMIT"))
        return failed();
    return setAside;
}

/// A name in folder that no file has yet: base + extension, or base-2, base-3...
QString unusedName(const QString &folder, const QString &base, const QString &extension)
{
    QString name = QDir(folder).filePath(base + extension);
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = QDir(folder).filePath(QStringLiteral("%1-%2%3").arg(base).arg(n).arg(extension));
    return name;
}

bool writeSetAside(const QString &path, const QList<OldNote> &notes, const QDate &today, QString *error)
{
    QList<notescollection::Entry> entries;
    for (const OldNote &note : notes)
        entries.append({note.id, note.page, sectionBeginning(note.body), note.note});
    const QString intro = QStringLiteral("Notes set aside when a new edition of the book came: their sections are no "
                                         "longer in it, or their text has changed beyond recognition. Each stands "
                                         "under its section as it was; File > Import Notes brings them back.");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(notescollection::notesText(entries, today, intro).toUtf8()) < 0
        || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

/// The old copy under a second, dated name: a hard link where the folder
/// allows one, otherwise a whole copy.
bool keepBackup(const QString &userCopy, const QString &backup, QString *error)
{
    if (::link(QFile::encodeName(userCopy).constData(), QFile::encodeName(backup).constData()) == 0)
        return true;
    return copyWhole(userCopy, backup, error);
}

/// Makes a rename in folder survive a power cut.
void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

QSet<QString> words(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[^\\w]+"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    const QStringList list = text.toCaseFolded().split(separators, Qt::SkipEmptyParts);
    return QSet<QString>(list.cbegin(), list.cend());
}

} // namespace

std::optional<QString> editionOf(const QString &bookPath)
{
    QString error;
    sqlite::DbHandle db = openBook(bookPath, SQLITE_OPEN_READONLY, &error);
    if (!db)
        return std::nullopt;
    sqlite::Statement select(db.get(), QStringLiteral("SELECT edition FROM tblEdition LIMIT 1"));
    if (!select.step())
        return std::nullopt;
    return select.columnText(0);
}

bool isNewer(const QString &installed, const QString &userCopy)
{
    const std::optional<QString> edition = editionOf(installed);
    return edition && editionOf(userCopy) != edition;
}

bool stillRecognisable(const QString &oldText, const QString &newText)
{
    if (oldText == newText)
        return true;
    const QSet<QString> before = words(oldText);
    const QSet<QString> after = words(newText);
    if (before.isEmpty() || after.isEmpty())
        return before == after;
    // Most words stay when a text is corrected; few when it is another text.
    const qsizetype common = QSet<QString>(before).intersect(after).size();
    return common * 2 >= std::max(before.size(), after.size());
}

Result upgrade(const QString &installed, const QString &userCopy, const QDate &today,
               const std::function<void(Step)> &afterStep)
{
    Result result;
    const auto step = [&afterStep](Step done) {
        if (afterStep)
            afterStep(done);
    };
    const QString folder = QFileInfo(userCopy).absolutePath();
    // A new copy left half made by a crash is the upgrade's own: it is made again.
    const QString staging = userCopy + QStringLiteral(".new");
    QFile::remove(staging + QStringLiteral("-journal"));
    QFile::remove(staging);

    const std::optional<QList<OldNote>> notes = readOldNotes(userCopy, &result.error);
    if (!notes)
        return result;
    step(Step::NotesRead);

    const std::optional<QList<OldNote>> setAside = writeNewCopy(installed, staging, *notes, &result.error);
    if (!setAside) {
        QFile::remove(staging);
        return result;
    }
    result.carried = int(notes->size() - setAside->size());
    result.setAside = int(setAside->size());
    step(Step::NewCopyWritten);

    const QString date = today.toString(Qt::ISODate);
    if (!setAside->isEmpty()) {
        result.setAsideFile =
            unusedName(folder, QStringLiteral("trevok-notes-set-aside-") + date, QStringLiteral(".txt"));
        if (!writeSetAside(result.setAsideFile, *setAside, today, &result.error)) {
            QFile::remove(staging);
            return result;
        }
    }
    step(Step::SetAsideWritten);

    result.backup = unusedName(folder, QStringLiteral("trevok-") + date, QStringLiteral(".mdb"));
    if (!keepBackup(userCopy, result.backup, &result.error)) {
        QFile::remove(staging);
        return result;
    }
    step(Step::BackupMade);

    // A journal beside the old copy would be applied to the new one: only a
    // writer at work leaves one now, and then the copy is not replaced.
    if (QFileInfo::exists(userCopy + QStringLiteral("-journal"))) {
        result.error = QStringLiteral("another program is writing to it");
        QFile::remove(staging);
        return result;
    }
    if (std::rename(QFile::encodeName(staging).constData(), QFile::encodeName(userCopy).constData()) != 0) {
        result.error = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(staging);
        return result;
    }
    syncFolder(folder);
    result.upgraded = true;
    step(Step::Replaced);
    return result;
}

QString resultMessage(const QString &userCopy, const Result &result)
{
    if (!result.upgraded)
        return QStringLiteral("A new edition of the book is installed, but your copy\r\n") + userCopy
            + QStringLiteral("\r\ncould not take it: ") + result.error
            + QStringLiteral("\r\n\r\nThe reader goes on with your copy as it is; no note is lost.");
    QString text = QStringLiteral("A new edition of the book is installed, and your copy now holds it.\r\n\r\n")
        + QStringLiteral("%1 of your notes were carried over to their sections.").arg(result.carried);
    if (result.setAside > 0)
        text += QStringLiteral("\r\n\r\n%1 could not be: their sections are no longer in the book, or their text has "
                               "changed beyond recognition. They are kept in\r\n%2\r\nfrom where File > Import "
                               "Notes can bring them back.")
                    .arg(result.setAside)
                    .arg(result.setAsideFile);
    return text + QStringLiteral("\r\n\r\nYour copy as it was is kept as\r\n") + result.backup;
}

} // namespace editionupgrade
