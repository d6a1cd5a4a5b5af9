#include "app/interfacefont.h"

#include <QApplication>

QFont interfaceFont(qreal points)
{
    QFont font;
    // Arial is what fontconfig serves Liberation Sans as, should it be asked for by that name only.
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    return font;
}

void useInterfaceFont()
{
    QApplication::setFont(interfaceFont());
}
