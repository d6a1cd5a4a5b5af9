#pragma once

#include <QByteArray>
#include <QString>

namespace fixture {

/// The whole file, or nothing when it cannot be read.
QByteArray readFile(const QString &path);
/// Replaces the file's content; false when it could not all be written.
bool writeFile(const QString &path, const QByteArray &bytes);

/// \brief Breaks, in the book file at \a path, the chain of overflow pages of
/// a long text made of \a filler only: the first such page gets a link that
/// points nowhere. The rows still list; only a structure check, or reading that
/// text, finds the damage. False when no such page was found or the file could
/// not be rewritten.
bool breakOverflowChain(const QString &path, char filler);

} // namespace fixture
