#pragma once

#include <QString>

/// \brief Whether a file is there: it opens for reading, or opening it is only
/// denied for lack of access (the file is there but locked or protected).
/// A folder, a missing file or an invalid name gives false; nothing escapes.
bool FileExists(const QString &path);
