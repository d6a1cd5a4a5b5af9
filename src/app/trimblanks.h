#pragma once

#include <QString>

/// \brief A text with the blanks (spaces) at both ends removed.
///
/// Only the blank itself is trimmed, as the find box and the feast wizard have
/// always done; tabs, line breaks and other white space are part of the text.
QString trimBlanks(const QString &text);
