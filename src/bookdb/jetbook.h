#pragma once

#include "bookdb/bookrow.h"

#include <QList>
#include <QString>
#include <functional>

/// \brief A book kept in a Jet database (the .mdb format of Access 97 to
/// 2003), read through libmdb and never written: its sections, each with the
/// reader's note, as plain values. Only this file and jetbook.cpp see libmdb;
/// jetprocess.cpp runs the reading in a process of its own.
namespace jetbook {

/// What a file's first page says it is.
enum class Kind {
    NotJet, ///< no Jet database (an SQLite book, or anything else)
    Jet3, ///< Access 97
    Jet4, ///< Access 2000 to 2003
    Newer, ///< Access 2007 and later (.accdb), which the reader does not take
};

/// The kind of the file at \a path, from its first bytes; NotJet when it cannot be read or is no plain file.
Kind kindOf(const QString &path);

/// Whether the file is a Jet database of any version, one the reader takes or one it refuses.
inline bool isJet(Kind kind) { return kind != Kind::NotJet; }

/// What reading the book gave.
struct Read {
    /// Every section in reading order (by ID); a note is as the file holds it, NULL when it holds none.
    QList<BookRow> rows;
    /// Why the book could not be read, as the reader tells it ("it is protected by a password"); empty when read.
    QString error;
};

/// \brief Reads every section of tblMain: ID, page, roman, body and note, in
/// the file's code page, long texts whole. A file that is not whole, is
/// protected, or lacks the table or one of its columns gives no rows and the
/// reason. \a progress, when given, is told the share read (0 to 100).
///
/// The reading is done in a process of its own, so that no damage in the
/// file can take the reader down with it: a file that makes it fail, or on
/// which it says nothing for half a minute, is told as damaged. When \a
/// cancelled says so, the reading stops: nothing is returned, and no error.
Read read(const QString &path, const std::function<void(int)> &progress = {},
          const std::function<bool()> &cancelled = {});

/// \brief Reads the book in this process, as read() does in a process of its
/// own: the reading that process runs, and what the damaged-file tests run
/// under the sanitizers.
Read readHere(const QString &path, const std::function<void(int)> &progress = {});

} // namespace jetbook
