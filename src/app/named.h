#pragma once

#include <QString>

/// \brief The widget (or any object) given its objectName, for building a
/// window in one expression: `auto *cmdOK = named(new QPushButton(this), "cmdOK");`.
template<typename T>
T *named(T *object, const QString &name)
{
    object->setObjectName(name);
    return object;
}
