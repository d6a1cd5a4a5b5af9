// makebook <source.txt> <out.mdb>: builds the book database from its source text.
//
// The book is made from the source alone and left read-only: the build's
// book is what an installation or a package takes, so no reader writes it
// (a reader reads a book it cannot write through a copy of its own).

#include "app/fileexists.h"
#include "bookdb/bookschema.h"
#include "bookdb/booksource.h"
#include "bookdb/bookwriter.h"
#include "bookdb/sqlite.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdio>

namespace {

void report(const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
}

/// Whether the book at path holds anything a reader wrote: a note that is not
/// only blanks, or a highlight. An earlier build of the reader let a reader
/// write into the build's own book.
bool holdsReadersWork(const QString &path)
{
    if (!QFile::exists(path))
        return false;
    const sqlite::DbHandle db = sqlite::openFile(path, SQLITE_OPEN_READONLY, 0);
    if (!db)
        return false;
    sqlite::Statement notes(db.get(),
                            QStringLiteral("SELECT 1 FROM tblMain WHERE %1 LIMIT 1").arg(QLatin1String(HasNoteSql)));
    if (notes.step())
        return true;
    sqlite::Statement highlights(db.get(), QStringLiteral("SELECT 1 FROM tblHighlights LIMIT 1"));
    return highlights.step();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        report(QStringLiteral("usage: makebook <source.txt> <out.mdb>"));
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);

    QList<BookRow> rows;
    BookSourceError parseError;
    if (!readBookSourceFile(source, &rows, &parseError)) {
        // "file:line: reason", the form editors and build logs link to.
        const QString where = parseError.line > 0 ? QStringLiteral("%1:%2").arg(source).arg(parseError.line) : source;
        report(QStringLiteral("makebook: %1: %2").arg(where, parseError.reason));
        return 1;
    }
    if (rows.isEmpty()) {
        report(
            QStringLiteral("makebook: %1: no section found (a section starts with a line like [page 3])").arg(source));
        return 1;
    }

    // Built under a name of its own, made read-only, then put in place whole:
    // the book at output is never one that can be written.
    const QString building = output + QStringLiteral(".new");
    QString writeError;
    if (!writeBook(building, rows, &writeError)) {
        report(QStringLiteral("makebook: %1").arg(writeError));
        return 1;
    }
    if (!QFile::setPermissions(building, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther)) {
        report(QStringLiteral("makebook: %1: cannot make it read-only").arg(building));
        QFile::remove(building);
        return 1;
    }
    // A reader's notes in an earlier build are never thrown away: that book is kept whole beside the new one.
    if (holdsReadersWork(output)) {
        const QFileInfo info(output);
        const QString kept = unusedFileName(info.absolutePath(),
                                            info.completeBaseName() + QStringLiteral("-with-notes-")
                                                + QDate::currentDate().toString(Qt::ISODate),
                                            QStringLiteral(".mdb"));
        if (!QFile::rename(output, kept)) {
            report(QStringLiteral("makebook: %1 holds notes and cannot be moved aside to %2; move it away to build a "
                                  "new one")
                       .arg(output, kept));
            QFile::remove(building);
            return 1;
        }
        report(QStringLiteral("makebook: %1 held notes or highlights a reader wrote into it: kept as %2 (open it "
                              "with trevok %2 and use File > Export All Notes as Text to take them)")
                   .arg(output, kept));
    }
    if (std::rename(QFile::encodeName(building).constData(), QFile::encodeName(output).constData()) != 0) {
        report(QStringLiteral("makebook: cannot move %1 to %2").arg(building, output));
        QFile::remove(building);
        return 1;
    }
    return 0;
}
