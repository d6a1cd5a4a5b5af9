// genbook <scale> <out.txt>: writes the generated book as source text.
// "genbook 1 data/trevok.txt" regenerates the shipped book's source.

#include "bookdb/booksource.h"
#include "bookgenerator/bookgenerator.h"

#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace {

// Scale 100 already makes a book of some 200 MB; far beyond that only exhausts memory.
constexpr int MaxScale = 1000;

// Goes to stderr in the local 8-bit encoding, the one main also decodes its arguments with.
void report(const QString &text)
{
    // The temporary byte array lives until the end of this statement, so the pointer stays valid
    // for the whole call.
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
}

// Only the scale varies here, so equal scales give equal comments. The entries carry no '#'
// themselves.
QStringList headerComment(int scale)
{
    return {
        QStringLiteral("The Trevokan writings: the source text of the book the reader shows."),
        QStringLiteral("The build turns this file into trevok.mdb with makebook, one row per section."),
        QStringLiteral("It was written by \"genbook %1\" and may be edited by hand.").arg(scale),
        QString(),
        QStringLiteral("Format (UTF-8):"),
        QStringLiteral("- Lines starting with '#' before the first section header are comments."),
        QStringLiteral("- A section starts with a header line: [page N] (no part label),"),
        QStringLiteral("  [page N | ] (empty part label) or [page N | Part One] (the label after \"|\","),
        QStringLiteral("  trimmed). N is the page number, 3 to 257."),
        QStringLiteral("- The body is the lines after the header up to the next header, without"),
        QStringLiteral("  leading and trailing empty lines; its lines are joined with CR LF."),
        QStringLiteral("- No body line may start with \"[page \"; every such line is a header."),
        QStringLiteral("- Sections are numbered 1, 2, 3... in order of appearance."),
    };
}

} // namespace

// Returns 2 for bad arguments, 1 when formatting or writing fails, and 0 once the file is in
// place.
int main(int argc, char *argv[])
{
    if (argc != 3) {
        report(QStringLiteral("usage: genbook <scale> <out.txt>   (scale 1 is the shipped book)"));
        return 2;
    }
    bool isNumber = false;
    const int scale = QString::fromLocal8Bit(argv[1]).toInt(&isNumber);
    // Text such as "abc" or "1.5", or a number too big for int, clears isNumber; 0 and 1001 parse
    // but fail the range check.
    if (!isNumber || scale < 1 || scale > MaxScale) {
        report(QStringLiteral("genbook: scale must be a whole number from 1 to %1").arg(MaxScale));
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[2]);

    QByteArray text;
    QString formatError;
    // The whole text is built in memory before the output is opened, so a formatting error leaves
    // an existing file untouched.
    if (!formatBookSource(generateBook(scale), &text, &formatError, headerComment(scale))) {
        report(QStringLiteral("genbook: %1").arg(formatError));
        return 1;
    }
    QSaveFile file(output);
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so commit
    // must come last: a failed open or short write skips it and the old file survives.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        report(QStringLiteral("genbook: cannot write %1: %2").arg(output, file.errorString()));
        return 1;
    }
    return 0;
}
