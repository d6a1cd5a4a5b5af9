#pragma once

#include <QString>
#include <QStringView>

/// \brief A text with the blanks (spaces) at both ends removed.
///
/// Only the blank itself is trimmed, as the find box and the feast wizard have
/// always done; tabs, line breaks and other white space are part of the text.
QString trimBlanks(const QString &text);

/// A text on one line: each run of white space, line breaks too, as one blank.
QString oneLine(QStringView text);
