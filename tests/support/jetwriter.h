#pragma once

#include "bookdb/bookrow.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

/// \brief Jet database files (the Jet 3 format of Access 97, the Jet 4 format
/// of Access 2000), written for the tests as the format's documentation lays
/// them out: a few tables of integer, text and memo columns, without indexes.
/// The tests need such files and nothing on this system writes them; what is
/// written here is checked by a second reader (mdb-export, mdb-schema).
namespace jet {

enum class Version { Jet3, Jet4 };

enum class Type : quint8 {
    Integer = 0x03, ///< 16 bits
    Long = 0x04, ///< 32 bits
    Text = 0x0a, ///< up to 255 characters
    LongBinary = 0x0b, ///< OLE, written only as NULL
    Memo = 0x0c, ///< long text
};

struct Column {
    QString name;
    Type type;
};

/// \brief A table and its rows; each row holds one value per column: a
/// number for an integer column, a text for a text or memo column, and a
/// null QVariant for NULL.
struct Table {
    QString name;
    QList<Column> columns;
    QList<QVariantList> rows;
};

struct Options {
    Version version = Version::Jet4;
    /// The database's code page, in which Jet 3 keeps its text.
    quint16 codePage = 1252;
    /// A password set on the database (the engine asks for it; the data itself is not changed).
    QString password;
    /// Non-zero: every page after the first is encrypted, as the database key makes it.
    quint32 databaseKey = 0;
    /// Jet 4 keeps text in its compressed form wherever that is shorter.
    bool compressText = true;
    /// A memo of at most this many bytes stays in its row; longer ones go to pages of their own.
    int inlineMemo = 200;
};

/// Where the writer put what, for the tests that damage a file in a chosen place.
struct Layout {
    int pageSize = 0;
    /// Each table's definition page, in the order given (the catalog is not among them).
    QList<int> definitionPages;
    /// Each table's data pages, in the same order.
    QList<QList<int>> dataPages;
    /// The pages that hold long values.
    QList<int> longValuePages;
};

/// \brief A text as the file stores it (Jet 3 in its code page, Jet 4 in
/// UCS-2, compressed where that is shorter), for tests that find it there.
QByteArray storedText(const QString &text, bool memo, const Options &options);

/// The file's bytes.
QByteArray write(const QList<Table> &tables, const Options &options, Layout *layout = nullptr);

/// Writes the file at path; false when it could not be written.
bool writeFile(const QString &path, const QList<Table> &tables, const Options &options, Layout *layout = nullptr);

/// \brief tblMain as the book keeps it: ID (long), page (integer), roman
/// (text), body and note (memo), one row for each section.
Table bookTable(const QList<BookRow> &rows);

} // namespace jet
