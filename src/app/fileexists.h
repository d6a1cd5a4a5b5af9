#pragma once

#include <QString>

/// \brief Whether a file is there: it opens for reading, or opening it is only
/// denied for lack of access (the file is there but locked or protected).
/// A folder, a missing file or an invalid name gives false; nothing escapes.
bool FileExists(const QString &path);

/// \brief A name in folder that no file has yet: base + extension, or
/// base-2 + extension, base-3 + extension...
QString unusedFileName(const QString &folder, const QString &base, const QString &extension);

/// \brief \a path itself when no file has it (or it names a folder), otherwise a name beside it that
/// no file has: "list.pdf" becomes "list-2.pdf", and "list-2.pdf" beside
/// "list.pdf" becomes "list-3.pdf".
QString freshFileName(const QString &path);
