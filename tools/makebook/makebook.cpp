// makebook <source.txt> <out.mdb>: builds the book database from its source text.

#include "bookdb/booksource.h"
#include "bookdb/bookwriter.h"
#include "bookdb/sqlite.h"

#include <QFile>
#include <QHash>
#include <QString>

#include <cstdio>

namespace {

void report(const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
}

/// The notes a reader wrote into an earlier build of the book, by section ID.
/// A rebuilt book keeps them, so rebuilding never loses a note.
bool readNotes(const QString &path, QHash<int, QString> *notes, QString *error)
{
    if (!QFile::exists(path))
        return true;
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    sqlite::DbHandle db(raw);
    if (rc != SQLITE_OK) {
        *error = sqlite::errorText(raw);
        return false;
    }
    sqlite::Statement select(db.get(), QStringLiteral("SELECT ID, note FROM tblMain WHERE note IS NOT NULL"));
    while (select.step())
        notes->insert(int(select.columnInt(0)), select.columnText(1));
    if (!select.isValid() || !select.error().isEmpty()) {
        *error = select.error();
        return false;
    }
    return true;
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

    QHash<int, QString> notes;
    QString notesError;
    if (!readNotes(output, &notes, &notesError)) {
        report(QStringLiteral("makebook: %1: the notes of the existing book could not be read (%2); "
                              "move it away to build a new one")
                   .arg(output, notesError));
        return 1;
    }
    for (BookRow &row : rows) {
        const auto note = notes.constFind(row.ID);
        if (note != notes.cend())
            row.note = *note;
    }

    QString writeError;
    if (!writeBook(output, rows, &writeError)) {
        report(QStringLiteral("makebook: %1").arg(writeError));
        return 1;
    }
    return 0;
}
