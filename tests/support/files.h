#pragma once

#include <QByteArray>
#include <QString>

namespace fixture {

/// The whole file, or nothing when it cannot be read.
QByteArray readFile(const QString &path);
/// Replaces the file's content; false when it could not all be written.
bool writeFile(const QString &path, const QByteArray &bytes);

} // namespace fixture
