#pragma once

// The book's source text: the human-editable form from which trevok.mdb is built.
//
// Format (UTF-8, LF or CR LF line ends, an optional byte order mark):
// - Lines starting with '#' before the first section header are comments;
//   empty lines there are ignored too. Any other text there is an error.
// - A section starts with a header line:
//     [page N]            the section's part label (roman) is NULL
//     [page N | ]         the part label is the empty text
//     [page N | Part One] the part label is the text after "|", trimmed
//   N is a decimal page number 3..257. Spaces or tabs after the closing ']'
//   are ignored.
// - Every line that starts with "[page " is a header, so a body line never
//   does; a malformed one is an error, not body text.
// - The body is the lines after the header up to the next header, with
//   leading and trailing empty (zero-length) lines dropped; several body lines
//   are joined with CR LF. After the first header, '#' lines are body text.
// - Sections get the IDs 1, 2, 3... in order of appearance.
// - A body may not hold U+0000 or a carriage return that is not part of a
//   line end.

#include "bookdb/bookrow.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

/// \brief Lowest and highest page number a section may carry.
constexpr int FirstBookPage = 3;
constexpr int LastBookPage = 257;

/// \brief Why a book source could not be read: the 1-based line (0 when the
/// fault concerns the whole file) and the reason.
struct BookSourceError {
    int line = 0;
    QString reason;

    /// \brief "line 12: reason", or the bare reason when there is no line.
    QString message() const;
};

/// \brief Parses book source text into rows numbered 1..N.
///
/// Stops at the first fault; then returns false, leaves *rows empty and fills
/// *error. An input without any section gives an empty list and true.
bool parseBookSource(QByteArrayView utf8, QList<BookRow> *rows, BookSourceError *error = nullptr);

/// \brief Reads and parses a book source file (see parseBookSource).
bool readBookSourceFile(const QString &path, QList<BookRow> *rows, BookSourceError *error = nullptr);

/// \brief Formats rows as book source text that parses back to the same rows.
///
/// Each entry of comment becomes one '#' line at the top. Fails, naming the
/// row, when a row cannot be written in this format: IDs not 1..N in order, a
/// page outside 3..257, a note, a part label with line breaks or surrounding
/// blanks, or a body whose lines would not survive parsing.
bool formatBookSource(const QList<BookRow> &rows, QByteArray *out, QString *error = nullptr,
                      const QStringList &comment = {});
