#include "app/interfacefont.h"

#include <QApplication>

QFont interfaceFont(qreal points)
{
    QFont font;
    // Where Liberation Sans is missing, Arial has the same widths.
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    return font;
}

void useInterfaceFont() { QApplication::setFont(interfaceFont()); }
