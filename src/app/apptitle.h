#pragma once

#include <QString>

/// The program's title: caption of its message boxes and first part of the main caption.
inline const QString AppTitle = QStringLiteral("The Trevokan");
