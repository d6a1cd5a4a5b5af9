#pragma once

#include <QByteArray>
#include <QString>

/// \brief The program's text files: 8-bit Windows-1252 bytes, no byte-order mark.
namespace ansifile {

/// \brief The Windows-1252 bytes of \a text, one byte per character; a character
/// the code page cannot hold (a whole surrogate pair included) becomes one '?'.
QByteArray encode(const QString &text);

/// \brief Why \a path cannot take a file the program writes: it names a
/// folder, a device, a pipe or a socket rather than a regular file. Empty when
/// it is a regular file or nothing yet.
QString targetProblem(const QString &path);

/// \brief Writes \a bytes to \a path as a whole: the file is replaced only once
/// every byte is on disk, so a failed write leaves an existing file as it was.
/// A path that is no regular file is refused (targetProblem). On failure
/// returns false and puts the system's reason into \a reason.
bool save(const QString &path, const QByteArray &bytes, QString *reason);

/// \brief The message shown when a file could not be written: it names the path and the reason.
QString saveFailedMessage(const QString &path, const QString &reason);

} // namespace ansifile
