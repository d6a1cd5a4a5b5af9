#pragma once

#include <QByteArray>
#include <QString>

/// \brief Writes a file the user named in a save dialog: a path that is no
/// regular file is refused with the reason, an existing file is replaced only
/// after "File Exists. Overwrite it?" is answered Yes, and a failed write is
/// reported (the old file then stays as it was). True when the file was written.
bool writeChosenFile(const QString &path, const QByteArray &bytes);
