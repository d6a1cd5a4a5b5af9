#pragma once

#include <QString>

/// \brief The book file's identity for the structure check, as one text: its
/// absolute path, size and time of change. An unchanged book keeps it, so a
/// book whose identity is the one last found sound need not be read through
/// again. Empty when there is no file at bookPath.
QString bookFileStamp(const QString &bookPath);
