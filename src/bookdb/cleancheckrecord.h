#pragma once

#include <QString>

/// \brief Remembers the book file as last found sound by the structure check
/// (its path, size and time of change), so that an unchanged book is not read
/// through again at the next start. It lives in one small file beside the
/// settings, ~/.config/trevok/bookcheck.conf.
namespace cleancheckrecord {

/// Whether the book at path is, by its path, size and time, the one last found sound.
bool isRecordedClean(const QString &bookPath);
/// Records the book at path, as it is now, as found sound.
void rememberClean(const QString &bookPath);

} // namespace cleancheckrecord
