// makebook <source.txt> <out.mdb>: builds the book database from its source text.

#include "bookdb/booksource.h"
#include "bookdb/bookwriter.h"

#include <QString>

#include <cstdio>

namespace {

void report(const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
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
        report(QStringLiteral("makebook: %1: no section found (a section starts with a line like [page 3])").arg(source));
        return 1;
    }

    QString writeError;
    if (!writeBook(output, rows, &writeError)) {
        report(QStringLiteral("makebook: %1").arg(writeError));
        return 1;
    }
    return 0;
}
