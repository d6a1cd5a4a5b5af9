#pragma once

#include <QString>

/// \brief The number a text begins with, as the program reads typed and
/// stored numbers: leading blanks skipped, an optional sign, then digits;
/// 0 when there are none. An absurdly long number stops growing rather than
/// overflowing.
qint64 leadingNumber(const QString &text);
